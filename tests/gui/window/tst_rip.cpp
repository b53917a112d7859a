/*
 * Drives the main window through link imports and file drops, with a scripted host answering the
 * modal dialogs and message boxes in place of a user. An import test first queues its scripts and
 * answers in the order the command will ask for them, then starts the command and compares the
 * stored links, the rows and tabs shown and the texts of the boxes. The helpers at the top turn
 * the database and the host's log into string lists, so one comparison covers content, count and
 * order. Each test has a work folder, a window and a host of its own.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Paths.h"
#include "gui/dialogs/RipDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// A main window over a new database, with every dialog.
struct Window
{
    explicit Window(const TestSupport::WorkFolder& work)
    {
        TestWindow(form)
            .InFolder(work)
            .Category("default", "The Default Category", 1, 0)
            .BuiltInViews()
            .DefaultColumns()
            .Dialogs()
            .Show(0);
    }
    MainWindow form;
};

// The rip dialog's sources, by the object names of their items.
const char* const kHtmlFiles = "htmlFileItem";
const char* const kFavorites = "favoritesItem";
const char* const kClipboard = "clipboardItem";

// Gives a script that picks one source and presses Ok, to be queued before the rip command runs.
// The script keeps only the pointer `item`, so the name passed must outlive it, as string
// constants do.
ScriptedModalHost::DialogScript ChooseSource(const char* item)
{
    return [item](QDialog& dialog) {
        Child<QRadioButton>(dialog, item).click();
        Child<QPushButton>(dialog, "okButton").click();
        return dialog.result();
    };
}

// The object name of the source item checked, or an empty text.
QString CheckedSource(const QDialog& dialog)
{
    for (const char* item : {kHtmlFiles, kFavorites, kClipboard, "browserItem"}) {
        if (Child<QRadioButton>(dialog, item).isChecked())
            return QString::fromLatin1(item);
    }
    return {};
}

QStringList Links(const MainWindow& form)
{
    QStringList rows;
    for (const auto& link : form.db().links)
        rows << QString::fromStdString(link->category1 + "|" + link->url.str());
    return rows;
}

QStringList Captions(const ScriptedModalHost& host)
{
    QStringList captions;
    for (const auto& box : host.boxes)
        captions << box.caption;
    return captions;
}

// Plays a drag as Qt delivers it: a drag enter first, and the drop only if the enter was accepted.
// QApplication offers the enter to the target and then to its parents up to the window, and sends
// the drop to the widget that took it, so a true result does not say that `target` itself handled
// it.
bool SendDrop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class TestRip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cancel has to end the command at once: just the rip dialog appears, with no file dialog and
    // no message box after it.
    void ripCancelledDoesNothing()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        host->dialogScripts.push_back([](QDialog& dialog) {
            Child<QPushButton>(dialog, "cancelButton").click();
            return dialog.result();
        });
        window.form.ripButton->click();
        QCOMPARE(host->dialogsShown, std::vector<QString>{"ripDialog"});
        QVERIFY(host->openDialogs.empty() && host->boxes.empty());
        QVERIFY(host->unexpected.isEmpty());
    }

    // The message counts the files chosen, not those that held links: one.htm brings two links and
    // empty.htm none, yet the text says 2 HTML files. The second half imports one.htm again to see
    // that known addresses are not stored twice.
    void ripOfTwoFilesCountsTheChosenFiles()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(
            work.QPath("one.htm"),
            "<DT><H3 ADD_DATE=\"1700000000\">News</H3>\r\n<DL><p>\r\n"
            "<DT><A HREF=\"http://a/\">A</A>\r\n<DT><A HREF=\"http://b/\">B</A>\r\n");
        TestSupport::WriteAll(work.QPath("empty.htm"), "<html></html>\r\n");
        Window window(work);
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ChooseSource(kHtmlFiles));
        host->openAnswers.push_back({work.QPath("one.htm"), work.QPath("empty.htm")});
        window.form.ripAction->trigger();

        QCOMPARE(host->openDialogs.size(), size_t(1));
        const auto& settings = host->openDialogs[0];
        QCOMPARE(settings.title, QStringLiteral("Import HTML File"));
        QCOMPARE(settings.defaultExt, QStringLiteral("HTM"));
        QCOMPARE(settings.fileName, QStringLiteral("*.htm"));
        // Pairs of a label and its patterns, split by bars; the patterns within a pair are split
        // by semicolons.
        QCOMPARE(settings.filter, QStringLiteral("Bookmark files (*.htm *.html *.xbel)|"
                                                 "*.htm;*.html;*.xbel|All files (*)|*"));
        QCOMPARE(settings.filterIndex, 1);
        // Not the program's folder: the desktop's downloads, or home without them.
        QVERIFY(settings.initialDir == QDir::homePath() ||
                settings.initialDir ==
                    QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        QVERIFY(settings.multiSelect && settings.mustExist && !settings.overwritePrompt);

        QCOMPARE(host->BoxTexts(), QStringList{"2 New links imported from 2 HTML files."});
        QCOMPARE(Captions(*host), QStringList{"Import HTML files"});
        QCOMPARE(Links(window.form), (QStringList{"News|http://a/", "News|http://b/"}));
        // The rows came with the links; the folder's tab and Go To entry come at once.
        QCOMPARE(window.form.listModel->Rows().size(), size_t(2));
        QCOMPARE(window.form.linkCountLabel->text(), QStringLiteral("2"));
        QVERIFY(window.form.saveButton->isEnabled());
        QCOMPARE(window.form.tabStrip->Captions(), (QStringList{"All Links", "default", "News"}));
        QCOMPARE(window.form.goToBox->findText(QStringLiteral("News")), 1);
        // An override cursor left set would stay over the whole application, so the import has to
        // take back any it sets.
        QVERIFY(QApplication::overrideCursor() == nullptr);

        // The same file again brings nothing new, though its folder is there.
        host->dialogScripts.push_back(ChooseSource(kHtmlFiles));
        host->openAnswers.push_back({work.QPath("one.htm")});
        window.form.RipLinks();
        QCOMPARE(host->BoxTexts().last(), QStringLiteral("No new links found."));
        QCOMPARE(window.form.db().links.size(), size_t(2));
    }

    // Runs the command twice on the same dialog object: the first run picks the clipboard, the
    // second only looks which source is checked and gives up. The first ends in a box because the
    // clipboard has no data; the rejected second run adds none.
    void ripDialogShowsTheLastChoiceAgain()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        QCOMPARE(CheckedSource(*window.form.ripDialog), QString::fromLatin1(kHtmlFiles));
        QCOMPARE(window.form.ripDialog->windowTitle(), QStringLiteral("Rip Links (import)"));
        QCOMPARE(window.form.ripDialog->size(), QSize(444, 336));
        host->dialogScripts.push_back(ChooseSource(kClipboard));
        QString shown;
        // `shown` is written through a reference while RipLinks runs, so it has to outlive both
        // calls. The script presses nothing; the value it returns is the dialog's answer.
        host->dialogScripts.push_back([&shown](QDialog& dialog) {
            shown = CheckedSource(dialog);
            return int(QDialog::Rejected);
        });
        window.form.RipLinks();
        window.form.RipLinks();
        QCOMPARE(shown, QString::fromLatin1(kClipboard));
        QCOMPARE(host->BoxTexts(), QStringList{"No data in Clipboard"});
        QCOMPARE(Captions(*host), QStringList{"Clipboard Import"});
    }

    void clipboardLinesEndThreeWays()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        host->clipboard = QStringLiteral("http://a/\r\nhttp://b/\nhttp://c/\r\nhttp://a/\r");
        host->dialogScripts.push_back(ChooseSource(kClipboard));
        window.form.RipLinks();
        QCOMPARE(host->BoxTexts(), QStringList{"3 New links imported from the clipboard."});
        QCOMPARE(Links(window.form),
                 (QStringList{"default|http://a/", "default|http://b/", "default|http://c/"}));
        QCOMPARE(window.form.linkCountLabel->text(), QStringLiteral("3"));
    }

    // While the Favorites folder cannot be found, the command shows an error box, then the options
    // dialog, and tries again; here that takes two rounds. The scripts are therefore queued as
    // source, options unchanged, options with the folder set, and the two Ok answers belong to the
    // two error boxes.
    void favoritesLocateLoopGoesThroughOptions()
    {
        TestSupport::WorkFolder work;
        QDir(work.path()).mkpath("Favs/News");
        TestSupport::WriteAll(work.QPath("Favs/A.url"), "[InternetShortcut]\nURL=http://a/\n");
        TestSupport::WriteAll(work.QPath("Favs/News/B.url"), "[InternetShortcut]\nURL=http://b/\n");
        Window window(work);
        window.form.settings.favoritesPath = Paths::FromQt(work.QPath("nowhere"));
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ChooseSource(kFavorites));
        host->answers = {ModalHost::Button::Ok, ModalHost::Button::Ok};
        // The first visit to the options changes nothing, the second finds the folder.
        host->dialogScripts.push_back([](QDialog& dialog) {
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        const QString favs = QDir::toNativeSeparators(work.QPath("Favs"));
        host->dialogScripts.push_back([favs](QDialog& dialog) {
            Child<QLineEdit>(dialog, "favoritesEdit").setText(favs);
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        const QString before = QDir::currentPath();
        window.form.RipLinks();

        const QString locate = QStringLiteral("Cannot locate your Favorites directory.  Please "
                                              "locate it so the Import process can continue.");
        QCOMPARE(host->BoxTexts(),
                 (QStringList{locate, locate, "2 New links imported from MSIE Favorites folder."}));
        QCOMPARE(Captions(*host), (QStringList{"Error", "Error", "MSIE Import"}));
        QCOMPARE(host->boxes[0].buttons, ModalHost::Buttons::OkCancel);
        QCOMPARE(host->dialogsShown,
                 (std::vector<QString>{"ripDialog", "optionsDialog", "optionsDialog"}));
        QCOMPARE(QDir::currentPath(), before);
        QStringList links = Links(window.form);
        // Sorted so that the order in which the folder is read does not matter. The sort goes by
        // character code, so the capital N of News comes before the small d of default.
        links.sort();
        QCOMPARE(links, (QStringList{"News|http://b/", "default|http://a/"}));
        // Tabs rebuilt, the first tab after All Links shown with its rows.
        QCOMPARE(window.form.tabStrip->Captions(), (QStringList{"All Links", "default", "News"}));
        QCOMPARE(window.form.tabStrip->TabIndex(), 1);
        QCOMPARE(window.form.currentTab, std::string("default"));
        QCOMPARE(window.form.listModel->Rows().size(), size_t(1));
        QCOMPARE(window.form.listModel->Rows()[0]->url, std::string("http://a/"));

        // Nothing new the second time, started on All Links: the tab and its rows stay.
        window.form.tabStrip->ClickTab(0);
        QCOMPARE(window.form.listModel->Rows().size(), size_t(2));
        host->dialogScripts.push_back(ChooseSource(kFavorites));
        window.form.RipLinks();
        QCOMPARE(host->BoxTexts().last(),
                 QStringLiteral("No new links found in Favorites folder."));
        QCOMPARE(window.form.tabStrip->TabIndex(), 0);
        QCOMPARE(window.form.currentTab, std::string("All Links"));
        QCOMPARE(window.form.listModel->Rows().size(), size_t(2));
    }

    // Cancel in the first error box has to leave the loop: the options dialog does not open and
    // the database stays empty.
    void favoritesLocateCancelledStops()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        window.form.settings.favoritesPath = "";
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ChooseSource(kFavorites));
        host->answers = {ModalHost::Button::Cancel};
        window.form.RipLinks();
        QCOMPARE(host->boxes.size(), size_t(1));
        QCOMPARE(host->dialogsShown, std::vector<QString>{"ripDialog"});
        QVERIFY(window.form.db().links.empty());
    }

    // Each row gives the view mode, the tab shown before the drop, the category the dropped links
    // must get and the rows listed afterwards. The database starts with one link in News and the
    // drop adds two. On News all three show (1 + 2), on default just the two new ones, and on the
    // all-links tab all three, the new ones without a category. In views mode the new links go to
    // default and none of the three shows under My Favorites.
    void dropsLandByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("rows");
        QTest::newRow("category mode on the tab News") << 0 << 2 << "News" << 3;
        QTest::newRow("category mode on the tab default") << 0 << 1 << "default" << 2;
        QTest::newRow("category mode on the all-links tab") << 0 << 0 << "" << 3;
        QTest::newRow("views mode on My Favorites") << 1 << 1 << "default" << 0;
    }
    void dropsLandByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, tab);
        QFETCH(QString, category);
        QFETCH(int, rows);
        TestSupport::WorkFolder work;
        Window window(work);
        MainWindow& form = window.form;
        // The category and the link are put straight into the database, past the window, so
        // RebuildMainView has to run before there is a tab for News to select.
        form.db().categories.push_back(std::make_unique<Category>("News", "News", 2, 1));
        const std::string known = Paths::FromQt(work.QPath("known.txt"));
        form.db().links.push_back(std::make_unique<Link>("k", known, 0, "News", "", 0, "", ""));
        form.viewModeBox->setCurrentIndex(mode);
        form.RebuildMainView();
        form.tabStrip->SetTabIndex(tab);
        form.TabStripChange();
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("1"));
        ScopedScriptedHost host;

        const QString a = work.QPath("a file.txt");
        const QString folder = work.QPath("folder");
        // None of the three paths exists on disk, so a link is made from the path alone. The
        // middle one is already stored and must not be added again.
        QVERIFY(SendDrop(form.linkList->viewport(),
                         {QUrl::fromLocalFile(a), QUrl::fromLocalFile(work.QPath("known.txt")),
                          QUrl::fromLocalFile(folder)}));
        QCOMPARE(form.db().links.size(), size_t(3));
        // Skips the link stored beforehand; the dropped ones are appended in the order of the
        // drop, with native separators.
        QCOMPARE(Links(form).mid(1),
                 (QStringList{category + "|" + QDir::toNativeSeparators(a),
                              category + "|" + QDir::toNativeSeparators(folder)}));
        QCOMPARE(form.db().links[1]->description, form.db().links[1]->url);
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("3"));
        QCOMPARE(int(form.listModel->Rows().size()), rows);
        QVERIFY(form.saveButton->isEnabled());
        QVERIFY(host->boxes.empty());
    }

    void dropsOnOtherWidgetsAndOtherDataAreNotTaken()
    {
        TestSupport::WorkFolder work;
        Window window(work);
        ScopedScriptedHost host;
        // On the search box, which takes text drops of its own, a file still becomes a link.
        QVERIFY(SendDrop(window.form.searchBox, {QUrl::fromLocalFile(work.QPath("x.txt"))}));
        QCOMPARE(window.form.db().links.size(), size_t(1));
        // An address that is not a local file is refused, and the number of links stays at one.
        QVERIFY(!SendDrop(window.form.linkList->viewport(), {QUrl("http://remote/")}));
        QCOMPARE(window.form.db().links.size(), size_t(1));
        // A dialog is no part of the main window.
        QVERIFY(!SendDrop(window.form.ripDialog, {QUrl::fromLocalFile(work.QPath("y.txt"))}));
        QCOMPARE(window.form.db().links.size(), size_t(1));
    }
};

// A class with Q_OBJECT in a source file needs its generated code included in that same file,
// after the class. QTEST_MAIN supplies a main function with the QApplication that widgets need.
QTEST_MAIN(TestRip)
#include "tst_rip.moc"
