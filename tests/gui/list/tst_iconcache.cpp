/*
 * Tests that an IconCache answers a lookup at once, fetches in the background and keeps the
 * outcome on disk, with LoopbackHttpServer playing the web sites. The fetching tests ask IconFor()
 * for links, let the event loop run until Fetcher().Pending() falls to 0, and then compare the
 * icons with the requests that were made. Request counts are the main evidence: a host costs one
 * request for a page and one for an icon however many links it has, and none once its outcome is
 * on disk.
 */
#include "common/LoopbackHttpServer.h"
#include "gui/list/IconCache.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Route = LoopbackHttpServer::Route;

// Encodes a one-coloured square in memory, so that a test can serve an icon of known size. The
// colour is 0xAARRGGBB: the leading ff in 0xff2060c0 makes it opaque.
QByteArray PngOf(int side, QRgb color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The type is given apart from the bytes, so a test can send something that is no picture as
// image/png.
Route Body(const QByteArray& body, const QByteArray& type)
{
    Route route = Route::Answer(200);
    route.body = body;
    route.contentType = type;
    return route;
}

// Compares by prefix, so a target with a query string after the path counts too. For the same
// reason "/" would count every target that begins with a slash.
int CountPath(const LoopbackHttpServer& server, const QByteArray& path)
{
    int count = 0;
    for (const auto& request : server.requests)
        count += request.target.startsWith(path) ? 1 : 0;
    return count;
}

} // namespace

class TestIconCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new folder for every test function and every data row, so no icon or miss kept by one
        // is found by the next. Replacing the pointer deletes the folder before it.
        cache = std::make_unique<QTemporaryDir>();
        QVERIFY(cache->isValid());
        qputenv("XDG_CACHE_HOME", cache->path().toUtf8());
    }

    void iconsFromThePageOrTheServer_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QByteArray>("iconPath");
        QTest::addColumn<bool>("broken");
        QTest::newRow("rel=icon") << QByteArray("<link rel=\"icon\" href=\"/pics/site.png\">")
                                  << QByteArray("/pics/site.png") << false;
        QTest::newRow("no icon named: /favicon.ico")
            << QByteArray("<title>No icon</title>") << QByteArray("/favicon.ico") << false;
        QTest::newRow("a broken image counts as none")
            << QByteArray("<link rel=icon href=/bad.png>") << QByteArray("/bad.png") << true;
    }

    void iconsFromThePageOrTheServer()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, iconPath);
        QFETCH(bool, broken);
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        server.SetRoute("/", Body(page, "text/html"));
        // The broken body is still sent as image/png, so only decoding it can show that it is no
        // picture.
        server.SetRoute(
            iconPath,
            Body(broken ? QByteArray("\x89PNG not really") : PngOf(64, 0xff2060c0), "image/png"));
        const std::string url = server.Url("/").toStdString();
        {
            // The first cache has a scope of its own: it is gone before the second one is made,
            // which then has to go by the files.
            IconCache icons(16);
            QSignalSpy arrived(&icons, &IconCache::Arrived);
            QVERIFY(icons.IconFor(url).isNull()); // never waits
            // The fetch goes on in the event loop that QTRY_COMPARE runs, so the counts below are
            // final only after this line.
            QTRY_COMPARE(icons.Fetcher().Pending(), 0);
            QCOMPARE(CountPath(server, iconPath), 1);
            // The page and one icon request. For the broken image this also means that
            // /favicon.ico is not tried after /bad.png.
            QCOMPARE(int(server.requests.size()), 2);
            QCOMPARE(arrived.size(), broken ? 0 : 1);
            QCOMPARE(icons.IconFor(url).isNull(), broken);
            const QString host = IconFetcher::HostKey(QUrl(QString::fromStdString(url)));
            QCOMPARE(QFile::exists(IconFetcher::IconFile(host)), !broken);
            QCOMPARE(QFile::exists(IconFetcher::MissFile(host)), broken);
            // The server sends 64 by 64 pixels; the kept file already has the 16 by 16 the cache
            // was made for.
            if (!broken)
                QCOMPARE(QImage(IconFetcher::IconFile(host)).size(), QSize(16, 16));
        }
        // Another start asks nothing: the icon, or the miss, is kept.
        IconCache again(16);
        QCOMPARE(again.IconFor(url).isNull(), broken);
        // Gives an unwanted request time to reach the server; without the wait the count would be
        // compared before one could arrive.
        QTest::qWait(50);
        QCOMPARE(int(server.requests.size()), 2);
    }

    void aHostIsAskedOnceForAllItsLinks()
    {
        // 100 links on each of 10 servers (a server is a host with its port).
        std::vector<std::unique_ptr<LoopbackHttpServer>> servers;
        std::vector<std::string> urls;
        for (int s = 0; s < 10; ++s) {
            auto server = std::make_unique<LoopbackHttpServer>();
            QVERIFY(server->Listen());
            // Only the icon has a route. The /page links have none, so the icon can come from the
            // fallback path alone.
            server->SetRoute("/favicon.ico", Body(PngOf(32, 0xff00a000), "image/x-icon"));
            for (int i = 0; i < 100; ++i)
                urls.push_back(server->Url("/page" + QString::number(i)).toStdString());
            servers.push_back(std::move(server));
        }
        IconCache icons(16);
        // All lookups are made before the event loop runs again, so the cache has to join the 100
        // links of a host while its first request is still out.
        for (const std::string& url : urls)
            icons.IconFor(url);
        QTRY_COMPARE(icons.Fetcher().Pending(), 0);
        for (const std::string& url : urls)
            QVERIFY(!icons.IconFor(url).isNull());
        int requests = 0;
        for (const auto& server : servers) {
            QCOMPARE(CountPath(*server, "/favicon.ico"), 1);
            requests += int(server->requests.size());
        }
        // A page and its icon per host, for 1,000 links.
        QCOMPARE(requests, 20);
        QCOMPARE(icons.Fetcher().RequestsSent(), 20);
        qInfo("1,000 links on 10 hosts: %d requests", requests);
    }

    void aHundredThousandLinksOfAThousandHosts()
    {
        // Hosts where nothing listens (1,000 loopback ports, refused at once): each host is looked
        // up once, its page and then its /favicon.ico, and marked as one without an icon.
        std::vector<std::string> urls;
        urls.reserve(100000);
        // Ports 40000 to 40999 with 100 links each: 1,000 * 100 = 100,000 URLs.
        for (int host = 0; host < 1000; ++host) {
            const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(40000 + host);
            for (int i = 0; i < 100; ++i)
                urls.push_back((base + QString::number(i)).toStdString());
        }
        IconCache icons(16);
        for (const std::string& url : urls)
            icons.IconFor(url);
        QTRY_COMPARE_WITH_TIMEOUT(icons.Fetcher().Pending(), 0, 60000);
        // The second round must start nothing: the misses answer it, so Pending() is still 0 and
        // RequestsSent() stays at 2 * 1,000.
        for (const std::string& url : urls)
            icons.IconFor(url);
        QCOMPARE(icons.Fetcher().Pending(), 0);
        QCOMPARE(icons.Fetcher().RequestsSent(), 2000);
        QCOMPARE(QDir(IconFetcher::Folder())
                     .entryList({QStringLiteral("*.miss"), QStringLiteral("*.png")})
                     .size(),
                 1000);
        qInfo("100,000 links on 1,000 hosts: %d requests", icons.Fetcher().RequestsSent());
    }

    void offMeansNothingIsAsked()
    {
        LoopbackHttpServer server;
        QVERIFY(server.Listen());
        IconCache icons(16);
        // Has to come before the lookup, which would otherwise start a fetch.
        icons.SetFetching(false);
        QVERIFY(icons.IconFor(server.Url("/").toStdString()).isNull());
        QTest::qWait(50);
        QVERIFY(server.requests.empty());
    }

private:
    std::unique_ptr<QTemporaryDir> cache;
};

QTEST_MAIN(TestIconCache)
#include "tst_iconcache.moc"
