/*
 * Tests the database commands of the command line program: list, convert, import and import-text.
 * The usual course is to write files into a fresh work folder, run a command, and compare exit
 * status, output and the files left behind. One test calls ApplyScope directly, and one starts the
 * real program through a shell to pass it raw bytes. ListDatabase and the row constants describe
 * the same four links and must change together. Relative file names count on the work folder being
 * the current directory.
 */
#include "cli/Cli.h"
#include "cli/CliDatabase.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <set>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using Lines = std::vector<std::string>;

namespace {

using Run = TestSupport::CliOutcome;
using TestSupport::RunCli;

// Four links in two categories and a view of the often visited ones.
Lines ListDatabase()
{
    // The counts must agree with what follows them: 4 stands before the links, 2 before the
    // categories, 1 before the views. A link takes nine lines; Alpha takes ten, because its ninth
    // is 1 and the note follows. Delta's sixth line is empty where the others have 0 or 1, and its
    // row is still expected to show 0. A category takes four lines.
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
    // The columns are joined by tabs and end in a bare line feed, unlike the database files, which
    // the tests pass through CrLf.
    return std::string(description) + '\t' + url + '\t' + visits + '\t' + cat1 + '\t' + cat2 +
           '\t' + fav + '\n';
}

const std::string kBeta = Row("beta", "http://b/", "10", "work", "", "0");
const std::string kAlpha = Row("Alpha", "http://a/", "2", "home", "work", "1");
// The \xe9 stays a single Windows-1252 byte in the output; it is not turned into UTF-8.
const std::string kCafe = Row("caf\xe9 news", "http://c/", "30", "home", "", "0");
const std::string kDelta = Row("Delta", "http://news.example/", "5", "", "", "0");

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name, which then runs once for each row.
class TestCliDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPrintsTheRowsOfItsScope_data()
    {
        QTest::addColumn<QStringList>("options");
        // A std::string, not a QString, so that the output is compared as bytes without decoding.
        QTest::addColumn<std::string>("expected");
        QTest::newRow("all links in file order")
            << QStringList{} << kBeta + kAlpha + kCafe + kDelta;
        // Capitals come before small letters in byte order: Alpha, Delta, beta, then the caf\xe9
        // row.
        QTest::newRow("sorted by description, bytes compared")
            << QStringList{"--sort", "Description"} << kAlpha + kDelta + kBeta + kCafe;
        // Visits compare as numbers: 30, 10, 5, 2. Compared as text, they would come out as 5, 30,
        // 2, 10.
        QTest::newRow("sorted by visits, descending")
            << QStringList{"--sort", "# Visits", "--descending"} << kCafe + kBeta + kDelta + kAlpha;
        // beta has the category in its first slot and Alpha in its second; file order is kept.
        QTest::newRow("category in either slot")
            << QStringList{"--category", "work"} << kBeta + kAlpha;
        // An unknown category gives an empty list and status 0, while an unknown view is an error
        // in the table further down.
        QTest::newRow("category taken as given, none match")
            << QStringList{"--category", "nowhere"} << std::string();
        // The rule asks for more than 4 visits, so 10, 30 and 5 pass and Alpha's 2 does not.
        // Sorted by URL, b comes before c and c before news.
        QTest::newRow("view by its rules")
            << QStringList{"--view", "Often", "--sort", "URL"} << kBeta + kCafe + kDelta;
        // The file holds no view of this name; Alpha is picked as the one link with its favorite
        // flag set.
        QTest::newRow("built-in favorites view") << QStringList{"--view", "My Favorites"} << kAlpha;
        // The typed capital É has to meet the byte \xe9 in the file, so ignoring case must reach
        // beyond ASCII.
        QTest::newRow("search ignores case, matches Windows-1252 text")
            << QStringList{"--search", QStringLiteral("CAFÉ")} << kCafe;
        // The first link matches by its description, Delta only by its URL.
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
        // Standard error is compared before the status, so a failing run shows its message and not
        // just a number.
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, expected);
        // Listing must not write: the database keeps its bytes, and the next check finds no other
        // file beside it.
        QCOMPARE(TestSupport::ReadAll(work.QPath("db.zdd")), bytes);
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"db.zdd"});
    }

    void listMatchesATypedNameWithAWindows1252Code()
    {
        TestSupport::WorkFolder work;
        // One link, one category and one view without rules, which therefore lets the link
        // through. Both names hold the byte \xe9, while the options below are given as Unicode
        // text.
        TestSupport::WriteAll(
            work.QPath("db.zdd"),
            TestSupport::CrLf({"ZENDREL DATABASE 5.0.0", "1", "d", "u", "0", "caf\xe9", "", "0", "",
                               "", "0", "1", "caf\xe9", "", "2", "1", "1", "V\xe9", "0"}));
        // Unless the typed é is matched to the file's one-byte form, no row would be printed.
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
        // A conversion written to disk leaves a backup of this name, so its absence shows that
        // none took place there.
        QVERIFY(!QFile::exists(work.QPath("zendrel4X_Backup.zdd")));
    }

    void errorsExitWithOneAndLeaveTheFile_data()
    {
        // The rows name files relative to the work folder. The test puts damaged.zdd,
        // damaged.zdd.ok and short.zdd there; none.zdd is left out on purpose.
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
        // Despite its name, damaged.zdd.ok holds the well-formed list database, so only the view
        // can be at fault.
        QTest::newRow("list, view not active")
            << QStringList{"list", "damaged.zdd.ok", "--view", "Gone"}
            << "zendrel-cli: no active view is named \"Gone\"\n";
        QTest::newRow("convert, old file cut short")
            << QStringList{"convert", "short.zdd"}
            << "zendrel-cli: short.zdd, line 3: expected a link's URL, found the end of the file\n";
        // A device like this one never reaches an end, so it has to be refused before any attempt
        // to read it whole.
        QTest::newRow("list, a device")
            << QStringList{"list", "/dev/zero"}
            << "zendrel-cli: Cannot read /dev/zero: not a regular file\n";
        // 250 bytes: room for the database's own name, none for the temporary file beside its
        // backup. Refused when it is made, not at its second save.
        const QString longName = QString(246, QLatin1Char('n')) + QStringLiteral(".zdd");
        // The 246 letters and .zdd make 250 bytes, and .bak brings that to 254, just within the
        // usual limit of 255; a longer temporary name no longer fits.
        QTest::newRow("import-text, a new name too long for its backup")
            << QStringList{"import-text", longName, "damaged.zdd.ok"}
            << "zendrel-cli: Cannot write " + longName + ".bak: File name too long\n";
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
        // Convert rewrites files in place, so a parse error must be found before anything is
        // written.
        QCOMPARE(TestSupport::ReadAll(work.QPath("damaged.zdd")), damaged);
        // Asking for a missing file must not create it.
        QVERIFY(!QFile::exists(work.QPath("none.zdd")));
        // Nothing is created but the conversion's backup of an old file.
        QStringList files = QDir(work.path()).entryList(QDir::Files | QDir::System);
        // Does nothing when the name is not in the list, so one comparison serves the rows with a
        // backup and those without.
        files.removeOne(QStringLiteral("zendrel4X_Backup.zdd"));
        QCOMPARE(files, (QStringList{"damaged.zdd", "damaged.zdd.ok", "short.zdd"}));
    }

    // A view deleted in the open database is no view of a scope, even one of its name.
    void viewScopeTakesOnlyActiveViews()
    {
        Document doc;
        doc.db().AddBuiltInViews();
        for (const char* name : {"Gone", "Kept"})
            doc.db().views.push_back(std::make_unique<View>(name));
        // The two views were just appended, so the last but one is Gone, however many built-in
        // views come before them.
        doc.db().views[doc.db().views.size() - 2]->active = false;
        ListScope scope;
        std::ostringstream err;
        QVERIFY(CliDatabase::ApplyScope(doc, QStringLiteral("--view"), QStringLiteral("Kept"),
                                        scope, err));
        QVERIFY(scope.viewsMode);
        QCOMPARE(scope.tab, std::string("Kept"));
        QVERIFY(!CliDatabase::ApplyScope(doc, QStringLiteral("--view"), QStringLiteral("Gone"),
                                         scope, err));
        // Both calls share the stream, so this also shows that the accepted view wrote no message.
        QCOMPARE(err.str(), std::string("zendrel-cli: no active view is named \"Gone\"\n"));
    }

    void importOnAFullDiskSaysWhyAndLeavesNothing()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("page.html"),
                              "<DT><A HREF=\"http://new.example/\">New</A>\r\n");
        TestSupport::SmallDisk disk(QStringLiteral("full"), 64);
        if (!disk.Mounted())
            QSKIP("only root mounts a small disk");
        // One page left: room for the lock file, none for the database.
        TestSupport::WriteAll(work.QPath("full/spare"), std::string(4096, 's'));
        // The order matters: the spare file takes its 4096 bytes first, the filler uses up the
        // rest, and removing the spare then frees just that one page.
        disk.Fill(QStringLiteral("filler"));
        QVERIFY(QFile::remove(work.QPath("full/spare")));
        const Run run = RunCli({"import", "full/db.zdd", "page.html"});
        QCOMPARE(run.err, std::string("zendrel-cli: Cannot write full/db.zdd: No space left on "
                                      "device\n"));
        QCOMPARE(run.status, 1);
        // Neither a partly written database nor a lock or temporary file may stay behind.
        QCOMPARE(QDir(work.QPath("full")).entryList(QDir::Files | QDir::System),
                 QStringList{"filler"});
    }

    void namesThatAreNotUtf8NameTheirOwnFiles()
    {
        TestSupport::WorkFolder work;
        // Qt cannot remove a name that is not UTF-8: the files go by their bytes, before the
        // folder does.
        struct RemoveByBytes
        {
            // Declared after the work folder, so it is destroyed first, while the folder still
            // exists. Being a destructor, it also runs when a failed check leaves the test early.
            std::string folder;
            ~RemoveByBytes()
            {
                if (DIR* open = ::opendir(folder.c_str())) {
                    while (const dirent* entry = ::readdir(open)) {
                        const std::string_view name = entry->d_name;
                        if (name != "." && name != "..")
                            (void)::unlink((folder + '/' + entry->d_name).c_str());
                    }
                    ::closedir(open);
                }
            }
        } removeByBytes{work.path().toStdString()};
        // Names written by another system: Windows-1252 bytes, as they stand on the disk.
        const auto writeRaw = [](const std::string& name, const std::string& bytes) {
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
            ::close(fd);
        };
        // The byte \xe9 on its own is not valid UTF-8, which is what makes this name a hard case.
        writeRaw("old\xe9.zdd", TestSupport::CrLf(ListDatabase()));
        writeRaw("page.html", "<DT><A HREF=\"http://new.example/\">New</A>\r\n");
        // The shell passes the bytes as they are; a QProcess argument would be UTF-8.
        const auto run = [&](const QString& arguments) {
            QProcess cli;
            cli.setWorkingDirectory(work.path());
            // The shell puts the argument after the script into $0, so the program's path needs no
            // quoting within the script. With exec the program takes the shell's place, and the
            // exit code is its own.
            cli.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + arguments,
                       QStringLiteral(ZENDREL_CLI_PROGRAM)});
            cli.waitForFinished(30000);
            // Error output is appended to the normal output, so a failed check can show the
            // message, and an exact comparison also proves that no error was printed.
            return std::make_pair(cli.exitCode(),
                                  cli.readAllStandardOutput() + cli.readAllStandardError());
        };
        // printf reads \351 as octal: 3 * 64 + 5 * 8 + 1 is 233, the byte 0xE9.
        auto [status, output] = run(QStringLiteral("list \"$(printf 'old\\351.zdd')\""));
        QVERIFY2(status == 0, output.constData());
        QVERIFY(output.contains("http://a/"));
        std::tie(status, output) =
            run(QStringLiteral("import \"$(printf 'caf\\351.zdd')\" page.html"));
        QVERIFY2(status == 0, output.constData());
        QCOMPARE(output, QByteArray("1 New link imported from 1 HTML file.\n"));
        std::set<std::string> names;
        // Read with readdir to get the names as bytes, without the decoding a QDir listing would
        // do.
        DIR* folder = ::opendir(".");
        QVERIFY(folder);
        while (const dirent* entry = ::readdir(folder)) {
            // Leaves out the entries for the folder itself and its parent, along with hidden
            // files.
            if (entry->d_name[0] != '.')
                names.insert(entry->d_name);
        }
        ::closedir(folder);
        // A name turned into UTF-8 on its way would show up here as caf\xc3\xa9.zdd.
        QCOMPARE(names, (std::set<std::string>{"caf\xe9.zdd", "old\xe9.zdd", "page.html"}));
        std::string stored;
        // The byte name passes through a QString here, so this also checks that it comes out of
        // Paths::ToQt and LineFile as the same file.
        QVERIFY(LineFile::ReadBytes(Paths::ToQt("caf\xe9.zdd"), stored).ok());
        QVERIFY(stored.find("http://new.example/") != std::string::npos);

        // A FILE of such a name is the file it names, for a rip of pages and one of text.
        writeRaw("caf\xe9.html", "<DT><A HREF=\"http://cafe.example/\">Caf\xe9</A>\r\n");
        std::tie(status, output) = run(
            QStringLiteral("import \"$(printf 'old\\351.zdd')\" \"$(printf 'caf\\351.html')\""));
        QVERIFY2(status == 0, output.constData());
        QCOMPARE(output, QByteArray("1 New link imported from 1 HTML file.\n"));
        writeRaw("caf\xe9.txt", "<A HREF=\"http://text.example/\">Text</A>\n");
        std::tie(status, output) = run(QStringLiteral(
            "import-text \"$(printf 'old\\351.zdd')\" \"$(printf 'caf\\351.txt')\""));
        QVERIFY2(status == 0, output.constData());
        // Both imports added to the same database, so one read is enough to look for the links of
        // both.
        QVERIFY(LineFile::ReadBytes(Paths::ToQt("old\xe9.zdd"), stored).ok());
        QVERIFY(stored.find("http://cafe.example/") != std::string::npos);
        QVERIFY(stored.find("http://text.example/") != std::string::npos);
    }

    void wrongArgumentsPrintTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("list without DB") << QStringList{"list"};
        // Either scope would do alone; it is the pair that is refused.
        QTest::newRow("two scopes")
            << QStringList{"list", "db.zdd", "--category", "a", "--search", "b"};
        QTest::newRow("scope without value") << QStringList{"list", "db.zdd", "--view"};
        QTest::newRow("descending without sort") << QStringList{"list", "db.zdd", "--descending"};
        // Notes is no column to sort by, and it is refused as misuse rather than ignored.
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
        // The file exists and is well formed, so the rows that name it can fail only because of
        // their arguments.
        TestSupport::WriteAll(work.QPath("db.zdd"), TestSupport::CrLf(ListDatabase()));
        const Run run = RunCli(arguments);
        // Status 2 sets misuse apart from a command that failed, which gives 1. The usage goes to
        // standard error and is searched for, not compared whole, so other text may stand beside
        // it.
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.find(Cli::Usage()) != std::string::npos);
        QCOMPARE(run.out, std::string());
    }

    void convertWritesTheCurrentLayoutAndKeepsABackup()
    {
        TestSupport::WorkFolder work;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        // The database gets a folder of its own to show where the backup goes: it is looked for in
        // the work folder, not beside the database.
        QDir().mkdir(work.QPath("data"));
        TestSupport::WriteAll(work.QPath("data/old.zdd"), old);
        Run run = RunCli({"convert", work.QPath("data/old.zdd")});
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
        const Lines converted = TestSupport::Lines(work.QPath("data/old.zdd"));
        // The expected file has 2 links of nine lines, 3 categories of four, and 1 view with a
        // single rule. The \xe9 in the second description must come through as the same byte.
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
        // The backup still holds the old layout, so converting a current file has not overwritten
        // it.
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCliDatabase)
#include "tst_cli_database.moc"
