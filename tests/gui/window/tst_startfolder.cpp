/*
 * Checks where the program keeps its files, by starting main windows on temporary folders, closing
 * them and listing what was written. Startup takes the start folder and the name of a database to
 * open, empty for none, and returns a status; separate folders for options and state are set on
 * the window before that call. The options and the window state reach the disk when the window
 * closes, not at start, so the checks of those files come after close().
 */
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "gui/window/MainWindow.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

// The program started with a folder of its own (the data folder, or --dir) and, from the command
// line or the file manager, a database to open.
class TestStartFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The work folder is the current directory and `data` lies inside it, so a file saved under a
    // relative name would turn up beside `data`, where the last check would catch it.
    void theStartFolderHoldsEveryFileNotTheWorkingFolder()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        const std::string data = work.Path("data");
        QVERIFY(QDir().mkdir(work.QPath("data")));
        {
            MainWindow form;
            QVERIFY(form.Startup(data, std::string()).ok());
            QCOMPARE(form.startDir, data);
            QCOMPARE(form.document.dbPath, Paths::Join(data, "links.zdd"));
            form.show();
            QVERIFY(form.close());
        }
        // entryList sorts by name, which fixes the order expected here. links.zdd is absent:
        // nothing was changed, so closing wrote no database.
        QCOMPARE(QDir(work.QPath("data")).entryList(QDir::Files),
                 (QStringList{"wparams.dat", "zdoptions.dat"}));
        // The second line of the options file holds the full path of the default database.
        QCOMPARE(TestSupport::Lines(work.QPath("data/zdoptions.dat")).at(1),
                 Paths::Join(data, "links.zdd"));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{});
    }

    void theSettingsFilesCanLieApartFromTheData()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        const std::string data = work.Path("data");
        QVERIFY(QDir().mkpath(work.QPath("data")) && QDir().mkpath(work.QPath("config")) &&
                QDir().mkpath(work.QPath("state")));
        // Both windows start through this one function, because the two folders have to be set
        // before Startup uses them.
        const auto start = [&](MainWindow& form) {
            form.optionsDir = work.Path("config");
            form.stateDir = work.Path("state");
            return form.Startup(data, std::string()).ok();
        };
        {
            MainWindow form;
            QVERIFY(start(form));
            form.show();
            // Changed after the start, so the value the second window finds can only have come
            // through the options file.
            form.settings.ripFolder = work.Path("pages");
            QVERIFY(form.close());
        }
        QCOMPARE(QDir(work.QPath("data")).entryList(QDir::Files), QStringList{});
        QCOMPARE(QDir(work.QPath("config")).entryList(QDir::Files), QStringList{"zdoptions.dat"});
        QCOMPARE(QDir(work.QPath("state")).entryList(QDir::Files), QStringList{"wparams.dat"});
        // The database stays in the data folder, and the next start reads the options back.
        MainWindow again;
        QVERIFY(start(again));
        QCOMPARE(again.settings.defaultDbPath, Paths::Join(data, "links.zdd"));
        QCOMPARE(again.settings.ripFolder, work.Path("pages"));
    }

    // Each row names the fixture copied to elsewhere/named.zdd, the number of links expected and
    // the error that ends the start. The message for the damaged file speaks of named.zdd, the
    // name of the copy, not of the fixture.
    void aDatabaseNamedAtStartOpensWithoutBecomingTheDefault_data()
    {
        QTest::addColumn<QString>("fixture"); // empty: no such file
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("error");
        QTest::newRow("an existing database") << "example.zdd" << 1 << "";
        QTest::newRow("a missing one starts new under its name") << "" << 0 << "";
        QTest::newRow("a damaged one ends the start with its message")
            << "damaged.zdd" << 0
            << "named.zdd, line 5: expected a link's number of visits, found \"many\"";
    }
    void aDatabaseNamedAtStartOpensWithoutBecomingTheDefault()
    {
        QFETCH(QString, fixture);
        QFETCH(int, links);
        QFETCH(QString, error);
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        // The default database exists and would be opened without the name.
        TestSupport::WriteAll(work.QPath("links.zdd"),
                              TestSupport::ReadAll(TestSupport::Fixture("example.zdd")));
        const std::string named = work.Path("elsewhere/named.zdd");
        QVERIFY(QDir().mkdir(work.QPath("elsewhere")));
        if (!fixture.isEmpty())
            TestSupport::WriteAll(Paths::ToQt(named),
                                  TestSupport::ReadAll(TestSupport::Fixture(fixture)));

        MainWindow form;
        const Status status = form.Startup(Paths::CurrentDir(), named);
        // Nothing is written at start: no options file, no new database file.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"links.zdd"});
        // Starting under a missing name does not create the file; the new database exists in
        // memory only.
        QCOMPARE(QFileInfo::exists(Paths::ToQt(named)), !fixture.isEmpty());
        if (!error.isEmpty()) {
            QVERIFY(!status.ok());
            QCOMPARE(status.message(), error);
            return;
        }
        QVERIFY(status.ok());
        QCOMPARE(form.document.dbPath, named);
        QCOMPARE(form.db().links.size(), size_t(links));
        QCOMPARE(form.settings.defaultDbPath, work.Path("links.zdd"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Zendrel 5 - ") + Paths::ToQt(named));
        // Opening counts as no change, also when the name was missing and the database is new, so
        // there is nothing to save.
        QVERIFY(!form.saveButton->isEnabled());
        QVERIFY(host->boxes.empty());

        // Closing keeps the default database of the options; the one named is not it.
        form.show();
        QVERIFY(form.close());
        QCOMPARE(TestSupport::Lines(work.QPath("zdoptions.dat")).at(1), work.Path("links.zdd"));
    }
};

QTEST_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
