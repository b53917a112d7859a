/*
 * These tests cover where the program keeps its files. DataFolder::Choose picks the folders from
 * the --dir option, the program's folder and the working folder; Prepare then makes the data
 * folder and fills it from the shared one; PlaceSettingsFiles moves the settings files out of it.
 * Trees builds an installed and a build layout in a temporary folder for each test. The XDG
 * variables point into another temporary folder for the whole run, so a test that changes them has
 * to put them back before it can fail.
 */
#include "common/TestSupport.h"
#include "core/platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// An installed tree (PREFIX/bin beside PREFIX/share/zendrel with the help page) and a build tree
// (the program in build/src, nothing shared) side by side.
class Trees
{
public:
    Trees()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("prefix/bin"));
        // ZENDREL_SHARE_FROM_BIN is a path relative to bin, so it is joined and then cleaned of
        // ".." parts; the tests compare this text with choice.share as it stands.
        share = QDir::cleanPath(
            root.filePath(QStringLiteral("prefix/bin/") + QStringLiteral(ZENDREL_SHARE_FROM_BIN)));
        QDir().mkpath(share);
        // Help.html is what makes the tree count as installed. Its "help 2" stands for the newer
        // page in the test that puts an older "help 1" in the data folder.
        TestSupport::WriteAll(share + QStringLiteral("/Help.html"), "<html>help 2</html>");
        TestSupport::WriteAll(share + QStringLiteral("/zendrel_back.jpg"), "back");
        TestSupport::WriteAll(share + QStringLiteral("/up.jpg"), "up");
        root.mkpath(QStringLiteral("build/src"));
        // A share folder without the help page is not an installation.
        root.mkpath(QStringLiteral("bare/bin"));
        QDir().mkpath(QDir::cleanPath(
            root.filePath(QStringLiteral("bare/bin/") + QStringLiteral(ZENDREL_SHARE_FROM_BIN))));
        root.mkpath(QStringLiteral("work"));
    }
    // The path need not exist; some tests use it for folders that are still to be made.
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Removed with the object, along with all that a test wrote below it.
    QTemporaryDir dir;
    QString share;
};

class TestDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(xdg.isValid());
        // Set before the first test calls DataFolder, as the variables hold for the whole process.
        // Without them the tests would get the folders of the user who runs them.
        qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (xdg.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", (xdg.path() + QStringLiteral("/state")).toLocal8Bit());
    }

    void chooseTakesTheUserFolderOnlyWhenInstalled_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("dirOption");
        QTest::addColumn<QString>("folder"); // "<data>" for the user's data folder
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << "prefix/bin"
                                   << ""
                                   << "<data>" << true;
        // The option is taken relative to the working folder given to Choose, and the path is
        // cleaned: work/mine/../chosen becomes work/chosen.
        QTest::newRow("installed, --dir relative to the working folder") << "prefix/bin"
                                                                         << "mine/../chosen"
                                                                         << "work/chosen" << true;
        QTest::newRow("build tree keeps the working folder") << "build/src"
                                                             << ""
                                                             << "work" << false;
        QTest::newRow("build tree, --dir") << "build/src"
                                           << "chosen"
                                           << "work/chosen" << false;
        QTest::newRow("share folder without the help page") << "bare/bin"
                                                            << ""
                                                            << "work" << false;
    }
    void chooseTakesTheUserFolderOnlyWhenInstalled()
    {
        QFETCH(QString, program);
        QFETCH(QString, dirOption);
        QFETCH(QString, folder);
        QFETCH(bool, installed);
        Trees trees;
        const DataFolder::Choice choice =
            DataFolder::Choose(dirOption, trees.Path(program), trees.Path(QStringLiteral("work")));
        // The Trees folder is new for each row, so the rows name places inside it and the marker
        // is turned into the XDG folder here.
        const QString expected = folder == QLatin1String("<data>")
                                     ? xdg.path() + QStringLiteral("/zendrel")
                                     : trees.Path(folder);
        QCOMPARE(choice.folder, expected);
        // --dir changes the data folder only; the shared folder is still found when the program is
        // installed, and is empty otherwise.
        QCOMPARE(choice.share, installed ? trees.share : QString());
    }

    void userFolderFollowsXdgDataHomeElseTheHome()
    {
        QCOMPARE(DataFolder::UserFolder(), xdg.path() + QStringLiteral("/zendrel"));
        const QByteArray home = qgetenv("HOME");
        QTemporaryDir otherHome;
        qunsetenv("XDG_DATA_HOME");
        qputenv("HOME", otherHome.path().toLocal8Bit());
        const QString fallback = DataFolder::UserFolder();
        // Both variables are put back before the comparison, because a failing QCOMPARE leaves the
        // function at once and later tests would run with the wrong home.
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        QCOMPARE(fallback, otherHome.path() + QStringLiteral("/.local/share/zendrel"));
    }

    void prepareMakesTheFolderAndCopiesTheSharedFiles()
    {
        Trees trees;
        // Two levels are missing here. The two settings folders are left out and so stay empty.
        const DataFolder::Choice choice{trees.Path(QStringLiteral("new/nested")), trees.share};
        QVERIFY(DataFolder::Prepare(choice).ok());
        for (const QString& name : DataFolder::SharedFiles())
            QCOMPARE(TestSupport::ReadAll(choice.folder + '/' + name),
                     TestSupport::ReadAll(trees.share + '/' + name));
    }

    void prepareRenewsTheHelpPageButKeepsTheUsersPictures()
    {
        Trees trees;
        const QString folder = trees.Path(QStringLiteral("work"));
        TestSupport::WriteAll(folder + QStringLiteral("/Help.html"), "<html>help 1</html>");
        TestSupport::WriteAll(folder + QStringLiteral("/up.jpg"), "my own picture");
        // The three files cover the cases: Help.html is there and gets replaced, up.jpg is there
        // and is kept, zendrel_back.jpg is missing and gets copied.
        QVERIFY(DataFolder::Prepare({folder, trees.share}).ok());
        QCOMPARE(TestSupport::ReadAll(folder + QStringLiteral("/Help.html")),
                 std::string("<html>help 2</html>"));
        QCOMPARE(TestSupport::ReadAll(folder + QStringLiteral("/up.jpg")),
                 std::string("my own picture"));
        QCOMPARE(TestSupport::ReadAll(folder + QStringLiteral("/zendrel_back.jpg")),
                 std::string("back"));
    }

    void prepareInABuildTreeCopiesNothing()
    {
        Trees trees;
        const QString folder = trees.Path(QStringLiteral("work/fresh"));
        // An empty share folder means there is nothing to copy from, yet the data folder is still
        // made.
        QVERIFY(DataFolder::Prepare({folder, QString()}).ok());
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(folder).isEmpty());
    }

    void prepareFailsWhereTheFolderCannotBe()
    {
        Trees trees;
        const QString file = trees.Path(QStringLiteral("work/plain"));
        // A plain file already has the name, so no folder can be made there.
        TestSupport::WriteAll(file, "x");
        const Status status = DataFolder::Prepare({file, trees.share});
        QVERIFY(!status.ok());
        QCOMPARE(
            status.message(),
            QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(file)));
    }

    void theSettingsFilesGoWhereTheDesktopKeepsThemOnlyWhenInstalled_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("dirOption");
        QTest::addColumn<bool>("apart");
        QTest::newRow("installed") << "prefix/bin"
                                   << "" << true;
        QTest::newRow("installed, --dir") << "prefix/bin"
                                          << "chosen" << false;
        QTest::newRow("build tree") << "build/src"
                                    << "" << false;
    }
    void theSettingsFilesGoWhereTheDesktopKeepsThemOnlyWhenInstalled()
    {
        QFETCH(QString, program);
        QFETCH(QString, dirOption);
        QFETCH(bool, apart);
        Trees trees;
        const DataFolder::Choice choice =
            DataFolder::Choose(dirOption, trees.Path(program), trees.Path(QStringLiteral("work")));
        // Empty folders mean that the settings stay in the data folder. A folder chosen with --dir
        // keeps them too, even for an installed program.
        QCOMPARE(choice.optionsFolder,
                 apart ? xdg.path() + QStringLiteral("/config/zendrel") : QString());
        QCOMPARE(choice.stateFolder,
                 apart ? xdg.path() + QStringLiteral("/state/zendrel") : QString());
    }

    void theStateFolderFollowsXdgStateHomeElseTheHome()
    {
        const QByteArray home = qgetenv("HOME");
        // The state variable was set by initTestCase, so its value is saved here and not just
        // removed afterwards.
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        QTemporaryDir otherHome;
        qputenv("HOME", otherHome.path().toLocal8Bit());
        qunsetenv("XDG_STATE_HOME");
        const QString unset = DataFolder::UserStateFolder();
        qputenv("XDG_STATE_HOME", "relative/state"); // not absolute: not taken
        const QString relative = DataFolder::UserStateFolder();
        qputenv("HOME", home);
        qputenv("XDG_STATE_HOME", state);
        QCOMPARE(unset, otherHome.path() + QStringLiteral("/.local/state/zendrel"));
        QCOMPARE(relative, unset);
        QCOMPARE(DataFolder::UserStateFolder(), xdg.path() + QStringLiteral("/state/zendrel"));
    }

    void settingsFilesMoveOnceWithoutLosingTheOld_data()
    {
        QTest::addColumn<bool>("old");        // the data folder holds the files
        QTest::addColumn<bool>("already");    // the new folders hold them already
        QTest::addColumn<bool>("writable");   // the new folders can be made
        QTest::addColumn<QString>("options"); // the options file then in use
        QTest::addColumn<bool>("oldStays");
        // Where both places hold the files, the new ones are used and the old stay untouched;
        // where the new folders cannot be made, the old stay in use. Only a real move removes them
        // from the data folder.
        QTest::newRow("moved") << true << false << true << "old" << false;
        QTest::newRow("moved before") << true << true << true << "new" << true;
        QTest::newRow("first start") << false << false << true << "" << false;
        QTest::newRow("cannot be written") << true << false << false << "old" << true;
    }
    void settingsFilesMoveOnceWithoutLosingTheOld()
    {
        QFETCH(bool, old);
        QFETCH(bool, already);
        QFETCH(bool, writable);
        QFETCH(QString, options);
        QFETCH(bool, oldStays);
        Trees trees;
        DataFolder::Choice choice{trees.Path(QStringLiteral("work")), trees.share,
                                  trees.Path(QStringLiteral("config/zendrel")),
                                  trees.Path(QStringLiteral("state/zendrel"))};
        const QString data = choice.folder;
        if (old) {
            TestSupport::WriteAll(data + QStringLiteral("/zdoptions.dat"), "old");
            TestSupport::WriteAll(data + QStringLiteral("/wparams.dat"), "old place");
        }
        if (already) {
            QDir().mkpath(choice.optionsFolder);
            QDir().mkpath(choice.stateFolder);
            TestSupport::WriteAll(choice.optionsFolder + QStringLiteral("/zdoptions.dat"), "new");
            TestSupport::WriteAll(choice.stateFolder + QStringLiteral("/wparams.dat"), "new");
        }
        // This blocks the folders for any user, while missing write rights would not stop root.
        if (!writable) {
            // A file where the folders would go.
            TestSupport::WriteAll(trees.Path(QStringLiteral("config")), "x");
            TestSupport::WriteAll(trees.Path(QStringLiteral("state")), "x");
        }
        // The call changes choice: a settings folder that cannot be used comes back empty, which
        // the lines below read as the data folder.
        DataFolder::PlaceSettingsFiles(choice);

        const QString optionsFolder = choice.optionsFolder.isEmpty() ? data : choice.optionsFolder;
        const QString stateFolder = choice.stateFolder.isEmpty() ? data : choice.stateFolder;
        QCOMPARE(optionsFolder == data, !writable);
        QCOMPARE(stateFolder == data, !writable);
        const QString optionsFile = optionsFolder + QStringLiteral("/zdoptions.dat");
        // An empty options column stands for the first start, when no file may appear.
        QCOMPARE(QFile::exists(optionsFile), !options.isEmpty());
        if (!options.isEmpty())
            QCOMPARE(QString::fromStdString(TestSupport::ReadAll(optionsFile)), options);
        // wparams.dat is checked in the "moved" row alone; its own text "old place" shows that the
        // two files were not mixed up.
        if (old && writable && !already)
            QCOMPARE(TestSupport::ReadAll(stateFolder + QStringLiteral("/wparams.dat")),
                     std::string("old place"));
        QCOMPARE(QFile::exists(data + QStringLiteral("/zdoptions.dat")), oldStays);
        QCOMPARE(QFile::exists(data + QStringLiteral("/wparams.dat")), oldStays);
    }

private:
    // Lives as long as the test object, so the variables set in initTestCase name an existing
    // folder throughout.
    QTemporaryDir xdg;
};

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
