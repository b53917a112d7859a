#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sstream>

using Lines = std::vector<std::string>;

namespace {

using Run = TestSupport::CliOutcome;
using TestSupport::RunCli;

// Four links in two categories and a view of the often visited ones.
Lines ListDatabase()
{
    return {"ZENDREL DATABASE 5.0.0",
            "4",
            "beta",
            "http://b/",
            "10",
            "work",
            "",
            "0",
            "d",
            "",
            "0",
            "Alpha",
            "http://a/",
            "2",
            "home",
            "work",
            "1",
            "d",
            "",
            "1",
            "a note",
            "caf\xe9 news",
            "http://c/",
            "30",
            "home",
            "",
            "0",
            "d",
            "",
            "0",
            "Delta",
            "http://news.example/",
            "5",
            "",
            "",
            "",
            "d",
            "",
            "0",
            "2",
            "work",
            "",
            "2",
            "1",
            "home",
            "",
            "3",
            "1",
            "1",
            "Often",
            "1",
            "Often",
            "# of Visits Exceed",
            "4"};
}

std::string Row(const char* description, const char* url, const char* visits, const char* cat1,
                const char* cat2, const char* fav)
{
    return std::string(description) + '\t' + url + '\t' + visits + '\t' + cat1 + '\t' + cat2 +
           '\t' + fav + '\n';
}

const std::string kBeta = Row("beta", "http://b/", "10", "work", "", "0");
const std::string kAlpha = Row("Alpha", "http://a/", "2", "home", "work", "1");
const std::string kCafe = Row("caf\xe9 news", "http://c/", "30", "home", "", "0");
const std::string kDelta = Row("Delta", "http://news.example/", "5", "", "", "0");

} // namespace

class TestCliDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPrintsTheRowsOfItsScope_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<std::string>("expected");
        QTest::newRow("all links in file order")
            << QStringList{} << kBeta + kAlpha + kCafe + kDelta;
        QTest::newRow("sorted by description, bytes compared")
            << QStringList{"--sort", "Description"} << kAlpha + kDelta + kBeta + kCafe;
        QTest::newRow("sorted by visits, descending")
            << QStringList{"--sort", "# Visits", "--descending"} << kCafe + kBeta + kDelta + kAlpha;
        QTest::newRow("category in either slot")
            << QStringList{"--category", "work"} << kBeta + kAlpha;
        QTest::newRow("category taken as given, none match")
            << QStringList{"--category", "nowhere"} << std::string();
        QTest::newRow("view by its rules")
            << QStringList{"--view", "Often", "--sort", "URL"} << kBeta + kCafe + kDelta;
        QTest::newRow("built-in favorites view") << QStringList{"--view", "My Favorites"} << kAlpha;
        QTest::newRow("search ignores case, matches Windows-1252 text")
            << QStringList{"--search", QStringLiteral("CAFÉ")} << kCafe;
        QTest::newRow("search in URLs too") << QStringList{"--search", "news"} << kCafe + kDelta;
    }
    void listPrintsTheRowsOfItsScope()
    {
        QFETCH(QStringList, options);
        QFETCH(std::string, expected);
        TestSupport::WorkFolder work;
        const std::string bytes = TestSupport::CrLf(ListDatabase());
        TestSupport::WriteAll(work.QPath("db.zdd"), bytes);
        const Run run = RunCli(QStringList{"list", work.QPath("db.zdd")} + options);
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected);
        QCOMPARE(TestSupport::ReadAll(work.QPath("db.zdd")), bytes);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"db.zdd"});
    }

    void listMatchesATypedNameWithAWindows1252Code()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(
            work.QPath("db.zdd"),
            TestSupport::CrLf({"ZENDREL DATABASE 5.0.0", "1", "d", "u", "0", "caf\xe9", "", "0", "",
                               "", "0", "1", "caf\xe9", "", "2", "1", "1", "V\xe9", "0"}));
        Run run = RunCli({"list", work.QPath("db.zdd"), "--category", QStringLiteral("café")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Row("d", "u", "0", "caf\xe9", "", "0"));
        run = RunCli({"list", work.QPath("db.zdd"), "--view", QStringLiteral("Vé")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Row("d", "u", "0", "caf\xe9", "", "0"));
    }

    void listOfAnOldFileConvertsInMemoryOnly()
    {
        TestSupport::WorkFolder work;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        TestSupport::WriteAll(work.QPath("old.zdd"), old);
        const Run run = RunCli({"list", work.QPath("old.zdd"), "--category", "sport"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, Row("News site", "http://news.example/", "7", "news", "sport", "1"));
        QCOMPARE(TestSupport::ReadAll(work.QPath("old.zdd")), old);
        QVERIFY(!QFile::exists(work.QPath("zendrel4X_Backup.zdd")));
    }

    void errorsExitWithOneAndLeaveTheFile_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("list, damaged file") << QStringList{"list", "damaged.zdd"}
                                            << "zendrel-cli: damaged.zdd, line 5: expected a "
                                               "link's number of visits, found \"many\"\n";
        QTest::newRow("convert, damaged file") << QStringList{"convert", "damaged.zdd"}
                                               << "zendrel-cli: damaged.zdd, line 5: expected a "
                                                  "link's number of visits, found \"many\"\n";
        QTest::newRow("list, missing file")
            << QStringList{"list", "none.zdd"} << "zendrel-cli: none.zdd: Database not found!\n";
        QTest::newRow("convert, missing file")
            << QStringList{"convert", "none.zdd"} << "zendrel-cli: none.zdd: Database not found!\n";
        QTest::newRow("list, view not active")
            << QStringList{"list", "damaged.zdd.ok", "--view", "Gone"}
            << "zendrel-cli: no active view is named \"Gone\"\n";
        QTest::newRow("convert, old file cut short")
            << QStringList{"convert", "short.zdd"}
            << "zendrel-cli: short.zdd, line 3: expected a link's URL, found the end of the file\n";
    }
    void errorsExitWithOneAndLeaveTheFile()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestSupport::WorkFolder work;
        const std::string damaged = TestSupport::ReadAll(TestSupport::Fixture("damaged.zdd"));
        TestSupport::WriteAll(work.QPath("damaged.zdd"), damaged);
        TestSupport::WriteAll(work.QPath("damaged.zdd.ok"), TestSupport::CrLf(ListDatabase()));
        TestSupport::WriteAll(work.QPath("short.zdd"), "1\r\nonly a description\r\n");
        const Run run = RunCli(arguments);
        QCOMPARE(run.status, 1);
        QCOMPARE(QString::fromStdString(run.err), message);
        QCOMPARE(run.out, std::string());
        QCOMPARE(TestSupport::ReadAll(work.QPath("damaged.zdd")), damaged);
        QVERIFY(!QFile::exists(work.QPath("none.zdd")));
    }

    void wrongArgumentsPrintTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("list without DB") << QStringList{"list"};
        QTest::newRow("two scopes")
            << QStringList{"list", "db.zdd", "--category", "a", "--search", "b"};
        QTest::newRow("scope without value") << QStringList{"list", "db.zdd", "--view"};
        QTest::newRow("descending without sort") << QStringList{"list", "db.zdd", "--descending"};
        QTest::newRow("sort by no column") << QStringList{"list", "db.zdd", "--sort", "Notes"};
        QTest::newRow("unknown option") << QStringList{"list", "db.zdd", "--all"};
        QTest::newRow("convert without DB") << QStringList{"convert"};
        QTest::newRow("convert with two") << QStringList{"convert", "a.zdd", "b.zdd"};
        QTest::newRow("unknown command") << QStringList{"lists", "db.zdd"};
    }
    void wrongArgumentsPrintTheUsage()
    {
        QFETCH(QStringList, arguments);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("db.zdd"), TestSupport::CrLf(ListDatabase()));
        const Run run = RunCli(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.find(Cli::Usage()) != std::string::npos);
        QCOMPARE(run.out, std::string());
    }

    void convertWritesTheCurrentLayoutAndKeepsABackup()
    {
        TestSupport::WorkFolder work;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        QDir().mkdir(work.QPath("data"));
        TestSupport::WriteAll(work.QPath("data/old.zdd"), old);
        Run run = RunCli({"convert", work.QPath("data/old.zdd")});
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
        const Lines converted = TestSupport::Lines(work.QPath("data/old.zdd"));
        QCOMPARE(converted, (Lines{"ZENDREL DATABASE 5.0.0",
                                   "2",
                                   "News site",
                                   "http://news.example/",
                                   "7",
                                   "news",
                                   "sport",
                                   "1",
                                   "",
                                   "",
                                   "0",
                                   "Caf\xe9 notes",
                                   "http://misc.example/",
                                   "0",
                                   "misc",
                                   "",
                                   "0",
                                   "",
                                   "",
                                   "0",
                                   "3",
                                   "news",
                                   "",
                                   "3",
                                   "0",
                                   "misc",
                                   "",
                                   "5",
                                   "1",
                                   "sport",
                                   "sport",
                                   "9999",
                                   "1",
                                   "1",
                                   "Popular",
                                   "1",
                                   "Popular",
                                   "# of Visits Exceed",
                                   "5"}));

        // A current file converts to itself.
        const std::string current = TestSupport::ReadAll(work.QPath("data/old.zdd"));
        run = RunCli({"convert", work.QPath("data/old.zdd")});
        QCOMPARE(run.status, 0);
        QCOMPARE(TestSupport::ReadAll(work.QPath("data/old.zdd")), current);
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
    }
};

QTEST_GUILESS_MAIN(TestCliDatabase)
#include "tst_cli_database.moc"
