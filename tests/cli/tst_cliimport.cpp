/*
 * Runs the import, import-text, import-favorites and convert commands on files in a temporary
 * folder and checks the status, the messages and what is left on disk. Successful imports are read
 * back through Stored as plain rows. For failures the database is compared byte for byte with its
 * state before, or must not exist at all. Where an existing database is rewritten, the old bytes
 * must be found in a ".bak" file beside it.
 */
#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sstream>

namespace {

using Outcome = TestSupport::CliOutcome;

Outcome Run(const QStringList& arguments)
{
    return TestSupport::RunCli(arguments);
}

// Gives "category|url|description|visits" for each link and then "category name" for each
// category, both in stored order. A test thus sees new categories as well as new links.
QStringList Stored(const QString& db)
{
    LinkDatabase fresh;
    const auto result = ReadDatabaseFile(Paths::FromQt(db), fresh, {});
    // A single row that no expected list holds, so a database that does not load shows up in the
    // failed comparison.
    if (result.outcome != LoadOutcome::Loaded)
        return {QStringLiteral("not loaded")};
    QStringList rows;
    for (const auto& link : fresh.links) {
        rows << QString::fromStdString(link->category1 + "|" + link->url + "|" + link->description +
                                       "|" + std::to_string(link->visits));
    }
    for (const auto& category : fresh.categories)
        rows << QString::fromStdString("category " + category->code);
    return rows;
}

// Two links: one inside a folder, whose name becomes its category, and one outside, which goes to
// "default". The folder name, the address and the title hold &amp;, which must arrive in the
// database as a plain &.
const char* kBookmarks =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n"
    "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Tom &amp; "
    "Jerry</H3>\r\n    <DL><p>\r\n"
    "        <DT><A HREF=\"https://a.org/?x=1&amp;y=2\" ADD_DATE=\"1700000000\" "
    "ICON=\"data:image/png;base64,AAAA\">A &amp; B</A>\r\n"
    "    </DL><p>\r\n"
    "    <DT><A HREF=\"http://b.org/\">B</A>\r\n</DL><p>\r\n";

} // namespace

class TestCliImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importCreatesTheDatabaseAndSkipsKnownLinks()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("bookmarks.html"), kBookmarks);
        const QString db = work.QPath("new.zdd");
        // A page without links is no error, and it still counts in the "2 HTML files" of the
        // message.
        TestSupport::WriteAll(work.QPath("page.htm"), "<p>nothing here</p>\r\n");
        Outcome first = Run({"import", db, work.QPath("bookmarks.html"), work.QPath("page.htm")});
        QCOMPARE(first.status, 0);
        QCOMPARE(first.out, std::string("2 New links imported from 2 HTML files.\n"));
        QCOMPARE(first.err, std::string());
        // Order matters here: "default" comes first among the categories although the first link
        // is filed under the other one.
        QCOMPARE(Stored(db), (QStringList{"Tom & Jerry|https://a.org/?x=1&y=2|A & B|0",
                                          "default|http://b.org/|B|0", "category default",
                                          "category Tom & Jerry"}));
        Outcome again = Run({"import", db, work.QPath("bookmarks.html")});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, std::string("No new links found.\n"));
        // Still 2 links and 2 categories, so the second run added nothing.
        QCOMPARE(Stored(db).size(), 4);
    }

    // The bad column is the name the error must give, and dbExists tells whether a database is
    // there before the command runs.
    void aFileThatCannotBeReadIsAnError_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<bool>("dbExists");
        QTest::newRow("import of a missing file, new DB")
            << "import" << QStringList{"missing.html"} << "missing.html" << false;
        // The good file comes first, so its links are already read when the second file fails;
        // they must not reach the database.
        QTest::newRow("import of a missing file after a good one, existing DB")
            << "import" << QStringList{"bookmarks.html", "missing.html"} << "missing.html" << true;
        QTest::newRow("import of a folder")
            << "import" << QStringList{"folder"} << "folder" << false;
        QTest::newRow("import-text of a missing file")
            << "import-text" << QStringList{"missing.txt"} << "missing.txt" << false;
        QTest::newRow("import-text of a folder, existing DB")
            << "import-text" << QStringList{"folder"} << "folder" << true;
    }
    void aFileThatCannotBeReadIsAnError()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, files);
        QFETCH(QString, bad);
        QFETCH(bool, dbExists);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("bookmarks.html"), kBookmarks);
        // A folder exists but cannot be read as a file, which is another way to fail than a
        // missing name.
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("folder")));
        const QString db = work.QPath("links.zdd");
        std::string before;
        if (dbExists) {
            // Any valid database will do here; only its bytes are compared later, not its links.
            QCOMPARE(Run({"import-text", db, work.QPath("bookmarks.html")}).status, 0);
            before = TestSupport::ReadAll(db);
        }
        QStringList arguments{command, db};
        for (const QString& file : files)
            arguments << work.QPath(file);
        const Outcome outcome = Run(arguments);
        QCOMPARE(outcome.status, 1);
        QCOMPARE(outcome.out, std::string());
        // The message has to begin with the program and the full path of the bad file; the reason
        // after it is left open.
        const std::string prefix = "zendrel-cli: " + work.Path(bad) + ": ";
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with the prefix.
        QVERIFY2(outcome.err.rfind(prefix, 0) == 0, outcome.err.c_str());
        // A failed import neither creates a database nor removes one.
        QCOMPARE(QFile::exists(db), dbExists);
        if (dbExists)
            QCOMPARE(TestSupport::ReadAll(db), before);
        // No backup either: the command has to fail before it starts to replace anything.
        QVERIFY(!QFile::exists(db + QStringLiteral(".bak")));
    }

    void aDamagedDatabaseIsLeftAsItWas()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("bookmarks.html"), kBookmarks);
        // The first line is the one the database of the backup test has too, but text follows
        // where that one has a number. So the file is recognised and then fails to load.
        const std::string damaged = "ZENDREL DATABASE 5.0.0\r\nnot a number\r\n";
        TestSupport::WriteAll(work.QPath("bad.zdd"), damaged);
        for (const QStringList& arguments :
             {QStringList{"import", work.QPath("bad.zdd"), work.QPath("bookmarks.html")},
              QStringList{"import-text", work.QPath("bad.zdd"), work.QPath("bookmarks.html")}}) {
            Outcome outcome = Run(arguments);
            QCOMPARE(outcome.status, 1);
            QVERIFY(outcome.err.rfind("zendrel-cli: ", 0) == 0);
            // A database that cannot be loaded must not be overwritten with the new links alone,
            // as its contents would be lost.
            QCOMPARE(TestSupport::ReadAll(work.QPath("bad.zdd")), damaged);
        }
    }

    void writingCommandsKeepTheDatabaseBeforeThemAsBackup_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("backupWritable");
        // Three commands with two rows each, one where the backup can be written and one where it
        // cannot.
        for (const char* command : {"import", "import-text", "convert"}) {
            QTest::addRow("%s", command) << QString::fromLatin1(command) << true;
            QTest::addRow("%s, backup cannot be written", command)
                << QString::fromLatin1(command) << false;
        }
    }
    void writingCommandsKeepTheDatabaseBeforeThemAsBackup()
    {
        QFETCH(QString, command);
        QFETCH(bool, backupWritable);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("bookmarks.html"), kBookmarks);
        const QString db = work.QPath("links.zdd");
        // Lone LF line ends: what the command writes back differs from it byte for byte.
        const std::string before = "ZENDREL DATABASE 5.0.0\n1\nOld\nhttp://old.example/\n0\n"
                                   "\n\n0\n\n\n0\n0\n0\n0\n";
        TestSupport::WriteAll(db, before);
        // A folder with the backup's name stands in the way, so no file can be written there.
        if (!backupWritable)
            QVERIFY(QDir().mkdir(db + QStringLiteral(".bak")));
        QStringList arguments{command, db};
        // convert takes the database alone; the two imports also need a file to read.
        if (command != QLatin1String("convert"))
            arguments << work.QPath("bookmarks.html");
        Outcome outcome = Run(arguments);
        if (backupWritable) {
            QCOMPARE(outcome.err, std::string());
            QCOMPARE(outcome.status, 0);
            // The backup holds the exact old bytes, lone LF line ends included, not a rewritten
            // form of the same links.
            QCOMPARE(TestSupport::ReadAll(db + QStringLiteral(".bak")), before);
            // Shows that the command did write; otherwise an untouched database would pass as
            // well.
            QVERIFY(TestSupport::ReadAll(db) != before);
            // The old link must survive the rewrite. Its category is empty, so the row starts with
            // the bar.
            QVERIFY(Stored(db).contains(QStringLiteral("|http://old.example/|Old|0")));
        } else {
            QCOMPARE(outcome.status, 1);
            // The error has to name the backup file, so that the user can see what stands in the
            // way of saving.
            QVERIFY2(outcome.err.rfind("zendrel-cli: The database was not saved", 0) == 0 &&
                         outcome.err.find("links.zdd.bak") != std::string::npos,
                     outcome.err.c_str());
            // The backup comes before the database is replaced: if it fails, the command gives up
            // and the old file stays as it was.
            QCOMPARE(TestSupport::ReadAll(db), before);
        }
    }

    // Too few arguments as well as too many are refused.
    void wrongArgumentsGiveTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("import without files") << QStringList{"import", "x.zdd"};
        QTest::newRow("import-favorites without a folder")
            << QStringList{"import-favorites", "x.zdd"};
        QTest::newRow("import-text with two files")
            << QStringList{"import-text", "x.zdd", "a", "b"};
    }
    void wrongArgumentsGiveTheUsage()
    {
        QFETCH(QStringList, arguments);
        TestSupport::WorkFolder work;
        Outcome outcome = Run(arguments);
        QCOMPARE(outcome.status, 2);
        // The whole usage and nothing else goes to the error output, with status 2 rather than the
        // 1 of a failed import.
        QCOMPARE(outcome.err, std::string(Cli::Usage()));
        QVERIFY(!QFileInfo::exists(work.QPath("x.zdd")));
    }

    void importFavoritesWalksTheFolder()
    {
        TestSupport::WorkFolder work;
        // mkpath makes both levels at once, which the two files written next need.
        QDir(work.path()).mkpath("Favs/News");
        TestSupport::WriteAll(work.QPath("Favs/A.url"), "[InternetShortcut]\r\nURL=http://a/\r\n");
        TestSupport::WriteAll(work.QPath("Favs/News/B.url"),
                              "[InternetShortcut]\r\nURL=http://b/\r\n");
        const QString db = work.QPath("favs.zdd");
        Outcome outcome = Run({"import-favorites", db, work.QPath("Favs")});
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.out, std::string("2 New links imported from MSIE Favorites folder.\n"));
        QStringList stored = Stored(db);
        // Sorting makes the test independent of the order in which the folder is walked. Capitals
        // sort before small letters, so "News|..." comes first and "category News" stands before
        // "category default".
        stored.sort();
        // A file directly in the folder goes to "default", one in a subfolder takes that folder's
        // name as its category. The file name without ".url" becomes the description.
        QCOMPARE(stored, (QStringList{"News|http://b/|B|0", "category News", "category default",
                                      "default|http://a/|A|0"}));
        // The database exists by now, so it is the missing folder alone that makes this call fail.
        Outcome missing = Run({"import-favorites", db, work.QPath("nowhere")});
        QCOMPARE(missing.status, 1);
        QVERIFY(missing.err.rfind("zendrel-cli: ", 0) == 0);
    }

    void importTextReadsLinesAsTheClipboard()
    {
        TestSupport::WorkFolder work;
        // Four addresses parted by CRLF, LF and a lone CR, the last one without a line end.
        TestSupport::WriteAll(work.QPath("list.txt"),
                              "http://a/\r\nhttp://b/\nhttp://c/\rhttp://a/");
        const QString db = work.QPath("text.zdd");
        Outcome outcome = Run({"import-text", db, work.QPath("list.txt")});
        QCOMPARE(outcome.status, 0);
        // The count names the file the text came from.
        QCOMPARE(outcome.out,
                 "3 New links imported from " + work.QPath("list.txt").toStdString() + ".\n");
        // As on the clipboard, a lone CR ends no line.
        QCOMPARE(Stored(db), (QStringList{"default|http://a/||2", "default|http://b/||2",
                                          "default|http://c/http://a/||2", "category default"}));
        // An empty file has a message of its own, apart from that for a file whose links are all
        // known.
        TestSupport::WriteAll(work.QPath("empty.txt"), "");
        QCOMPARE(Run({"import-text", db, work.QPath("empty.txt")}).out,
                 "No data in " + work.QPath("empty.txt").toStdString() + ".\n");
        // The joined third address is recognised too, so the same file read twice gives nothing
        // new.
        QCOMPARE(Run({"import-text", db, work.QPath("list.txt")}).out,
                 "No new links found in " + work.QPath("list.txt").toStdString() + ".\n");
    }
};

// These tests open no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cliimport.moc"
