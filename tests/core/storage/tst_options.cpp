#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/export/Reports.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"
#include "core/storage/OptionsFile.h"

#include <QTest>

#include <algorithm>

using Lines = std::vector<std::string>;
// Makes the vector known to Qt's meta-type system, so that olderLayouts can hold whole files in a
// data column and QFETCH can read them back by type.
Q_DECLARE_METATYPE(Lines)

namespace {

// The smallest complete file of the current layout: header, database path, start tab, six columns
// of four lines each (caption, width, position, visible), view mode, Favorites folder, save
// question, sort column and sort direction. That makes 3 + 6 * 4 + 5 = 32 lines. Tests index into
// it, so line n of the file is element n - 1, and inserting a line here shifts every index they
// use.
Lines CurrentOptions()
{
    // Several values differ on purpose from the defaults, such as URL placed first with width 210
    // instead of second with 200, and the save question off. A parser that ignored those lines
    // would therefore fail the round trip.
    return {"ZENDREL OPTIONS FILE 5.0.0",
            "/data/links.zdd",
            "3",
            "URL",
            "210",
            "1",
            "1",
            "Description",
            "310",
            "2",
            "1",
            "# Visits",
            "60",
            "3",
            "1",
            "Cat 1",
            "80",
            "4",
            "1",
            "Cat 2",
            "80",
            "5",
            "1",
            "fav",
            "30",
            "6",
            "0",
            "1",
            "/home/me/Favorites",
            "0",
            "URL",
            "1"};
}

} // namespace

