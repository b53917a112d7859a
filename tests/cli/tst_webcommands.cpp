/*
 * Runs the list, check, fetch-titles and add commands inside the test process and compares their
 * exit status, output and effect on the database file. Each test writes a small database into a
 * work folder of its own and points its links at one loopback HTTP server, which initTestCase sets
 * up for the whole run. The server's request log is shared too, so a test that counts requests
 * clears it just before the command. What a command stored is read back with a second command,
 * list, or as the raw bytes of the file.
 */
#include "common/CliRun.h"
#include "common/DocumentRipper.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/storage/DatabaseFile.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using Route = LoopbackHttpServer::Route;
using TestSupport::RunCli;

// Each pair is a description, then a URL; an empty list gives a database without links. The file
// name is fixed, so a second call with the same work folder replaces the first database and both
// returned paths are equal.
QString MakeDatabase(const TestSupport::WorkFolder& work,
                     const std::vector<std::pair<std::string, std::string>>& links)
{
    const QString path = work.QPath(QStringLiteral("links.zdd"));
    TestSupport::TestDocument doc;
    doc.StartNew(path.toStdString());
    TestSupport::DocumentRipper rip(doc);
    for (const auto& [description, url] : links)
        rip.Append(std::make_unique<Link>(description, url, 0, "default", "", 0, "", ""));
    if (!SaveDatabase(doc))
        qFatal("cannot write the test database");
    return path;
}

// The content type names no charset, so a page that is not UTF-8 has to say so in its own markup,
// as "/cp" does.
Route Page(const QByteArray& body)
{
    Route route = Route::Answer(200);
    route.body = body;
    route.contentType = "text/html";
    return route;
}

} // namespace

class TestWebCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The routes stay the same for all tests, so a
    // test may clear the request log but should not change a route.
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // Commands run in this process, so the variable reaches them. It has to be set before the
        // first one, or state would go to the real user's folder.
        qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
        // The two spaces are deliberate: the tests expect the title back with one.
        server->SetRoute("/article", Page("<title>The  article</title>"));
        // The byte E9 is é in windows-1252. The listing must show it as the UTF-8 bytes C3 A9,
        // which proves that the page's declared charset was used.
        server->SetRoute("/cp", Page("<meta charset=windows-1252><title>Caf\xe9</title>"));
        server->SetRoute("/escape", Page("<title>Loud \x1b[1mtitle</title>"));
        server->SetRoute(
            "/described",
            Page("<meta property=\"og:title\" content=\"Og title\"><title>Plain</title>"
                 "<meta name=\"description\" content=\"What it is about\">"));
    }

    void listDeadAfterACheck()
    {
        TestSupport::WorkFolder work;
        // The search for "e" below matches all four descriptions, so the link named "Unchecked" is
        // checked as well and is expected among the dead ones.
        const QString db = MakeDatabase(work, {{"Live", Url("/ok")},
                                               {"Gone", Url("/missing")},
                                               {"Moved", Url("/moved")},
                                               {"Unchecked", Url("/missing?later")}});
        // Compared again at the end: neither check nor list may change a byte of the database, so
        // what is known of dead links has to be kept outside it.
        const std::string before = TestSupport::ReadAll(db);
        // Before any check no link is known to be dead.
        QCOMPARE(RunCli({"list", db, "--dead"}).out, std::string());
        const auto checked = RunCli({"check", db, "--search", "e"});
        QCOMPARE(checked.status, 0);
        const auto dead = RunCli({"list", db, "--dead"});
        QCOMPARE(dead.status, 0);
        // One row a link, tab between fields, in the order of the first six arguments given to
        // Link in MakeDatabase; the empty fifth field leaves two tabs together.
        QCOMPARE(dead.out, "Gone\t" + Url("/missing") + "\t0\tdefault\t\t0\n" + "Unchecked\t" +
                               Url("/missing?later") + "\t0\tdefault\t\t0\n");
        QCOMPARE(RunCli({"list", db, "--dead", "--search", "Gone"}).out,
                 "Gone\t" + Url("/missing") + "\t0\tdefault\t\t0\n");
        QCOMPARE(TestSupport::ReadAll(db), before);
        // A stray argument after the options is a usage error with status 2, not something to
        // ignore.
        QCOMPARE(RunCli({"list", db, "--dead", "extra"}).status, 2);
    }

    void fetchTitlesFillsEmptyDescriptions()
    {
        TestSupport::WorkFolder work;
        // Three links lack a description and one has it. The typed one must not be requested,
        // hence three requests; "/missing" yields no title, hence "2 of 3", and the command still
        // ends with status 0.
        const QString db = MakeDatabase(work, {{"", Url("/article")},
                                               {"Typed", Url("/cp")},
                                               {"", Url("/cp?again")},
                                               {"", Url("/missing")}});
        server->requests.clear();
        const auto run = RunCli({"fetch-titles", db});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, std::string("2 of 3 links without a description filled.\n"));
        QCOMPARE(int(server->requests.size()), 3);
        const auto listed = RunCli({"list", db});
        QCOMPARE(listed.out, "The article\t" + Url("/article") + "\t0\tdefault\t\t0\n" + "Typed\t" +
                                 Url("/cp") + "\t0\tdefault\t\t0\n" + "Caf\xC3\xA9\t" +
                                 Url("/cp?again") + "\t0\tdefault\t\t0\n" + "\t" + Url("/missing") +
                                 "\t0\tdefault\t\t0\n");
        // Nothing left to fill: the file is not written again.
        const std::string after = TestSupport::ReadAll(db);
        // The search leaves only the link filled by the first run. The "/missing" link is still
        // empty, so a run without the search would have something to ask for.
        server->requests.clear();
        QCOMPARE(RunCli({"fetch-titles", db, "--search", "article"}).status, 0);
        QVERIFY(server->requests.empty());
        QCOMPARE(TestSupport::ReadAll(db), after);

        // A title's control bytes reach the terminal escaped, as in every tsv field.
        const QString loud = MakeDatabase(work, {{"", Url("/escape")}});
        // This is the same path as before, now holding one link. The raw escape byte must come out
        // as the four characters \x1B, so the title cannot switch the terminal to bold.
        const auto printed = RunCli({"fetch-titles", loud});
        QCOMPARE(printed.status, 0);
        QCOMPARE(printed.out, "Loud \\x1B[1mtitle\t" + Url("/escape") + "\n");
    }

    // add --fetch fills what was not given from the page, and adds the link when there is none.
    void addFetchesThePage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("fields"); // description TAB notes, as listed
        // Whether the error output must hold the warning that the page gave no title.
        QTest::addColumn<bool>("warned");
        QTest::newRow("title") << "/article" << QStringList{} << "The article\t" << false;
        QTest::newRow("title and description")
            << "/described" << QStringList{} << "Og title\tWhat it is about" << false;
        QTest::newRow("typed description kept")
            << "/described" << QStringList{"--description", "Mine"} << "Mine\tWhat it is about"
            << false;
        QTest::newRow("typed notes kept")
            << "/described" << QStringList{"--notes", "My note"} << "Og title\tMy note" << false;
        // Both fields stay empty, so only the tab between them is left; the link is added all the
        // same.
        QTest::newRow("no page") << "/missing" << QStringList{} << "\t" << true;
    }
    void addFetchesThePage()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, given);
        QFETCH(QString, fields);
        QFETCH(bool, warned);
        TestSupport::WorkFolder work;
        const QString db = MakeDatabase(work, {});
        server->requests.clear();
        const QString url = QString::fromStdString(Url(path.toStdString()));
        // With no given options the command ends at --fetch; otherwise they follow it, as in
        // "--fetch --notes My note".
        const auto run = RunCli(QStringList{"add", db, url, "--fetch"} + given);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("1\n"));
        // No row gives both description and notes, so there is something left to fill and the page
        // is asked for exactly once.
        QCOMPARE(int(server->requests.size()), 1);
        // Compares two booleans, so a warning that appears without cause fails the row just as a
        // missing one does.
        QCOMPARE(run.err.find("the link is added without its page's title") != std::string::npos,
                 warned);
        const auto listed = RunCli({"list", db, "--fields", "description,notes"});
        QCOMPARE(QString::fromStdString(listed.out), fields + u'\n');
    }

private:
    // Needs the server made by initTestCase. The data function therefore stores bare paths, and
    // the test turns them into URLs.
    std::string Url(const std::string& path) const
    {
        return server->Url(QString::fromStdString(path)).toStdString();
    }

    // Holds the state folder for the whole run, so what one command records there is seen by the
    // next.
    QTemporaryDir home;
    std::unique_ptr<LoopbackHttpServer> server;
};

QTEST_GUILESS_MAIN(TestWebCommands)
#include "tst_webcommands.moc"
