/*
 * Tests page reading from the parser up to the network. ParsePageDetails and ChooseIconUrl are
 * given bytes directly, FetchPageDetails and FetchAllPageDetails run against loopback servers, and
 * PageFetcher is watched through its Fetched and Idle signals. Each network test starts its own
 * servers and sets their routes before the first fetch. The servers record requests, bytes sent
 * and requests in flight, and several limits are judged from those records rather than from what
 * the fetching side reports.
 */
#include "common/LoopbackHttpServer.h"
#include "core/web/PageDetails.h"
#include "core/web/PageFetcher.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Route = LoopbackHttpServer::Route;

// The default content type names no charset, so a route that uses it leaves the encoding to be
// found in the body or assumed.
Route Page(const QByteArray& body, const QByteArray& contentType = "text/html")
{
    Route route = Route::Answer(200);
    route.body = body;
    route.contentType = contentType;
    return route;
}

} // namespace

class TestPageDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty contentType stands for a page without that header. An expected QString() stands for
    // nothing found, and QCOMPARE treats it as equal to any empty string.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");

        // The line break with two blanks at the start and the blank at the end are trimmed, and
        // the tab plus blank before "Bar" become one blank. The upper-case tag must be recognized
        // too.
        QTest::newRow("title, blanks collapsed, entities decoded")
            << QByteArray("<html><head><TITLE>\n  Caf&eacute; &amp;\t Bar&#33; </TITLE>")
            << QByteArray("text/html") << QStringLiteral("Café & Bar!") << QString();
        // The plain title and description come first in the page, so taking whatever is met first
        // would give the wrong pair. The attributes are unquoted, single-quoted and double-quoted
        // in turn.
        QTest::newRow("og:title before title, og:description before description")
            << QByteArray("<title>Plain</title><meta name=description content='Meta one'>"
                          "<meta property=\"og:title\" content=\"Shared &quot;title&quot;\">"
                          "<meta property='og:description' content='Shared text'>")
            << QByteArray() << QStringLiteral("Shared \"title\"") << QStringLiteral("Shared text");
        // Here content stands before name, and the name is capitalized, so neither attribute order
        // nor case may matter.
        QTest::newRow("meta description without og")
            << QByteArray("<meta content=\"About   us\" name=\"Description\"><title>T</title>")
            << QByteArray() << QStringLiteral("T") << QStringLiteral("About us");
        // The bytes 93 and 94 are curly quotes in Windows-1252 but control characters in
        // ISO-8859-1.
        QTest::newRow("Windows-1252 from the header")
            << QByteArray("<title>Caf\xe9 \x93quoted\x94</title>")
            << QByteArray("text/html; charset=windows-1252")
            << QStringLiteral("Café \u201Cquoted\u201D") << QString();
        // In strict ISO-8859-1 the byte 80 is a control character. Browsers read that label as
        // Windows-1252, where the byte is the euro sign, and the same is expected here.
        QTest::newRow("ISO-8859-1 reads as Windows-1252")
            << QByteArray("<title>\x80 price</title>")
            << QByteArray("text/html; charset=ISO-8859-1") << QStringLiteral("\u20AC price")
            << QString();
        // The header gives a type without a charset, so the meta inside the page decides how the
        // byte ef is read.
        QTest::newRow("charset from a meta")
            << QByteArray("<head><meta charset=\"windows-1252\"><title>na\xefve</title>")
            << QByteArray("text/html") << QStringLiteral("naïve") << QString();
        // The literal is split after \xfc because b and e are hex digits, which the compiler would
        // otherwise take into the escape.
        QTest::newRow("charset from http-equiv")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=iso-8859-1\"><title>\xfc"
                          "ber</title>")
            << QByteArray() << QStringLiteral("über") << QString();
        // The byte order mark outranks the header. Read as Windows-1252, the bytes c3 bc would
        // come out as two characters instead of ü. The letters "be" are written as escapes since
        // they are hex digits too.
        QTest::newRow("UTF-8 with a byte order mark, header says otherwise")
            << QByteArray("\xEF\xBB\xBF<title>\xC3\xBC\x62\x65r</title>")
            << QByteArray("text/html; charset=windows-1252") << QStringLiteral("über") << QString();
        QTest::newRow("no charset anywhere: UTF-8")
            << QByteArray("<title>\xE2\x9C\x93 done</title>") << QByteArray()
            << QStringLiteral("\u2713 done") << QString();
        QTest::newRow("no title") << QByteArray("<html><body><h1>Heading</h1></body></html>")
                                  << QByteArray() << QString() << QString();
        QTest::newRow("a title in a script or comment is not the page's")
            << QByteArray("<script>document.write('<title>no</title>')</script>"
                          "<!-- <title>nor this</title> --><title>Yes</title>")
            << QByteArray() << QStringLiteral("Yes") << QString();
        // Without an end tag the title runs to the end of the data. This matters because a fetch
        // may cut a page at its size limit.
        QTest::newRow("page cut short inside the title")
            << QByteArray("<title>Half a ti") << QByteArray() << QStringLiteral("Half a ti")
            << QString();
        // The leading non-breaking space is trimmed like a plain one, and the two between the
        // letters become a single ordinary blank.
        QTest::newRow("non-breaking spaces collapse too")
            << QByteArray("<title>&nbsp;A&nbsp;&nbsp;B </title>") << QByteArray()
            << QStringLiteral("A B") << QString();
    }

    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, title);
        QFETCH(QString, description);
        const PageDetails details = ParsePageDetails(body.toStdString(), contentType.toStdString());
        QCOMPARE(details.title, title);
        QCOMPARE(details.description, description);
    }

    void iconUrls_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("icon");
        QTest::newRow("rel=icon, relative") << QByteArray("<link rel=\"icon\" href=\"/img/i.png\">")
                                            << "http://site.example/img/i.png";
        QTest::newRow("shortcut icon, relative to the page")
            << QByteArray("<link rel='shortcut icon' href='fav.ico'>")
            << "http://site.example/dir/fav.ico";
        // The largest icon stands in the middle, so neither the first nor the last one can win by
        // position.
        QTest::newRow("largest icon wins")
            << QByteArray("<link rel=icon sizes=16x16 href=/s.png>"
                          "<link rel=icon sizes=\"64x64\" href=/l.png>"
                          "<link rel=icon sizes=32x32 href=/m.png>")
            << "http://site.example/l.png";
        // The touch icon is listed first and states a large size, yet an ordinary icon without any
        // size is preferred.
        QTest::newRow("apple-touch-icon only without another")
            << QByteArray("<link rel=apple-touch-icon sizes=180x180 href=/apple.png>"
                          "<link rel=icon href=/small.png>")
            << "http://site.example/small.png";
        QTest::newRow("apple-touch-icon alone")
            << QByteArray("<link rel=apple-touch-icon href=/a.png>") << "http://site.example/a.png";
        // The fallback lies at the root of the host, not beside the page in /dir/.
        QTest::newRow("none named: /favicon.ico")
            << QByteArray("<link rel=stylesheet href=s.css>") << "http://site.example/favicon.ico";
        QTest::newRow("an icon of another scheme is passed over")
            << QByteArray("<link rel=icon href=\"data:image/png;base64,AAAA\">")
            << "http://site.example/favicon.ico";
    }

    void iconUrls()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, icon);
        const PageDetails details = ParsePageDetails(body.toStdString(), "text/html");
        QCOMPARE(ChooseIconUrl(details, QUrl("http://site.example/dir/page?q=1")).toString(), icon);
    }

    void fetchesFromAServer()
    {
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        server.SetRoute("/title", Page("<title>Plain page</title>"));
        server.SetRoute("/og", Page("<meta property=og:title content='Shared'><title>Not</title>"));
        server.SetRoute("/cp1252",
                        Page("<title>Caf\xe9</title>", "text/html; charset=windows-1252"));
        server.SetRoute("/bom", Page("\xEF\xBB\xBF<title>\xC3\xA9t\xC3\xA9</title>"));
        server.SetRoute("/untitled", Page("<p>nothing</p>"));
        // The redirect target is a path without a host, so it has to be resolved against the
        // address that answered.
        server.SetRoute("/moved", Route::Answer(301, "/title"));
        server.SetRoute("/missing", Route::Answer(404));
        // The title stands at the very start of a 50 MB answer, so it can be read although the
        // rest is never fetched.
        Route huge = Page("<title>Big</title>" + QByteArray(1000, ' '));
        huge.bodySize = 50 * 1024 * 1024;
        server.SetRoute("/huge", huge);

        // found and title are separate because they mean different things: /untitled is fetched
        // and merely has no title, while /missing gives no details at all.
        const struct
        {
            const char* path;
            bool found;
            QString title;
        } cases[] = {
            {"/title", true, QStringLiteral("Plain page")},
            {"/og", true, QStringLiteral("Shared")},
            {"/cp1252", true, QStringLiteral("Café")},
            {"/bom", true, QStringLiteral("été")},
            {"/untitled", true, QString()},
            {"/moved", true, QStringLiteral("Plain page")},
            {"/missing", false, QString()},
            {"/huge", true, QStringLiteral("Big")},
        };
        for (const auto& row : cases) {
            QString error;
            const auto details = FetchPageDetails(
                server.Url(QString::fromLatin1(row.path)).toStdString(), {}, &error);
            // The path is the failure message, since a plain loop does not say which case it was
            // in.
            QVERIFY2(details.has_value() == row.found, row.path);
            if (details)
                QCOMPARE(details->title, row.title);
        }
        // The big page was left after its first megabyte (and what the network had on the way).
        qInfo("a 50 MB page: %lld bytes sent before the fetch let go", server.bodyBytesSent);
        // The bound is well above the single megabyte that is read, because data already in the
        // socket buffers counts as sent. It is still less than a sixth of the whole page.
        QVERIFY2(server.bodyBytesSent < 8 * 1024 * 1024,
                 QByteArray::number(server.bodyBytesSent).constData());
        // The list also holds the second request made for /moved, so following a redirect must
        // keep to GET without cookies as well.
        for (const auto& request : server.requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY(request.cookie.isEmpty());
        }
    }

    void readsAtMostTheLimit()
    {
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        Route huge = Page(QByteArray(4096, 'x'));
        huge.bodySize = 50 * 1024 * 1024;
        server.SetRoute("/huge", huge);
        PageFetcher fetcher;
        // The spy is connected before the fetch starts, so the signal cannot be missed.
        QSignalSpy fetched(&fetcher, &PageFetcher::Fetched);
        fetcher.Fetch(QUrl(server.Url("/huge")));
        QVERIFY(fetched.wait(20000));
        // The signal's first argument is the number that Fetch returned, and the second is the
        // page.
        const auto page = fetched.at(0).at(1).value<PageFetcher::Page>();
        QVERIFY(page.Ok());
        // Reaching the limit is not an error: the page is Ok and only marked as cut. The body is
        // then exactly 1 << 20, or 1048576, bytes long.
        QVERIFY(page.cutShort);
        QCOMPARE(page.body.size(), qsizetype(1 << 20));
    }

    // Two requests to each of five hosts would make ten, so the overall limit of eight is what
    // holds them back. With 30 pages in all there is enough work to reach both limits.
    void keepsToEightAtOnceAndTwoPerHost()
    {
        // Five servers (five hosts by their ports), six pages each, answers that take a while.
        LoopbackHttpServer::InFlightCounter counter;
        // The servers keep a pointer to the counter. As they are declared after it, they are
        // destroyed before it.
        std::vector<std::unique_ptr<LoopbackHttpServer>> servers;
        std::vector<std::string> urls;
        for (int s = 0; s < 5; ++s) {
            auto server = std::make_unique<LoopbackHttpServer>();
            QVERIFY(server->Listen());
            server->SetRoute("/page", Page("<title>Page</title>"));
            // The delay keeps answers open long enough to overlap. With instant answers the
            // highest counts might never reach the limits.
            server->delayMs = 60;
            server->sharedCounter = &counter;
            for (int i = 0; i < 6; ++i)
                urls.push_back(server->Url("/page?n=" + QString::number(i)).toStdString());
            servers.push_back(std::move(server));
        }
        // The callback overwrites this value each time, so it ends as the last progress report,
        // which must cover all 30 pages.
        size_t reported = 0;
        const auto details = FetchAllPageDetails(
            urls, PageFetcher::Settings(), [&reported](size_t done, size_t) { reported = done; });
        QCOMPARE(reported, urls.size());
        for (const auto& page : details) {
            QVERIFY(page.has_value());
            QCOMPARE(page->title, QStringLiteral("Page"));
        }
        // Equality checks two things at once: the limit is never exceeded, and it is actually
        // used. The same goes for the two per server below.
        QCOMPARE(counter.max, 8);
        for (const auto& server : servers)
            QCOMPARE(server->maxInFlight, 2);
    }

    void timeoutAndLocalRedirect()
    {
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        server.AddStandardRoutes();
        LoopbackHttpServer local;
        QVERIFY(local.Listen());
        // The target really exists, so a page that does not arrive cannot be put down to a missing
        // route.
        local.SetRoute("/secret", Page("<title>Inside</title>"));
        server.SetRoute(
            "/to-local",
            Route::Answer(302, "http://localhost:" + QByteArray::number(local.Port()) + "/secret"));
        PageFetcher::Settings settings;
        settings.timeoutMs = 300;
        PageFetcher fetcher(settings);
        // The server's own address counts as public here, "localhost" as local.
        fetcher.SetLocalHostRule(
            [](const QString& host) { return host == QLatin1String("localhost"); });
        QSignalSpy fetched(&fetcher, &PageFetcher::Fetched);
        QSignalSpy idle(&fetcher, &PageFetcher::Idle);
        const int silent = fetcher.Fetch(QUrl(server.Url("/silent")));
        const int guarded = fetcher.Fetch(QUrl(server.Url("/to-local")));
        // Idle is awaited instead of Fetched because two fetches are running and either may end
        // first. The loop below therefore tells them apart by number.
        QVERIFY(idle.wait(5000));
        QCOMPARE(fetched.size(), 2);
        for (const auto& arguments : fetched) {
            const auto page = arguments.at(1).value<PageFetcher::Page>();
            QVERIFY(!page.Ok());
            if (arguments.at(0).toInt() == silent)
                QCOMPARE(page.error, QStringLiteral("timed out"));
            else
                QCOMPARE(arguments.at(0).toInt(), guarded);
        }
        // This is the stronger check: the local server got no request at all, so the redirect was
        // refused before anything was sent to it.
        QVERIFY(local.requests.empty());
    }

    // A page that moved to https is followed there (the loopback server speaks no TLS, so the
    // fetch ends at the handshake); a move to another scheme is not.
    void followsAMoveToHttpsOnly()
    {
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        // The target is the same plain HTTP port, so the redirect leads to a failed handshake
        // whatever else happens.
        server.SetRoute("/upgrade",
                        Route::Answer(302, "https://127.0.0.1:" +
                                               QByteArray::number(server.Port()) + "/secure"));
        server.SetRoute("/ftp", Route::Answer(301, "ftp://127.0.0.1/file"));
        PageFetcher::Settings settings;
        // This bounds a handshake that neither side completes. The 15 seconds allowed for Idle
        // leave ample room beyond it.
        settings.timeoutMs = 2000;
        PageFetcher fetcher(settings);
        QSignalSpy fetched(&fetcher, &PageFetcher::Fetched);
        QSignalSpy idle(&fetcher, &PageFetcher::Idle);
        const int upgrade = fetcher.Fetch(QUrl(server.Url("/upgrade")));
        fetcher.Fetch(QUrl(server.Url("/ftp")));
        QVERIFY(idle.wait(15000));
        QCOMPARE(fetched.size(), 2);
        for (const auto& arguments : fetched) {
            const auto page = arguments.at(1).value<PageFetcher::Page>();
            QVERIFY(!page.Ok());
            // The upgrade may fail with any error except the one for refused redirects, as the
            // wording of a handshake failure is not fixed. The ftp move must give exactly that
            // one.
            if (arguments.at(0).toInt() == upgrade)
                QVERIFY2(page.error != QStringLiteral("a redirect that is not followed"),
                         qPrintable(page.error));
            else
                QCOMPARE(page.error, QStringLiteral("a redirect that is not followed"));
        }
    }
};

QTEST_GUILESS_MAIN(TestPageDetails)
#include "tst_pagedetails.moc"