// QTest runs each private slot as a test, and one with a _data twin once per row of that twin.
// Every test builds its own document or Settings, so none relies on what another left behind.
class TestOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A missing options file is no error: ReadOptions succeeds and leaves a full set of defaults,
    // with the database path built from startDir.
    void noFileGivesTheDefaults()
    {
        // The work folder has to exist before CurrentDir is asked, because startDir is where the
        // document looks for its files, and the tests that write files through work expect them to
        // be found there.
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        QVERIFY(doc.ReadOptions().ok());
        QCOMPARE(doc.settings.defaultDbPath, Paths::Join(doc.startDir, "links.zdd"));
        QCOMPARE(doc.settings.startTabIndex, 1);
        QCOMPARE(doc.settings.viewModeIndex, 0);
        QCOMPARE(doc.settings.favoritesPath, std::string("C:\\Windows\\Favorites"));
        QCOMPARE(doc.settings.promptToSave, 1);
        // With no file the sort column stays empty, whereas olderLayouts expects "Description"
        // after reading an old file.
        QCOMPARE(doc.settings.sortColumn, std::string());
        QCOMPARE(doc.settings.sortDescending, 0);
        // QCOMPARE leaves the test when it fails, so the loop below cannot ask for a column that
        // is not there.
        QCOMPARE(doc.settings.columnDefs.Count(), 6);
        const char* captions[] = {"Description", "URL", "# Visits", "Cat 1", "Cat 2", "fav"};
        const int widths[] = {300, 200, 60, 80, 80, 30};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(doc.settings.columnDefs.Get(i).caption, std::string(captions[i]));
            QCOMPARE(doc.settings.columnDefs.Get(i).width, widths[i]);
            // Positions count from 1 while Get counts from 0, so the column at index 0 has
            // position 1.
            QCOMPARE(doc.settings.columnDefs.Get(i).position, i + 1);
            QVERIFY(doc.settings.columnDefs.Get(i).visible);
        }
    }

    // Reads the file, checks the parsed values, then writes them to a fresh file and compares it
    // with the input plus the lines that newer files add.
    void currentLayoutRoundTrips()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        TestSupport::WriteAll(work.QPath("zdoptions.dat"), TestSupport::CrLf(CurrentOptions()));
        QVERIFY(doc.ReadOptions().ok());
        QCOMPARE(doc.settings.defaultDbPath, std::string("/data/links.zdd"));
        QCOMPARE(doc.settings.startTabIndex, 3);
        QCOMPARE(doc.settings.columnDefs.Get(0).caption, std::string("URL"));
        QCOMPARE(doc.settings.columnDefs.Get(0).position, 1);
        // The sixth column is "fav", whose last line is "0": hidden columns stay in the list and
        // keep their index.
        QCOMPARE(doc.settings.columnDefs.Get(5).visible, false);
        QCOMPARE(doc.settings.viewModeIndex, 1);
        QCOMPARE(doc.settings.favoritesPath, std::string("/home/me/Favorites"));
        QCOMPARE(doc.settings.promptToSave, 0);
        QCOMPARE(doc.settings.sortColumn, std::string("URL"));
        QCOMPARE(doc.settings.sortDescending, 1);

        // Written back (the document's current tab is startTabIndex): the 32 lines unchanged,
        // and after them the default category's export flag and the file dialogs' folders.
        QVERIFY(std::remove(work.Path("zdoptions.dat").c_str()) == 0);
        // The input file was just removed, so whatever is read below can only come from this
        // write.
        QVERIFY(doc.WriteOptions().ok());
        Lines expected = CurrentOptions();
        expected.insert(expected.end(), {"0", "", "", ""});
        const Lines written = TestSupport::Lines(work.QPath("zdoptions.dat"));
        QCOMPARE(written, expected);
        // Comparing the lines first gives a readable failure; comparing the bytes as well pins the
        // CR LF endings, including the one after the last line.
        QCOMPARE(TestSupport::ReadAll(work.QPath("zdoptions.dat")), TestSupport::CrLf(expected));
    }

    // The save question is no general truth value: "1" turns it on, and another number such as "2"
    // counts as off without being an error.
    void saveQuestionIsOnOnlyForOne_data()
    {
        QTest::addColumn<QString>("line30");
        QTest::addColumn<int>("prompt");
        QTest::newRow("1 asks") << "1" << 1;
        QTest::newRow("0 saves unasked") << "0" << 0;
        QTest::newRow("2 saves unasked") << "2" << 0;
    }
    void saveQuestionIsOnOnlyForOne()
    {
        QFETCH(QString, line30);
        QFETCH(int, prompt);
        Lines lines = CurrentOptions();
        lines[29] = line30.toStdString();
        TestSupport::TestDocument doc;
        QVERIFY(doc.ParseOptions(lines, "zdoptions.dat").ok());
        QCOMPARE(doc.settings.promptToSave, prompt);
    }

    void olderLayouts_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("urlWidth");
        QTest::addColumn<int>("viewMode");
        QTest::addColumn<QString>("favorites");
        QTest::addColumn<int>("prompt");
        // The folder expected wherever a file has fewer than ten lines.
        const QString def = QStringLiteral("C:\\Windows\\Favorites");
        QTest::newRow("1 line") << Lines{"/db.zdd"} << true << 1 << 200 << 0 << def << 1;
        QTest::newRow("2 lines") << Lines{"/db.zdd", "4"} << true << 4 << 200 << 0 << def << 1;
        // Between two and eight lines the set of widths would be incomplete, and a partial set is
        // refused rather than filled up with defaults. For n = 5 the inner loop adds three lines
        // of "50" to the two already there.
        for (int n = 3; n <= 7; ++n) {
            Lines lines{"/db.zdd", "4"};
            for (int i = 3; i <= n; ++i)
                lines.push_back("50");
            QTest::newRow(qPrintable(QStringLiteral("%1 lines is an error").arg(n)))
                << lines << false << 0 << 0 << 0 << QString() << 0;
        }
        // The six widths follow the default column order, so 201, the second of them, belongs to
        // URL. Each width is one or two off its default, which shows that it was read.
        const Lines eight{"/db.zdd", "2", "301", "201", "61", "81", "82", "31"};
        QTest::newRow("8 lines") << eight << true << 2 << 201 << 0 << def << 1;
        Lines nine = eight;
        nine.push_back("1");
        QTest::newRow("9 lines: the view mode") << nine << true << 2 << 201 << 1 << def << 1;
        Lines ten = nine;
        ten.push_back("/favs");
        QTest::newRow("10 lines: the Favorites folder")
            << ten << true << 2 << 201 << 1 << "/favs" << 1;
        Lines eleven = eight;
        eleven.insert(eleven.end(), {"1", "/favs", "0"});
        QTest::newRow("11 lines, 0 on line 11") << eleven << true << 2 << 201 << 1 << "/favs" << 0;
        eleven[10] = "2";
        QTest::newRow("11 lines, 2 on line 11") << eleven << true << 2 << 201 << 1 << "/favs" << 0;
        eleven[10] = "1";
        // A twelfth line in the old layout is ignored, not reported.
        eleven.push_back("ignored");
        QTest::newRow("12 lines, 1 on line 11") << eleven << true << 2 << 201 << 1 << "/favs" << 1;
        QTest::newRow("word as tab index")
            << Lines{"/db.zdd", "x"} << false << 0 << 0 << 0 << QString() << 0;
        // An empty file differs from a missing one: ReadOptions accepts the absence of a file, but
        // parsing no lines at all is an error.
        QTest::newRow("empty file") << Lines{} << false << 0 << 0 << 0 << QString() << 0;
    }
    void olderLayouts()
    {
        QFETCH(Lines, lines);
        QFETCH(bool, ok);
        TestSupport::TestDocument doc;
        const Status status = doc.ParseOptions(lines, "zdoptions.dat");
        QCOMPARE(status.ok(), ok);
        // Rows that must fail carry only placeholders in the remaining columns, so the test stops
        // here before fetching them. The line number is left open because it varies between the
        // rows.
        if (!ok) {
            QVERIFY(status.message().startsWith(QStringLiteral("zdoptions.dat, line ")));
            return;
        }
        QFETCH(int, tab);
        QFETCH(int, urlWidth);
        QFETCH(int, viewMode);
        QFETCH(QString, favorites);
        QFETCH(int, prompt);
        QCOMPARE(doc.settings.defaultDbPath, std::string("/db.zdd"));
        QCOMPARE(doc.settings.startTabIndex, tab);
        QCOMPARE(doc.settings.columnDefs.Count(), 6);
        QCOMPARE(doc.settings.columnDefs.Get(1).caption, std::string("URL"));
        QCOMPARE(doc.settings.columnDefs.Get(1).width, urlWidth);
        QCOMPARE(doc.settings.viewModeIndex, viewMode);
        QCOMPARE(doc.settings.favoritesPath, favorites.toStdString());
        QCOMPARE(doc.settings.promptToSave, prompt);
        QCOMPARE(doc.settings.sortColumn, std::string("Description"));
        QCOMPARE(doc.settings.sortDescending, 0);
    }

    void defaultCategoryKeepsItsExportBox_data()
    {
        QTest::addColumn<QStringList>("line33");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("flag");
        QTest::newRow("a file of 32 lines, as older versions wrote") << QStringList{} << true << 0;
        QTest::newRow("ticked") << QStringList{"1"} << true << 1;
        QTest::newRow("not ticked") << QStringList{"0"} << true << 0;
        QTest::newRow("another number is not ticked") << QStringList{"7"} << true << 0;
        QTest::newRow("a word is an error") << QStringList{"yes"} << false << 0;
    }
    // Follows the flag all the way round: from the options file into a new database, through
    // saving and loading, into the report, and back from the category into the options lines.
    void defaultCategoryKeepsItsExportBox()
    {
        QFETCH(QStringList, line33);
        QFETCH(bool, readable);
        QFETCH(int, flag);
        TestSupport::WorkFolder work;
        Lines lines = CurrentOptions();
        for (const QString& line : line33)
            lines.push_back(line.toStdString());
        TestSupport::WriteAll(work.QPath("zdoptions.dat"), TestSupport::CrLf(lines));
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        doc.settings.defaultCategoryExport = 1; // what an earlier file left must not stay
        const Status status = doc.ReadOptions();
        QCOMPARE(status.ok(), readable);
        if (!readable) {
            QVERIFY(status.message().startsWith(QStringLiteral("zdoptions.dat, line 33:")));
            return;
        }
        // A new database and a loaded one both make the default category with the kept flag.
        doc.StartNew("new.zdd");
        QCOMPARE(doc.db().categories.at(0)->code, std::string("default"));
        QCOMPARE(doc.db().categories.at(0)->exportFlag, flag);
        // The link sits in the default category, so the report has an entry to put under that
        // heading.
        doc.db().links.push_back(
            std::make_unique<Link>("A", "http://a.com/", 0, "default", "", 0, "", ""));
        doc.dbPath = work.Path("links.zdd");
        QVERIFY(SaveDatabase(doc).ok());
        doc.ClearDatabase();
        // The database was cleared first, so the flag checked next comes from this load and the
        // options passed to it, not from the category made by StartNew.
        QCOMPARE(LoadDatabase(doc, doc.ReadOptionsFor(true)).outcome, LoadOutcome::Loaded);
        QCOMPARE(doc.db().categories.at(0)->exportFlag, flag);
        const std::vector<std::string> report = Reports::ListLines({doc.db()});
        const bool listed =
            std::find(report.begin(), report.end(), "<H3>default</H3><p>") != report.end();
        // The report shows the category's heading exactly when the flag is 1, which ties the
        // stored number to what the user gets.
        QCOMPARE(listed, flag == 1);

        // The user's change of the box is what the next options file keeps, and what the next
        // New starts with.
        doc.db().categories.at(0)->exportFlag = 1 - flag;
        QCOMPARE(doc.OptionsLines().at(32), std::to_string(1 - flag));
        doc.ClearDatabase();
        doc.StartNew("again.zdd");
        // The changed flag has to outlive ClearDatabase, which drops the category it was set on.
        QCOMPARE(doc.db().categories.at(0)->exportFlag, 1 - flag);
    }

    void theFileDialogsFoldersAreKept_data()
    {
        QTest::addColumn<QStringList>("later"); // the lines after line 32
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("a file of 32 lines") << QStringList{} << QStringList{"", "", ""};
        QTest::newRow("a file of 33 lines") << QStringList{"1"} << QStringList{"", "", ""};
        QTest::newRow("only the database's")
            << QStringList{"0", "/home/u/db"} << QStringList{"/home/u/db", "", ""};
        QTest::newRow("all three")
            << QStringList{"0", "/home/u/db", "/home/u/Downloads", "/home/u/web"}
            << QStringList{"/home/u/db", "/home/u/Downloads", "/home/u/web"};
    }
    void theFileDialogsFoldersAreKept()
    {
        QFETCH(QStringList, later);
        QFETCH(QStringList, folders);
        TestSupport::WorkFolder work;
        Lines lines = CurrentOptions();
        for (const QString& line : later)
            lines.push_back(line.toStdString());
        TestSupport::WriteAll(work.QPath("zdoptions.dat"), TestSupport::CrLf(lines));
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        // What an earlier file left must not stay.
        doc.settings.databaseFolder = doc.settings.ripFolder = doc.settings.reportFolder = "/old";
        // All three folders held "/old" before this call, so a row with missing lines passes only
        // if reading resets them.
        QVERIFY(doc.ReadOptions().ok());
        const QStringList read{QString::fromStdString(doc.settings.databaseFolder),
                               QString::fromStdString(doc.settings.ripFolder),
                               QString::fromStdString(doc.settings.reportFolder)};
        QCOMPARE(read, folders);
        // Written back in the same place, and read again alike.
        const Lines written = doc.OptionsLines();
        // 32 lines, the export flag and three folders make 36, however many of them the file read
        // had.
        QCOMPARE(int(written.size()), 36);
        QCOMPARE(QString::fromStdString(written.at(33)), folders.at(0));
        QCOMPARE(QString::fromStdString(written.at(35)), folders.at(2));
        TestSupport::TestDocument again;
        QVERIFY(again.ParseOptions(written, "zdoptions.dat").ok());
        // The middle folder is checked by reading the written lines again, the outer two by their
        // index above.
        QCOMPARE(again.settings.ripFolder, doc.settings.ripFolder);
    }

    void brokenCurrentLayout_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("bad");
        QTest::newRow("31 lines") << 31 << 0 << QString();
        QTest::newRow("only the header") << 1 << 0 << QString();
        QTest::newRow("word as width") << 32 << 5 << "wide";
        QTest::newRow("word as sort direction") << 32 << 32 << "down";
    }
    void brokenCurrentLayout()
    {
        QFETCH(int, cut);
        QFETCH(int, badLine);
        QFETCH(QString, bad);
        Lines lines = CurrentOptions();
        lines.resize(static_cast<size_t>(cut));
        if (badLine > 0)
            lines[static_cast<size_t>(badLine - 1)] = bad.toStdString();
        TestSupport::TestDocument doc;
        const Status status = doc.ParseOptions(lines, "zdoptions.dat");
        QVERIFY(!status.ok());
        const int expectedLine = badLine > 0 ? badLine : cut + 1;
        QVERIFY2(status.message().startsWith(
                     QStringLiteral("zdoptions.dat, line %1:").arg(expectedLine)),
                 qPrintable(status.message()));
    }

    // The settings added last are written as one block of seven lines, and only if at least one of
    // them differs from its default. Any single change therefore takes the file from 36 lines to
    // 43, while untouched settings leave the shorter file.
    void laterLinesFollowOnlyWhenTheyDifferFromTheDefaults_data()
    {
        QTest::addColumn<int>("fetchIcons");
        QTest::addColumn<int>("syncMinutes");
        QTest::addColumn<int>("syncAtStart");
        QTest::addColumn<bool>("statusShown");
        QTest::addColumn<int>("lines");
        QTest::newRow("defaults: nothing after the folder lines") << 1 << 0 << 0 << false << 36;
        QTest::newRow("icons off") << 0 << 0 << 0 << false << 43;
        QTest::newRow("a sync every 15 minutes") << 1 << 15 << 0 << false << 43;
        QTest::newRow("a sync at start and exit") << 1 << 0 << 1 << false << 43;
        QTest::newRow("status shown") << 1 << 0 << 0 << true << 43;
    }
    void laterLinesFollowOnlyWhenTheyDifferFromTheDefaults()
    {
        QFETCH(int, fetchIcons);
        QFETCH(int, syncMinutes);
        QFETCH(int, syncAtStart);
        QFETCH(bool, statusShown);
        QFETCH(int, lines);
        Settings settings;
        Lines file = CurrentOptions();
        file.push_back("1");
        QVERIFY(OptionsFile::Parse(file, "zdoptions.dat", settings).ok());
        QCOMPARE(settings.fetchIcons, 1); // a file without the line
        QCOMPARE(settings.columnDefs.Count(), 6);
        // Parsing gives the six columns the file names; this call adds "Status" as the seventh, at
        // index 6. It has to come before the lookup below.
        settings.AddLaterColumns();
        settings.fetchIcons = fetchIcons;
        settings.syncMinutes = syncMinutes;
        settings.syncAtStartAndExit = syncAtStart;
        const int status = settings.columnDefs.IndexOfCaption("Status");
        QCOMPARE(status, 6);
        settings.columnDefs.Get(status).visible = statusShown;
        const Lines written = OptionsFile::Lines(settings, 3, 1, 1);
        QCOMPARE(int(written.size()), lines);
        // The 33 lines parsed must open the written file unchanged. The size is compared first
        // because std::equal takes no end for the second range and would read past a shorter one.
        QVERIFY(std::equal(file.begin(), file.end(), written.begin()));

        Settings again;
        QVERIFY(OptionsFile::Parse(written, "zdoptions.dat", again).ok());
        // Called again after reading, as for any file. The count of 7 below shows that the column
        // is present once, whether the file was the short form or the long one.
        again.AddLaterColumns();
        QCOMPARE(again.fetchIcons, fetchIcons);
        QCOMPARE(again.syncMinutes, syncMinutes);
        QCOMPARE(again.syncAtStartAndExit, syncAtStart);
        QCOMPARE(again.columnDefs.Count(), 7);
        QCOMPARE(again.columnDefs.Get(6).caption, std::string("Status"));
        QCOMPARE(again.columnDefs.Get(6).visible, statusShown);
        QCOMPARE(again.columnDefs.Get(6).position, 7);
    }

    // The window file is four lines: x, y, width and height. A missing file is accepted and leaves
    // an empty rectangle, but a file that is too short is an error.
    void windowParamsRoundTripAndNeedFourLines()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        doc.startDir = Paths::CurrentDir();
        QVERIFY(doc.ReadWindowParams().ok()); // no file: nothing happens
        QCOMPARE(doc.WindowRect(), QRect());
        TestSupport::WriteAll(work.QPath("wparams.dat"), "10\r\n20\r\n800\r\n600\r\n");
        QVERIFY(doc.ReadWindowParams().ok());
        QCOMPARE(doc.WindowRect(), QRect(10, 20, 800, 600));
        // A negative x must survive, since a window can start left of the screen's origin. The
        // write also replaces the earlier file as a whole, as the exact comparison of its bytes
        // shows.
        doc.SetWindowRect(QRect(-5, 7, 640, 480));
        QVERIFY(doc.WriteWindowParams().ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("wparams.dat")),
                 std::string("-5\r\n7\r\n640\r\n480\r\n"));

        TestSupport::WriteAll(work.QPath("wparams.dat"), "10\r\n20\r\n800\r\n");
        const Status status = doc.ReadWindowParams();
        QVERIFY(!status.ok());
        QVERIFY(status.message().startsWith(QStringLiteral("wparams.dat, line 4:")));
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
