/*
 * Runs the check and duplicates commands through RunCli on small databases made for the purpose,
 * and compares the exit status, the two outputs and the files left on disk. MakeDatabase turns a
 * list of LinkSpec rows into a database file in the test's own work folder, so the tests share no
 * files. They do share one loopback server, which initTestCase starts before the first test; a
 * test that uses its delay, its peak count or its request list sets these afresh itself. The
 * server's port is known only after Listen, so addresses are put together inside the tests.
 */
#include "common/CliRun.h"
#include "common/DocumentRipper.h"
#include "common/LoopbackHttpServer.h"
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

using TestSupport::RunCli;

struct LinkSpec
{
    const char* description;
    // A std::string, unlike its neighbours, because most test addresses are joined at run time
    // with the server's port.
    std::string url;
    const char* category;
};

// A database of these links; answers its path.
QString MakeDatabase(const TestSupport::WorkFolder& work, const std::vector<LinkSpec>& specs)
{
    const QString path = work.QPath(QStringLiteral("links.zdd"));
    TestSupport::TestDocument doc;
    doc.StartNew(path.toStdString());
    TestSupport::DocumentRipper rip(doc);
    for (const LinkSpec& spec : specs) {
        // Called for every link, so the same category name comes here repeatedly, and before the
        // link that is filed under it.
        doc.db().EnsureCategory(spec.category);
        rip.Append(
            std::make_unique<Link>(spec.description, spec.url, 0, spec.category, "", 0, "", ""));
    }
    if (!SaveDatabase(doc))
        qFatal("cannot write the test database");
    return path;
}

