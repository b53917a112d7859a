#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Paths.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

struct Window
{
    explicit Window(const TestSupport::WorkFolder& work)
    {
        TestWindow(form).InFolder(work);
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
    return [ok](QDialog& dialog) {
        auto& options = static_cast<OptionsDialog&>(dialog);
        options.SpeedButton1->click();
        options.SpeedButton2->click();
        options.savePrompt->setChecked(false);
        (ok ? options.Button1 : options.Button2)->click();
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
        QCOMPARE(options.size(), QSize(393, 144));
        QCOMPARE(options.Label1->text(), QStringLiteral("Default Database"));
        QCOMPARE(options.Label2->text(), QStringLiteral("Favorites Location"));
        QCOMPARE(options.savePrompt->text(), QStringLiteral("Prompt to save Database on exit"));
        QCOMPARE(options.Button1->text(), QStringLiteral("Ok"));
        QCOMPARE(options.Button2->text(), QStringLiteral("Cancel"));
        QVERIFY(options.Button1->isDefault());
        QVERIFY(!options.defaultdb->isEnabled());
        QVERIFY(options.favs->isEnabled());
    }

    void optionsOkTakesTheChoices_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("Ok") << true;
        QTest::newRow("Cancel") << false;
    }
    void optionsOkTakesTheChoices()
    {
        QFETCH(bool, ok);
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        host->openAnswers.push_back({"/new/other.zdd"});
        host->folderAnswers.push_back("/new/favs");
        host->dialogScripts.push_back(ChangeEverything(ok));
        const QString before = QDir::currentPath();
        window.form.optionsButton->click();

        QCOMPARE(host->dialogsShown, std::vector<QString>{"optionsDialog"});
        QCOMPARE(window.form.settings.defaultDbPath,
                 std::string(ok ? "/new/other.zdd" : "/old/links.zdd"));
        QCOMPARE(window.form.settings.favoritesPath, std::string(ok ? "/new/favs" : "/old/favs"));
        QCOMPARE(window.form.settings.promptToSave, ok ? 0 : 1);
        QVERIFY(!window.form.modified);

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
        QString shownDb;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            auto& options = static_cast<OptionsDialog&>(dialog);
            checked = options.savePrompt->isChecked() ? 1 : 0;
            shownDb = options.defaultdb->text();
            return int(QDialog::Rejected);
        });
        window.form.optionsAction->trigger();
        QCOMPARE(checked, window.form.settings.promptToSave);
        QCOMPARE(shownDb, QString::fromStdString(window.form.settings.defaultDbPath));
    }

    void folderChoiceStartsAtAnExistingFolderAndKeepsItOnCancel()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        OptionsDialog& options = *window.form.optionsDialog;
        options.favs->setText(work.path());
        host->folderAnswers.push_back(QString());
        options.SpeedButton2Click();
        QCOMPARE(host->folderDialogs[0].startDir, work.path());
        QCOMPARE(options.favs->text(), work.path());
        host->openAnswers.push_back({});
        options.defaultdb->setText("/kept.zdd");
        options.SpeedButton1Click();
        QCOMPARE(options.defaultdb->text(), QStringLiteral("/kept.zdd"));
    }

    void helpOpensThePageOnlyWhenItIsThere()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        window.form.helpButton->click();
        QVERIFY(host->openedUrls.empty());
        QVERIFY(host->boxes.empty());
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
    void whatNoProgramOpensIsSaid()
    {
        QFETCH(QString, what);
        QFETCH(QString, caption);
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        host->openUrlResult = false;
        TestSupport::WriteAll(work.QPath("Help.html"), "<html></html>");
        QUrl expected;
        if (what == QLatin1String("help")) {
            window.form.helpButton->click();
            expected = QUrl::fromLocalFile(work.QPath("Help.html"));
        } else if (what == QLatin1String("mail")) {
            window.form.aboutDialog->my_emailClick();
            expected = QUrl("mailto:" + AboutDialog::EmailAddress());
        } else {
            window.form.aboutDialog->Label1Click();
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
        QCOMPARE(about.Image1->size(), QSize(329, 257));
        QVERIFY(!about.Image1->pixmap().isNull());
        about.mainversion->setText("designed text");
        window.form.appTitle = "Zendrel 5";
        QString shown;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            auto& box = static_cast<AboutDialog&>(dialog);
            shown = box.mainversion->text();
            box.Button1->click();
            return dialog.result();
        });
        window.form.aboutButton->click();
        QCOMPARE(shown, QStringLiteral("Zendrel 5"));
        QVERIFY(about.mainversion->font().bold());
        QCOMPARE(about.mainversion->font().pixelSize(), 24);
        QCOMPARE(about.Label3->text(),
                 QStringLiteral("An easy to use, yet powerful link organizer"));
        QCOMPARE(about.my_email->text(),
                 QStringLiteral("Author Email:  ") + AboutDialog::EmailAddress());
        QCOMPARE(about.Label1->text(),
                 QStringLiteral("Product Homepage:  ") + AboutDialog::HomePage());

        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.my_email, Qt::LeftButton);
        QTest::mouseClick(about.Label1, Qt::LeftButton);
        QCOMPARE(host->openedUrls.size(), size_t(2));
        QCOMPARE(host->openedUrls[0], QUrl("mailto:" + AboutDialog::EmailAddress()));
        QCOMPARE(host->openedUrls[1], QUrl(AboutDialog::HomePage()));
        about.hide();
        // The menu item shows the same box.
        host->dialogScripts.push_back([](QDialog& dialog) { return dialog.result(); });
        window.form.aboutAction->trigger();
        QCOMPARE(host->dialogsShown, (std::vector<QString>{"aboutDialog", "aboutDialog"}));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
