/*
 * Runs the import-browser command against made-up browser profiles and checks its exit status, its
 * output and the links that land in the database. The tests with profiles lay out a home folder
 * with BrowserHome::Write, hold a BrowserHome::Scope on it while RunCli runs, and then read the
 * result back through Stored. The data methods cannot know the temporary paths, so their rows
 * carry markers such as "@home", which the test bodies replace before the call. The last test
 * sends imported links out through an XBEL file and back into a second database.
 */
#include "common/BrowserHome.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using TestSupport::RunCli;

// Loads the database into a fresh LinkDatabase and gives one "category|url" row per link, in
// stored order. The callers compare whole lists, so a changed order fails a test just as a missing
// link does.
QStringList Stored(const QString& db)
{
    LinkDatabase fresh;
    const auto result = ReadDatabaseFile(Paths::FromQt(db), fresh, {});
    // A failed load becomes a row that matches none of the expected lists, so the comparison fails
    // and shows the reason.
    if (result.outcome != LoadOutcome::Loaded)
        return {QStringLiteral("not loaded")};
    QStringList rows;
    for (const auto& link : fresh.links)
        rows << QString::fromStdString(link->category1 + "|" + link->url.str());
    return rows;
}

} // namespace

// Qt Test runs the private slots one by one and feeds a slot from the "_data" method of the same
// name. The slots make their own WorkFolder, so no test depends on files another one left.
class TestCliBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPrintsBrowserNameAndPath()
    {
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        // The scope needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before RunCli runs.
        BrowserHome::Scope scope(home);
        const auto outcome = RunCli({"import-browser", "--list"});
        QCOMPARE(outcome.status, 0);
        // The whole output is compared, so the tabs, the order (Firefox before Chrome) and the
        // final newline are all part of the format. The paths are expected with the platform's own
        // separators.
        QCOMPARE(QString::fromStdString(outcome.out),
                 "firefox\tdefault-release\t" +
                     QDir::toNativeSeparators(BrowserHome::FirefoxProfile(home)) +
                     "\nchrome\tPerson 1\t" +
                     QDir::toNativeSeparators(BrowserHome::ChromeProfile(home)) + "\n");
        QVERIFY(outcome.err.empty());
    }

    // Every profile, those of one browser, or one folder; the same message as the window's.
    void importTakesTheProfilesAsked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("links");
        // The rows the Firefox profile gives, in stored order.
        const QStringList firefox = {"default|https://zendrel.example.org/",
                                     "News|https://news.example/", "News|https://weather.example/"};
        // Firefox gives 3 links and Chrome 2, yet 4 are new: both know weather.example, which is
        // stored once, under Firefox's "News". Chrome then adds doc.qt.io only.
        QTest::newRow("every profile")
            << QStringList{} << "4 New links imported from 2 browser profiles."
            << firefox + QStringList{"Bookmarks bar|https://doc.qt.io/"};
        // With Chrome alone weather.example is new, so it counts here and sits under "default".
        QTest::newRow("one browser")
            << QStringList{"--browser", "chrome"} << "2 New links imported from 1 browser profile."
            << QStringList{"Bookmarks bar|https://doc.qt.io/", "default|https://weather.example/"};
        // "@firefox" and "@lone" stand for folders that exist only once the test body has made
        // them.
        QTest::newRow("one profile folder")
            << QStringList{"--profile", "@firefox"}
            << "3 New links imported from 1 browser profile." << firefox;
        QTest::newRow("a Firefox folder that no profiles.ini names")
            << QStringList{"--profile", "@lone"} << "3 New links imported from 1 browser profile."
            << firefox;
    }

    void importTakesTheProfilesAsked()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QFETCH(QStringList, links);
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        BrowserHome::Scope scope(home);
        // Replaces the marker inside whichever strings hold it; rows without a marker pass through
        // unchanged.
        options.replaceInStrings(QStringLiteral("@firefox"), BrowserHome::FirefoxProfile(home));
        const QString lone = work.QPath(QStringLiteral("copied profile"));
        // QFile::copy does not create folders, so the target folder has to exist first. It lies
        // beside the home folder, not in it, and receives places.sqlite alone.
        QVERIFY(QDir().mkpath(lone));
        QVERIFY(QFile::copy(BrowserHome::FirefoxProfile(home) + QStringLiteral("/places.sqlite"),
                            lone + QStringLiteral("/places.sqlite")));
        options.replaceInStrings(QStringLiteral("@lone"), lone);
        const QString db = work.QPath(QStringLiteral("links.zdd"));
        // The database does not exist yet at this point; the first run has to create it.
        const auto outcome = RunCli(QStringList{"import-browser", db} + options);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(QString::fromStdString(outcome.out), message + "\n");
        QCOMPARE(Stored(db), links);
        // Again: every link is known now.
        QCOMPARE(RunCli(QStringList{"import-browser", db} + options).out,
                 std::string("No new links found.\n"));
    }

    // Status 1 stands for a command that was understood but could not be done, status 2 for
    // arguments that are refused with the usage. The error column holds only the start of the
    // expected text.
    void failuresAreErrorsAndLeaveTheDatabase_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("no profile of that browser") << QStringList{"--browser", "vivaldi"} << 1
                                                    << "zendrel-cli: No Vivaldi profile found.\n";
        QTest::newRow("a folder without bookmarks")
            << QStringList{"--profile", "@home"} << 1
            << "zendrel-cli: @home: no places.sqlite or Bookmarks file in this folder\n";
        // The expected text stops after the path, so the wording of the reason that follows is
        // left open.
        QTest::newRow("the one profile damaged")
            << QStringList{"--browser", "firefox"} << 1 << "zendrel-cli: @places: ";
        QTest::newRow("a browser of no known name")
            << QStringList{"--browser", "netscape"} << 2 << "usage:";
        QTest::newRow("browser and profile both")
            << QStringList{"--browser", "firefox", "--profile", "@home"} << 2 << "usage:";
        QTest::newRow("browser twice")
            << QStringList{"--browser", "firefox", "--browser", "chrome"} << 2 << "usage:";
        QTest::newRow("a list with more") << QStringList{"--list", "extra"} << 2 << "usage:";
    }

    void failuresAreErrorsAndLeaveTheDatabase()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, error);
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        const QString places = BrowserHome::FirefoxProfile(home) + QStringLiteral("/places.sqlite");
        // Puts plain text in the place of the Firefox database. This must come after Write, which
        // lays out the profile. It happens for every row, though only the row of the damaged
        // profile expects an error about it.
        TestSupport::WriteAll(places, "SQLite format 3, or so it says");
        BrowserHome::Scope scope(home);
        options.replaceInStrings(QStringLiteral("@home"), home);
        // The option gets the path with Qt's slashes while the message is expected with native
        // ones; on Windows the two differ.
        error.replace(QStringLiteral("@home"), QDir::toNativeSeparators(home));
        error.replace(QStringLiteral("@places"), QDir::toNativeSeparators(places));
        const QString db = work.QPath(QStringLiteral("links.zdd"));
        // --list stands alone, in the place of DB.
        const auto outcome = RunCli(
            QStringList{"import-browser"} +
            (options.value(0) == QLatin1String("--list") ? options : QStringList{db} + options));
        QCOMPARE(outcome.status, status);
        // Compares the start only, since the usage and the reason for a damaged file go on after
        // it. On a failure the full error text is shown.
        QVERIFY2(QString::fromStdString(outcome.err).startsWith(error), outcome.err.c_str());
        QVERIFY(outcome.out.empty());
        // No row may leave a new database behind, not even one whose browser was found but could
        // not be read.
        QVERIFY(!QFile::exists(db));
    }

    void noProfileAtAllIsAnError()
    {
        TestSupport::WorkFolder work;
        // The folder is named but not created here, so there is no profile to find.
        BrowserHome::Scope scope(work.QPath(QStringLiteral("nobody")));
        // Listing and importing have to fail alike: the same status and the same message.
        for (const QStringList& arguments :
             {QStringList{"import-browser", "--list"},
              QStringList{"import-browser", work.QPath(QStringLiteral("links.zdd"))}}) {
            const auto outcome = RunCli(arguments);
            QCOMPARE(outcome.status, 1);
            QCOMPARE(outcome.err, std::string("zendrel-cli: No browser profile found.\n"));
        }
        QVERIFY(!QFile::exists(work.QPath(QStringLiteral("links.zdd"))));
    }

    void exportWritesXbelThatReadsBack()
    {
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        BrowserHome::Write(home);
        BrowserHome::Scope scope(home);
        const QString db = work.QPath(QStringLiteral("links.zdd"));
        // Stores 3 links, two under "News" and one under "default".
        QCOMPARE(RunCli({"import-browser", db, "--browser", "firefox"}).status, 0);
        const QString xbel = work.QPath(QStringLiteral("out.xbel"));
        // The default category is not exported until its box is ticked, as in every report.
        QCOMPARE(RunCli({"export", db, "xbel", xbel}).status, 0);
        // A second database, since the first already knows these links and would report none as
        // new.
        const QString back = work.QPath(QStringLiteral("back.zdd"));
        const auto outcome = RunCli({"import", back, xbel});
        // 2 of the 3 links come back: the one under "default" was left out of the export.
        QCOMPARE(outcome.out, std::string("2 New links imported from 1 HTML file.\n"));
        QCOMPARE(Stored(back),
                 (QStringList{"News|https://news.example/", "News|https://weather.example/"}));
    }
};

// The guiless main sets up a QCoreApplication, so no display is needed. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestCliBrowser)
#include "tst_clibrowser.moc"