// Finds a port that refuses connections: listening on port 0 lets the system choose a free one,
// and closing the probe leaves nobody listening there. Answers 0 if the probe cannot listen.
quint16 ClosedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Sorted by name, so that lists taken before and after a command compare equal unless a file came
// or went.
QStringList FilesIn(const TestSupport::WorkFolder& work)
{
    return QDir(work.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestHealthCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
    }

    void checkPrintsEveryLinkInOrderAndChangesNothing()
    {
        TestSupport::WorkFolder work;
        const std::string base = server->Url(QString()).toStdString();
        const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
        // One link for each way a check can end. The output is compared as one string, so the
        // order of these rows is also the order of the expected lines.
        const QString db = MakeDatabase(work, {{"Live", base + "/ok", "web"},
                                               {"Gone", base + "/missing", "web"},
                                               {"Renamed", base + "/moved", "old"},
                                               {"Renamed and gone", base + "/moved-dead", "old"},
                                               {"Archive", "ftp://files.example/pub", "old"},
                                               {"Nowhere", "http://nowhere.invalid/", "web"},
                                               {"Closed", refused, "web"},
                                               {"Silent", base + "/silent", "old"}});
        const std::string before = TestSupport::ReadAll(db);
        const QStringList files = FilesIn(work);

        // The short timeout ends the wait for /silent. Dead links do not make the command fail:
        // the status is still 0.
        const auto run = RunCli({"check", db, "--timeout", "0.3"});
        QCOMPARE(run.status, 0);
        // Each line holds the result, the stored address and the address reached, split by tabs.
        // For /moved the result is that of its target, 200 at /ok; for /moved-dead it is 404 at
        // /missing.
        QCOMPARE(run.out, "200\t" + base + "/ok\t" + base + "/ok\n" +               //
                              "404\t" + base + "/missing\t" + base + "/missing\n" + //
                              "200\t" + base + "/moved\t" + base + "/ok\n" +        //
                              "404\t" + base + "/moved-dead\t" + base + "/missing\n" +
                              "skipped\tftp://files.example/pub\tftp://files.example/pub\n" +
                              "dns\thttp://nowhere.invalid/\thttp://nowhere.invalid/\n" +
                              "refused\t" + refused + "\t" + refused + "\n" + "timeout\t" + base +
                              "/silent\t" + base + "/silent\n");
        // The five dead are /missing, /moved-dead, the unknown host, the refused port and /silent.
        // A redirect that ends in a 404 counts as dead, not as moved, so 1 + 5 + 1 + 1 gives the 8
        // links.
        QCOMPARE(run.err, std::string("Checked 8 links: 1 ok, 5 dead, 1 moved, 1 skipped.\n"));
        QCOMPARE(TestSupport::ReadAll(db), before);
        QCOMPARE(FilesIn(work), files);

        const auto scoped = RunCli({"check", db, "--category", "old", "--timeout", "0.3"});
        QCOMPARE(scoped.status, 0);
        // Four of the eight links are filed under "old": /moved, /moved-dead, the ftp address and
        // /silent.
        QCOMPARE(QString::fromStdString(scoped.out).count(QLatin1Char('\n')), 4);
        QVERIFY(scoped.out.rfind("200\t" + base + "/moved\t", 0) == 0);
    }

    void checkKeepsToTheJobsGiven()
    {
        TestSupport::WorkFolder work;
        std::vector<LinkSpec> specs;
        // The query number makes four different addresses that the same route answers.
        for (int i = 0; i < 4; ++i)
            specs.push_back(
                {"Page", server->Url("/ok?n=" + QString::number(i)).toStdString(), "web"});
        const QString db = MakeDatabase(work, specs);
        // Holding each answer back for 40 ms gives requests time to overlap, so more than one job
        // would push the peak above 1. The peak is cleared first, since earlier tests used the
        // same server.
        server->delayMs = 40;
        server->maxInFlight = 0;
        const auto run = RunCli({"check", db, "--jobs", "1"});
        // Put back before the comparisons, because a failing QCOMPARE leaves the function and the
        // next tests would get the slow server.
        server->delayMs = 0;
        QCOMPARE(run.status, 0);
        QCOMPARE(server->maxInFlight, 1);
        QCOMPARE(QString::fromStdString(run.out).count(QStringLiteral("200\t")), 4);
    }

    // "DB" stands for the path of a real database, which wrongArguments puts in; the path does not
    // exist yet when the rows are made.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no database") << QStringList{"check"};
        QTest::newRow("jobs of none") << QStringList{"check", "DB", "--jobs", "0"};
        QTest::newRow("jobs not a number") << QStringList{"check", "DB", "--jobs", "many"};
        QTest::newRow("negative timeout") << QStringList{"check", "DB", "--timeout", "-1"};
        QTest::newRow("timeout of none") << QStringList{"check", "DB", "--timeout", "0"};
        QTest::newRow("timeout without value") << QStringList{"check", "DB", "--timeout"};
        QTest::newRow("two scopes")
            << QStringList{"check", "DB", "--category", "a", "--search", "b"};
        QTest::newRow("unknown option") << QStringList{"check", "DB", "--fast", "1"};
        QTest::newRow("duplicates with jobs") << QStringList{"duplicates", "DB", "--jobs", "2"};
        QTest::newRow("duplicates without database") << QStringList{"duplicates"};
        QTest::newRow("duplicates --loose before the database")
            << QStringList{"duplicates", "--loose", "DB"};
        QTest::newRow("duplicates --loose twice")
            << QStringList{"duplicates", "DB", "--loose", "--loose"};
    }

    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        TestSupport::WorkFolder work;
        const QString db = MakeDatabase(work, {{"Live", server->Url("/ok").toStdString(), "w"}});
        arguments.replaceInStrings(QStringLiteral("DB"), db);
        // Requests of earlier tests and rows would otherwise fail the last check, which shows that
        // bad arguments are turned down before any link is fetched.
        server->requests.clear();
        const auto run = RunCli(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.empty());
        QVERIFY(run.err.find("usage:") != std::string::npos);
        QVERIFY(server->requests.empty());
    }

    void missingDatabaseIsAnError()
    {
        TestSupport::WorkFolder work;
        for (const char* command : {"check", "duplicates"}) {
            const auto run = RunCli({command, work.QPath("none.zdd")});
            // Status 1, not the 2 of wrong arguments, and the missing file must not be created by
            // trying to open it.
            QCOMPARE(run.status, 1);
            QVERIFY(run.err.rfind("zendrel-cli: ", 0) == 0);
            QVERIFY(!QFile::exists(work.QPath("none.zdd")));
        }
    }

    void duplicatesPrintsOneParagraphPerAddress()
    {
        TestSupport::WorkFolder work;
        const QString db = MakeDatabase(work, {{"A", "http://a.example/", "web"},
                                               {"B", "http://b.example/?q=1", "web"},
                                               {"A again", "HTTP://A.Example:80#top", "old"},
                                               {"B other query", "http://b.example/?q=2", "old"},
                                               {"B again", "http://B.example?q=1", "web"},
                                               {"C", "http://c.example/", "web"},
                                               {"C again", "https://www.C.example/", "web"}});
        const std::string before = TestSupport::ReadAll(db);
        const auto run = RunCli({"duplicates", db});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("http://a.example/\nHTTP://A.Example:80#top\n\n"
                                      "http://b.example/?q=1\nhttp://B.example?q=1\n"));
        QCOMPARE(run.err, std::string("2 duplicate addresses, 4 links.\n"));
        QCOMPARE(TestSupport::ReadAll(db), before);

        const auto scoped = RunCli({"duplicates", db, "--category", "web"});
        QCOMPARE(scoped.status, 0);
        // With the scope "web", "A again" under "old" is left out, and an address with one link
        // remaining is no duplicate.
        QCOMPARE(scoped.out, std::string("http://b.example/?q=1\nhttp://B.example?q=1\n"));

        // Loosely, https and a www. do not count; the option may stand before the scope.
        const auto loose = RunCli({"duplicates", db, "--loose", "--category", "web"});
        QCOMPARE(loose.status, 0);
        QCOMPARE(loose.out, std::string("http://b.example/?q=1\nhttp://B.example?q=1\n\n"
                                        "http://c.example/\nhttps://www.C.example/\n"));
        // The B pair and the C pair: 2 addresses with 4 links.
        QCOMPARE(loose.err, std::string("2 duplicate addresses, 4 links.\n"));
    }

private:
    std::unique_ptr<LoopbackHttpServer> server;
};

QTEST_GUILESS_MAIN(TestHealthCommands)
#include "tst_healthcommands.moc"
