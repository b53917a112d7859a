/*
 * Drives the main window's Options and About boxes and its Help button with no user present. A
 * test queues answers and scripts on a ScopedScriptedHost, clicks a button or triggers an action,
 * then reads what the host recorded: dialogs shown, choosers asked for, addresses opened and
 * message boxes. The queues must be filled before the click, because the dialog's script runs
 * before the click returns. Window supplies a main window in a work folder with known settings,
 * and ChangeEverything is the script that edits the options and leaves by OK or Cancel.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Paths.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/list/DarkPalette.h"
#include "gui/list/ListLook.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// A main window set up in the test's work folder. The work folder is declared before the Window in
// the tests here, so it is destroyed after the form that uses it.
struct Window
{
    explicit Window(const TestSupport::WorkFolder& work)
    {
        TestWindow(form).InFolder(work);
        // These starting values differ from the ones ChangeEverything picks, so a comparison after
        // the dialog closes shows whether the old or the new value is in the settings.
        form.settings.defaultDbPath = "/old/links.zdd";
        form.settings.favoritesPath = "/old/favs";
        form.settings.promptToSave = 1;
        TestWindow(form).Dialogs();
    }
    MainWindow form;
};

// Chooses a new database and folder in the dialog, clears the check box and leaves by `button`.
ScriptedModalHost::DialogScript ChangeEverything(bool ok)
{
    // Captures `ok` by value, since the host runs the script after this function has returned.
    return [ok](QDialog& dialog) {
        // Each of these two clicks takes one queued answer, the first from openAnswers and the
        // second from folderAnswers, so a test using this script has to queue both.
        Child<QToolButton>(dialog, "databaseButton").click();
        Child<QToolButton>(dialog, "favoritesButton").click();
        Child<QCheckBox>(dialog, "savePromptBox").setChecked(false);
        Child<QSpinBox>(dialog, "syncMinutesBox").setValue(15);
        Child<QCheckBox>(dialog, "syncAtStartBox").setChecked(true);
        Child<QPushButton>(dialog, ok ? "okButton" : "cancelButton").click();
        // The button click above has already accepted or rejected the dialog, so its result tells
        // the caller which way it was left.
        return dialog.result();
    };
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionsDialogAsDesigned()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        OptionsDialog& options = *window.form.optionsDialog;
        QCOMPARE(options.objectName(), QStringLiteral("optionsDialog"));
        QCOMPARE(options.windowTitle(), QStringLiteral("Options"));
        // The form's size, and a band below for the sync with the server.
        QCOMPARE(options.size(), QSize(393, 196));
        QCOMPARE(Child<QLabel>(options, "databaseLabel").text(),
                 QStringLiteral("Default Database"));
        QCOMPARE(Child<QLabel>(options, "favoritesLabel").text(),
                 QStringLiteral("Favorites Location"));
        QCOMPARE(Child<QCheckBox>(options, "savePromptBox").text(),
                 QStringLiteral("Prompt to save Database on exit"));
        QCOMPARE(Child<QPushButton>(options, "okButton").text(), QStringLiteral("OK"));
        QCOMPARE(Child<QPushButton>(options, "cancelButton").text(), QStringLiteral("Cancel"));
        QVERIFY(Child<QPushButton>(options, "okButton").isDefault());
        // The database path is changed through its button, as the field is disabled, while the
        // favorites folder can also be typed.
        QVERIFY(!Child<QLineEdit>(options, "databaseEdit").isEnabled());
        QVERIFY(Child<QLineEdit>(options, "favoritesEdit").isEnabled());
    }

    void optionsOkTakesTheChoices_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    // Runs the same edits twice. With OK the five settings take the new values; with Cancel they
    // keep the old ones, although the dialog's own fields were changed just the same.
    void optionsOkTakesTheChoices()
    {
        QFETCH(bool, ok);
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        host->openAnswers.push_back({"/new/other.zdd"});
        host->folderAnswers.push_back("/new/favs");
        host->dialogScripts.push_back(ChangeEverything(ok));
        // Remembered so that the check below can prove that choosing a file and a folder leaves
        // the process's working directory alone.
        const QString before = QDir::currentPath();
        window.form.optionsButton->click();

        QCOMPARE(host->dialogsShown, std::vector<QString>{"optionsDialog"});
        QCOMPARE(window.form.settings.defaultDbPath,
                 std::string(ok ? "/new/other.zdd" : "/old/links.zdd"));
        QCOMPARE(window.form.settings.favoritesPath, std::string(ok ? "/new/favs" : "/old/favs"));
        // The setting is an int while the box is a bool: the cleared box gives 0 after OK, and
        // Cancel leaves the 1 that Window set.
        QCOMPARE(window.form.settings.promptToSave, ok ? 0 : 1);
        QCOMPARE(window.form.settings.syncMinutes, ok ? 15 : 0);
        QCOMPARE(window.form.settings.syncAtStartAndExit, ok ? 1 : 0);
        // Options belong to the settings, so changing them must not mark the open document as
        // needing a save.
        QVERIFY(!window.form.document.modified);

        // The choosers were asked for in both rows, because Cancel is pressed only after the two
        // buttons have been used.
        QCOMPARE(host->openDialogs.size(), size_t(1));
        QCOMPARE(host->openDialogs[0].defaultExt, QStringLiteral("ZDD"));
        QCOMPARE(host->openDialogs[0].fileName, QStringLiteral("*.zdd"));
        QCOMPARE(host->openDialogs[0].filter, QStringLiteral("Zendrel Database (*.zdd)|*.zdd"));
        QCOMPARE(host->openDialogs[0].filterIndex, 1);
        // A Favorites text naming no folder starts the choice at home.
        QCOMPARE(host->folderDialogs.size(), size_t(1));
        QCOMPARE(host->folderDialogs[0].startDir, QDir::homePath());
        QVERIFY(host->folderDialogs[0].createMissing);
        QCOMPARE(QDir::currentPath(), before);

        // The boxes are filled afresh each time.
        int checked = -1;
        // Starts at -1, a value the dialog does not give, so the comparisons fail if the second
        // script never ran.
        int minutes = -1;
        QString shownDb;
        // After Cancel the widgets still hold the abandoned edits, 15 minutes and a cleared box.
        // Reading 0 and 1 here proves that opening the dialog loads the settings again; after OK
        // the same reads give 15 and 0.
        host->dialogScripts.push_back([&](QDialog& dialog) {
            checked = Child<QCheckBox>(dialog, "savePromptBox").isChecked() ? 1 : 0;
            minutes = Child<QSpinBox>(dialog, "syncMinutesBox").value();
            shownDb = Child<QLineEdit>(dialog, "databaseEdit").text();
            return int(QDialog::Rejected);
        });
        window.form.optionsAction->trigger();
        QCOMPARE(checked, window.form.settings.promptToSave);
        QCOMPARE(minutes, window.form.settings.syncMinutes);
        QCOMPARE(shownDb, QString::fromStdString(window.form.settings.defaultDbPath));
    }

    // Works on the dialog's fields and buttons directly, without opening it, so nothing but the
    // two choosers is involved.
    void folderChoiceStartsAtAnExistingFolderAndKeepsItOnCancel()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        OptionsDialog& options = *window.form.optionsDialog;
        auto& favorites = Child<QLineEdit>(options, "favoritesEdit");
        auto& database = Child<QLineEdit>(options, "databaseEdit");
        favorites.setText(work.path());
        // An empty answer stands for a chooser that was cancelled. The field must then keep its
        // text instead of being blanked.
        host->folderAnswers.push_back(QString());
        Child<QToolButton>(options, "favoritesButton").click();
        // The work folder exists, so the chooser starts there and not at the home folder.
        QCOMPARE(host->folderDialogs[0].startDir, work.path());
        QCOMPARE(favorites.text(), work.path());
        host->openAnswers.push_back({});
        database.setText("/kept.zdd");
        Child<QToolButton>(options, "databaseButton").click();
        QCOMPARE(database.text(), QStringLiteral("/kept.zdd"));
    }

    void helpOpensThePageOnlyWhenItIsThere()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        // With no Help.html in the work folder the click does nothing at all: no address is opened
        // and no message box appears.
        window.form.helpButton->click();
        QVERIFY(host->openedUrls.empty());
        QVERIFY(host->boxes.empty());
        // The file is written after the window was built, so the second click succeeds only if the
        // button looks for the page at the moment it is clicked.
        TestSupport::WriteAll(work.QPath("Help.html"), "<html></html>");
        window.form.helpButton->click();
        QCOMPARE(host->openedUrls.size(), size_t(1));
        QCOMPARE(host->openedUrls[0], QUrl::fromLocalFile(work.QPath("Help.html")));
    }

    void whatNoProgramOpensIsSaid_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the help page") << "help"
                                       << "Help";
        QTest::newRow("the About box's mail address") << "mail"
                                                      << "About";
        QTest::newRow("the About box's home page") << "home"
                                                   << "About";
    }
    // Makes every attempt to open an address fail and expects one message box, titled for the
    // place the address came from, that names the address.
    void whatNoProgramOpensIsSaid()
    {
        QFETCH(QString, what);
        QFETCH(QString, caption);
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        // The host still records the address it was asked to open, which is why openedUrls can be
        // compared although the opening fails.
        host->openUrlResult = false;
        TestSupport::WriteAll(work.QPath("Help.html"), "<html></html>");
        QUrl expected;
        if (what == QLatin1String("help")) {
            window.form.helpButton->click();
            expected = QUrl::fromLocalFile(work.QPath("Help.html"));
        } else if (what == QLatin1String("mail")) {
            // Emits the label's signal directly, so the About box need not be shown; real mouse
            // clicks are tested in aboutShowsTheTitleAndOpensItsAddresses.
            Q_EMIT Child<LinkLabel>(*window.form.aboutDialog, "emailLabel").Click();
            expected = QUrl("mailto:" + AboutDialog::EmailAddress());
        } else {
            Q_EMIT Child<LinkLabel>(*window.form.aboutDialog, "homePageLabel").Click();
            expected = QUrl(AboutDialog::HomePage());
        }
        QCOMPARE(host->openedUrls, std::vector<QUrl>{expected});
        QCOMPARE(host->boxes.size(), size_t(1));
        QCOMPARE(host->boxes[0].caption, caption);
        // The box names what could not be opened.
        const QString named = expected.isLocalFile()
                                  ? QDir::toNativeSeparators(expected.toLocalFile())
                                  : expected.toString();
        QVERIFY2(host->boxes[0].text.contains(named), qPrintable(host->boxes[0].text));
    }

    void aboutShowsTheTitleAndOpensItsAddresses()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        AboutDialog& about = *window.form.aboutDialog;
        QCOMPARE(about.objectName(), QStringLiteral("aboutDialog"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About"));
        QCOMPARE(about.size(), QSize(722, 274));
        auto& picture = Child<QLabel>(about, "pictureLabel");
        auto& title = Child<QLabel>(about, "titleLabel");
        auto& email = Child<LinkLabel>(about, "emailLabel");
        auto& homePage = Child<LinkLabel>(about, "homePageLabel");
        QCOMPARE(picture.size(), QSize(329, 257));
        QVERIFY(!picture.pixmap().isNull());
        // Placeholder text that must be gone when the box opens. Together with the title set on
        // the next line it proves that the label is filled from appTitle at opening time.
        title.setText("designed text");
        window.form.appTitle = "Zendrel 5";
        QString shown;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            shown = Child<QLabel>(dialog, "titleLabel").text();
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        window.form.aboutButton->click();
        QCOMPARE(shown, QStringLiteral("Zendrel 5"));
        QVERIFY(title.font().bold());
        QCOMPARE(title.font().pixelSize(), 24);
        QCOMPARE(Child<QLabel>(about, "sloganLabel").text(),
                 QStringLiteral("An easy to use, yet powerful link organizer"));
        QCOMPARE(email.text(), QStringLiteral("Author Email:  ") + AboutDialog::EmailAddress());
        QCOMPARE(homePage.text(), QStringLiteral("Product Homepage:  ") + AboutDialog::HomePage());

        // The scripted showing is over, so the box is shown for real here. The wait matters
        // because simulated mouse clicks need a window that is on screen.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(&email, Qt::LeftButton);
        QTest::mouseClick(&homePage, Qt::LeftButton);
        QCOMPARE(host->openedUrls.size(), size_t(2));
        QCOMPARE(host->openedUrls[0], QUrl("mailto:" + AboutDialog::EmailAddress()));
        QCOMPARE(host->openedUrls[1], QUrl(AboutDialog::HomePage()));
        about.hide();
        // The menu item shows the same box.
        host->dialogScripts.push_back([](QDialog& dialog) { return dialog.result(); });
        window.form.aboutAction->trigger();
        // Only the two scripted showings count, one from the button and one from the menu action;
        // the direct show() above does not go through the host.
        QCOMPARE(host->dialogsShown, (std::vector<QString>{"aboutDialog", "aboutDialog"}));
    }

    // The two addresses read on the box's face, light or dark, also after the palette changed.
    void aboutAddressesReadOnEveryPalette()
    {
        AboutDialog about;
        QPalette light;
        light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
        light.setColor(QPalette::Link, QColor(Qt::blue));
        // The same dialog gets both palettes in turn, so the second pass fails if the label colors
        // were worked out once and kept.
        for (const QPalette& palette : {light, DarkPalette()}) {
            about.setPalette(palette);
            for (const char* name : {"emailLabel", "homePageLabel"}) {
                const QLabel& label = Child<QLabel>(about, name);
                // Reads the color the label really paints with, through its foreground role,
                // rather than assuming the palette's Link color.
                const QColor text = label.palette().color(label.foregroundRole());
                const double contrast =
                    ListLook::ContrastRatio(text, about.palette().color(QPalette::Window));
                // A ratio of 3.0 is the lowest accepted. The failure text gives the label, both
                // colors and the ratio; the number needs its own arg call because the call taking
                // several arguments accepts only strings.
                QVERIFY2(contrast >= 3.0,
                         qPrintable(QStringLiteral("%1: %2 on %3, %4")
                                        .arg(QLatin1String(name), text.name(),
                                             palette.color(QPalette::Window).name())
                                        .arg(contrast)));
            }
        }
    }
};

// Q_OBJECT stands in a source file here, so the moc output has to be included below for the class
// to link.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
