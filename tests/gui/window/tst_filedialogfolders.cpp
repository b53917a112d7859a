/*
 * Checks in which folder the file dialogs of four commands start: at first the home or download
 * folder, later the folder of the file last chosen for that command. Run queues an answer, calls
 * the command and returns the start folder that the scripted host recorded. FakeHome redirects the
 * home variables into a work folder for as long as it lives, so the tests create it before any
 * window. The first test also carries the folders to a second window through the option lines.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Paths.h"
#include "gui/window/MainWindow.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// A home folder of the test's own, with a desktop download folder named in user-dirs.dirs.
class FakeHome
{
public:
    // The initializers read the old variables before the body replaces them; after the qputenv
    // calls the old values could no longer be read.
    explicit FakeHome(const TestSupport::WorkFolder& work, bool downloads)
        : home(work.QPath(QStringLiteral("home")))
        , oldHome(qgetenv("HOME"))
        , oldConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        QDir().mkpath(home + QStringLiteral("/.config"));
        QDir().mkpath(home + QStringLiteral("/Fetched"));
        // The Fetched folder exists either way. Without downloads only the file naming it is
        // absent, so that case tests a missing entry and not a missing folder.
        if (downloads)
            TestSupport::WriteAll(home + QStringLiteral("/.config/user-dirs.dirs"),
                                  "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    }
    ~FakeHome()
    {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    // A copy would write the old variables back at its own end, while the first object still
    // relies on the new ones.
    FakeHome(const FakeHome&) = delete;
    FakeHome& operator=(const FakeHome&) = delete;

    QString home;

private:
    QByteArray oldHome;
    QByteArray oldConfig;
};

// Open and Rip ask through an open dialog, SaveAs and Report through a save dialog, so Run has to
// queue the answer in the matching list.
enum class Command { Open, SaveAs, Rip, Report };

// Runs the command once, answering its file dialog with `answer`; gives the folder the dialog
// started in.
QString Run(MainWindow& form, ScopedScriptedHost& host, Command command, const QString& answer)
{
    switch (command) {
    case Command::Open:
        host->openAnswers.push_back({answer});
        form.OpenClick();
        host->ClearMisses();
        // The last entry is the dialog this call has just shown; the host keeps those of earlier
        // calls too.
        return host->openDialogs.back().initialDir;
    case Command::SaveAs:
        host->saveAnswers.push_back(answer);
        form.SaveAsClick();
        return host->saveDialogs.back().initialDir;
    case Command::Rip:
        host->openAnswers.push_back({answer});
        form.ImportHtmlFiles();
        return host->openDialogs.back().initialDir;
    case Command::Report:
        // A report first shows a dialog of its own and then asks for the file. Both answers must
        // be waiting before MakeReport is called.
        host->dialogScripts.push_back([](QDialog& dialog) {
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        host->saveAnswers.push_back(answer);
        form.MakeReport();
        return host->saveDialogs.back().initialDir;
    }
    // Each enumerator returns inside the switch; this covers the path after it, which would
    // otherwise end without a value.
    return {};
}

} // namespace

// Test data columns are stored as QVariant, which needs the type registered. The macro specializes
// a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Command)

class TestFileDialogFolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachKindStartsWhereItWasLastUsed_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("downloads"); // the desktop names a download folder
        QTest::addColumn<QString>("first");  // under the home folder
        QTest::newRow("open") << Command::Open << true << "";
        QTest::newRow("save as") << Command::SaveAs << true << "";
        QTest::newRow("rip") << Command::Rip << true << "Fetched";
        QTest::newRow("rip without a download folder") << Command::Rip << false << "";
        QTest::newRow("report") << Command::Report << true << "";
    }
    void eachKindStartsWhereItWasLastUsed()
    {
        QFETCH(Command, command);
        QFETCH(bool, downloads);
        QFETCH(QString, first);
        TestSupport::WorkFolder work;
        // Must come before the windows, so that they see the redirected variables from the start.
        const FakeHome fake(work, downloads);
        const QString data = work.QPath(QStringLiteral("data"));
        const QString chosen = work.QPath(QStringLiteral("chosen"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(chosen));
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).DefaultColumns().Dialogs();
        // The start folder and the database both lie in data, which none of the expectations
        // names, so a dialog that starts there fails the test.
        form.startDir = Paths::FromQt(data);
        form.document.dbPath = Paths::Join(form.startDir, "links.zdd");

        // Never the program's own folder: the home folder, or the downloads for a rip.
        const QString home = first.isEmpty() ? fake.home : fake.home + QLatin1Char('/') + first;
        QCOMPARE(Run(form, host, command, chosen + QStringLiteral("/file.htm")), home);
        // Then the folder of the file chosen, and it goes with the options to the next start.
        QCOMPARE(Run(form, host, command, chosen + QStringLiteral("/again.htm")), chosen);
        // Plays the next program start. It learns of the chosen folder through the option lines
        // parsed below.
        MainWindow next;
        TestWindow(next).DefaultColumns().Dialogs();
        next.startDir = form.startDir;
        QVERIFY(next.ParseOptions(form.OptionsLines(), QStringLiteral("zdoptions.dat")).ok());
        QCOMPARE(Run(next, host, command, chosen + QStringLiteral("/third.htm")), chosen);
        // A folder that is gone is not offered.
        QVERIFY(QDir(chosen).removeRecursively());
        // The empty answer chooses no file, so this run just reads the start folder. With chosen
        // removed, the first-use folder applies again, which is Fetched for the plain rip row.
        QCOMPARE(Run(next, host, command, QString()), home);
        host->ClearMisses();
    }

    // Only Rip is given a file in pages. Rip then starts there, while Open and Report still start
    // in the home folder, although a download folder is named as well.
    void theKindsKeepTheirFoldersApart()
    {
        TestSupport::WorkFolder work;
        const FakeHome fake(work, true);
        const QString pages = work.QPath(QStringLiteral("pages"));
        QVERIFY(QDir().mkpath(pages));
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).DefaultColumns().Dialogs();
        form.startDir = Paths::FromQt(work.QPath(QString()));
        Run(form, host, Command::Rip, pages + QStringLiteral("/a.htm"));
        QCOMPARE(Run(form, host, Command::Rip, QString()), pages);
        QCOMPARE(Run(form, host, Command::Open, QString()), fake.home);
        QCOMPARE(Run(form, host, Command::Report, QString()), fake.home);
        host->ClearMisses();
    }
};

QTEST_MAIN(TestFileDialogFolders)
#include "tst_filedialogfolders.moc"
