/*
 * Builds main windows and compares them with fixed expectations: geometry, captions, menus and
 * shortcuts, the layout after a resize, and the files read at startup and written on closing. The
 * cases share no state, because each makes its own window or, for the tab strip, the strip alone.
 * Those that touch files make a WorkFolder first, and Startup() then works in that folder. A
 * failed check leaves its case at once, so later lines may rely on what earlier ones proved.
 */
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void componentsSitWhereTheFormPlacesThem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // The name goes in twice: once as the row's tag in the test output, and once as the object
        // name by which the test finds the widget.
        auto row = [](const char* name, QRect place, const char* caption, const char* hint) {
            QTest::newRow(name) << QString::fromLatin1(name) << place
                                << QString::fromLatin1(caption) << QString::fromLatin1(hint);
        };
        // Places are x, y, width and height. New covers pixels 0 to 56 and Open starts at 58, so
        // one pixel stays free between them; other gaps are wider, as from Add, which ends at 370,
        // to Delete at 374.
        row("newButton", {0, 0, 57, 25}, "New", "Create a new Links Database");
        // An empty caption is an expectation too: such a button must show its icon alone.
        row("openButton", {58, 0, 33, 25}, "", "Open a Links Database");
        row("saveButton", {92, 0, 65, 25}, "Save", "Save the Current Links Database");
        row("ripButton", {158, 0, 51, 25}, "Rip",
            "Get Links from your Browser's Favories or Bookmarks");
        row("reportsButton", {210, 0, 105, 25}, "Make Reports", "Make your own HTML reports");
        row("addButton", {316, 0, 55, 25}, "Add", "Add a new Link");
        row("deleteButton", {374, 0, 29, 25}, "", "Delete the current Link(s)");
        row("editButton", {406, 0, 57, 25}, "Edit", "Edit the current Link(s)");
        row("viewsButton", {464, 0, 65, 25}, "Views", "Edit Custom Views");
        row("optionsButton", {530, 0, 73, 25}, "Options", "Options");
        row("categoriesButton", {604, 0, 37, 25}, "", "Edit your Categories");
        row("columnsButton", {646, 0, 73, 25}, "Columns", "Customize your Columns");
        row("exitButton", {720, 0, 49, 25}, "Exit", "Exit");
        row("helpButton", {816, 0, 25, 25}, "", "Help");
        row("aboutButton", {842, 0, 25, 25}, "", "About");
        row("clearSearchButton", {241, 32, 72, 19}, "Clear Search", "");
        // The box covers x 88 to 240 and Clear Search starts at 241, so the two touch and must be
        // moved or widened together.
        row("searchBox", {88, 32, 153, 19}, "", "");
        row("viewModeBox", {336, 32, 145, 21}, "", "");
        row("goToBox", {536, 32, 65, 21}, "", "");
    }
    void componentsSitWhereTheFormPlacesThem()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        MainWindow form;
        // The lookup is by object name, so a widget renamed in the window fails here and not at
        // compile time.
        auto* widget = form.findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), place);
        // The search box and the two combo boxes give a null cast and end here; their empty
        // caption and hint in the table are not compared.
        if (auto* button = qobject_cast<QToolButton*>(widget)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->toolTip(), hint);
            // Clear Search has a text but is exempt from the icon and style checks below, so it
            // leaves after its text and hint were compared.
            if (name == QLatin1String("clearSearchButton"))
                return;
            QVERIFY(!button->icon().isNull());
            // The style follows from the caption column: "New" expects the text beside the icon,
            // while the empty caption of openButton expects the icon only.
            QCOMPARE(button->toolButtonStyle(),
                     caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        }
    }

    void labelsAndBoxesHoldTheirTexts()
    {
        MainWindow form;
        QCOMPARE(form.searchLabel->text(), QStringLiteral("Quick Search"));
        QCOMPARE(form.searchLabel->pos(), QPoint(8, 35));
        QCOMPARE(form.goToLabel->text(), QStringLiteral("Go To"));
        QCOMPARE(form.goToLabel->pos(), QPoint(502, 37));
        QCOMPARE(form.linkCountCaption->text(), QStringLiteral("Number of Links:"));
        QCOMPARE(form.linkCountCaption->pos(), QPoint(616, 34));
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("0"));
        QCOMPARE(form.linkCountLabel->pos(), QPoint(704, 34));
        QCOMPARE(form.viewModeBox->count(), 2);
        QCOMPARE(form.viewModeBox->itemText(0), QStringLiteral("View by Category"));
        QCOMPARE(form.viewModeBox->itemText(1), QStringLiteral("View by Views"));
        QCOMPARE(form.linkList->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(form.linkList->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(form.linkList->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(form.linkList->font().pixelSize(), 12);
        QCOMPARE(form.linkList->palette().color(QPalette::Text), QColor(Qt::blue));
        // Save starts out disabled, before anything was loaded or changed.
        QVERIFY(!form.saveButton->isEnabled());
        QCOMPARE(form.pos(), QPoint(230, 250));
        // The central widget gets its size from the window's layout, which is settled when the
        // window is shown, so its size is read after show() while the position above is read
        // before it.
        form.show();
        QCOMPARE(form.centralWidget()->size(), QSize(875, 408));
    }

    void menusHoldEveryItem()
    {
        MainWindow form;
        // A caption as shown: without its mnemonic mark and the key shown after a tab.
        auto shown = [](QString text) {
            // Without a tab indexOf() gives -1, and left(-1) returns the whole text, so captions
            // without a key pass through unchanged.
            text = text.left(text.indexOf(QLatin1Char('\t')));
            // A mark goes unless another one follows it: "&File" becomes "File", and "A && B"
            // loses just the second mark and becomes "A & B", as a menu shows it.
            return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        };
        // Every menu and item has a letter of its own within its menu.
        auto letters = [](const QList<QAction*>& actions) {
            // Returns the captions that have no letter or repeat one, so an empty list means
            // success and a failure names the culprits. Letters are kept in lower case, because
            // Alt+S and Alt+s are the same choice: after "&Save", an item "&sync" would be listed.
            QStringList missing;
            QString taken;
            for (const QAction* action : actions) {
                if (action->isSeparator())
                    continue;
                const qsizetype at = action->text().indexOf(QLatin1Char('&'));
                // The size test comes before the index is used, so a mark at the very end of a
                // caption counts as missing instead of reading past the text.
                if (at < 0 || at + 1 >= action->text().size() ||
                    taken.contains(action->text()[at + 1].toLower()))
                    missing << action->text();
                else
                    taken += action->text()[at + 1].toLower();
            }
            return missing;
        };
        QStringList menus;
        for (QAction* menu : form.menuBar()->actions())
            menus << shown(menu->text());
        QCOMPARE(menus, (QStringList{"File", "Edit", "View", "Tools", "Help"}));
        QCOMPARE(letters(form.menuBar()->actions()), QStringList());
        // Gives the captions of a menu in order, without separators, and checks the menu's letters
        // on the way.
        auto items = [&](QMenu* menu) {
            QStringList texts;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    texts << shown(action->text());
            }
            // On failure QCOMPARE returns without a value, which a lambda that returns a list
            // cannot do. The inner lambda returns nothing, so the failure is recorded and the
            // captions are still handed back.
            [&] { QCOMPARE(letters(menu->actions()), QStringList()); }();
            return texts;
        };
        QCOMPARE(
            items(form.fileMenu),
            (QStringList{"New", "Open", "Save", "Save As ...", QStringLiteral("Merge With\u2026"),
                         QStringLiteral("Sync with Server\u2026"), "Import", "Export", "Exit"}));
        QCOMPARE(items(form.editMenu),
                 (QStringList{"Undo Delete", "Add URL", "Delete URL(s)", "Edit Properties",
                              "Select All", "Quick Search"}));
        QCOMPARE(items(form.viewMenu), QStringList{"Custom Views"});
        QCOMPARE(items(form.toolsMenu),
                 (QStringList{"Options", "Categories", QStringLiteral("Check Links\u2026"),
                              QStringLiteral("Find Duplicates\u2026"), "Show Dead Links",
                              QStringLiteral("Fetch Titles\u2026")}));
        QCOMPARE(items(form.helpMenu), (QStringList{"Zendrel Help", "About"}));
        QCOMPARE(items(form.listMenu), (QStringList{"Open", "Copy URL", "Copy Description and URL",
                                                    "Edit Properties", "Delete"}));
        // The keys, shown beside their items.
        const QList<QPair<QAction*, QKeySequence>> keys{
            {form.newAction, QKeySequence::New},
            {form.openAction, QKeySequence::Open},
            {form.saveAction, QKeySequence::Save},
            {form.saveAsAction, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
            {form.exitAction, QKeySequence(QStringLiteral("Ctrl+Q"))},
            {form.undoDeleteAction, QKeySequence(QStringLiteral("Ctrl+Z"))},
            {form.deleteAction, QKeySequence(QStringLiteral("Del"))},
            {form.editAction, QKeySequence(QStringLiteral("F2"))},
            {form.selectAllAction, QKeySequence(QStringLiteral("Ctrl+A"))},
            {form.findAction, QKeySequence(QStringLiteral("Ctrl+F"))},
            {form.helpAction, QKeySequence(QStringLiteral("F1"))},
            {form.listCopyUrlAction, QKeySequence(QStringLiteral("Ctrl+C"))},
        };
        // shortcut() gives the first key of an action. The standard keys likewise resolve to the
        // first binding of the platform the test runs on.
        for (const auto& [action, key] : keys)
            QCOMPARE(action->shortcut(), key);
        // Text after a tab is shown as a key without registering one. F2 and Del already belong to
        // editAction and deleteAction above, and Qt triggers neither of two enabled actions that
        // share a key in the same window.
        QVERIFY(form.listEditAction->text().endsWith(QStringLiteral("\tF2")));
        QVERIFY(form.listDeleteAction->text().endsWith(QStringLiteral("\tDel")));
    }

    void captionIsSpaceTitleDashPath()
    {
        MainWindow form;
        // The path is set by hand, as UpdateCaption() needs no file behind it. Its backslashes
        // must reach the title unchanged on any platform.
        form.document.dbPath = "C:\\Links\\links.zdd";
        form.UpdateCaption();
        QCOMPARE(form.windowTitle(), QStringLiteral("Zendrel 5 - C:\\Links\\links.zdd"));
        QVERIFY(!form.windowTitle().startsWith(QLatin1Char(' ')));
    }

    void resizeLaysOutListAndTabs()
    {
        MainWindow form;
        // Whatever the frame, the rule works from the outer size.
        form.resize(QSize(900, 500) - (form.OuterSize() - form.size()));
        // With a frame of 8 by 30 pixels, say, the line above asks for 892 by 470, and the frame
        // brings that back to 900 by 500. The numbers below hold only for this outer size.
        QCOMPARE(form.OuterSize(), QSize(900, 500));
        // Qt holds back the resize event of a hidden widget until it is shown, so the layout step
        // is called directly.
        form.FormResize();
        // 30 pixels narrower than the window; the tabs on the bottom edge, the list down to them.
        QCOMPARE(form.linkList->width(), 870);
        QCOMPARE(form.tabStrip->width(), 870);
        QCOMPARE(form.linkList->pos(), QPoint(8, 64));
        // bottom() is the last row inside a rectangle, so adding 1 gives the first row below it.
        // That makes the strip end exactly at the client's edge and the list end exactly where the
        // strip begins.
        QCOMPARE(form.tabStrip->geometry().bottom() + 1, form.client->height());
        QCOMPARE(form.linkList->geometry().bottom() + 1, form.tabStrip->y());
        // Help and About keep their distance from the right edge.
        QCOMPARE(form.client->width() - form.aboutButton->geometry().right(), 875 - 866);
        // The distances come from the unresized places: About's last column is 842 + 25 - 1 = 866
        // in a client 875 wide, which leaves 9, and 842 - 816 = 26 is the step from Help to About.
        QCOMPARE(form.aboutButton->x() - form.helpButton->x(), 26);
    }

    void tabControlKeepsItsThreeBehaviours()
    {
        TabStrip tabs;
        // The spy counts emissions from here on. Changes made from code must stay silent, so the
        // count is still 0 after the calls below and first rises with the click.
        QSignalSpy changes(&tabs, &TabStrip::Change);
        tabs.SetTabs({"All Links", "a", "b"});
        QCOMPARE(tabs.TabIndex(), 0);
        tabs.SetTabIndex(2);
        QCOMPARE(tabs.TabIndex(), 2);
        // An index out of range, above or below, is ignored and the current tab stays. With three
        // tabs the last valid index is 2.
        tabs.SetTabIndex(3); // no such tab
        QCOMPARE(tabs.TabIndex(), 2);
        tabs.SetTabIndex(-1);
        QCOMPARE(tabs.TabIndex(), 2);
        // New tabs put the selection back to 0, again without a signal, although tab 2 was current
        // before.
        tabs.SetTabs({"x", "y"});
        QCOMPARE(tabs.TabIndex(), 0);
        QCOMPARE(changes.count(), 0);
        // The strip needs room for both tabs, because the click is aimed at the middle of the
        // second tab's rectangle.
        tabs.resize(400, 27);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(1).center());
        QCOMPARE(tabs.TabIndex(), 1);
        QCOMPARE(changes.count(), 1);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(1).center()); // no change
        QCOMPARE(changes.count(), 1);
        // Many tabs in a narrow strip: choosing one from code scrolls it into sight, whole.
        QStringList many;
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("cat%1").arg(i);
        tabs.SetTabs(many);
        // A tab scrolled out of sight has an empty rectangle, so isEmpty() is the test for
        // visibility here and below.
        QVERIFY(tabs.TabRect(999).isEmpty());
        tabs.SetTabIndex(999);
        QVERIFY(!tabs.TabRect(999).isEmpty());
        // right() is the tab's last column, so it must be less than the width for the tab to be in
        // sight whole.
        QVERIFY(tabs.TabRect(999).right() < tabs.width());
        QVERIFY(tabs.TabRect(0).isEmpty());
        // Scrolling back to the left must work as well as scrolling forward to the end did.
        tabs.SetTabIndex(3);
        QVERIFY(!tabs.TabRect(3).isEmpty());
        QCOMPARE(changes.count(), 1);

        // A category named with "&" shows it, not a shortcut letter.
        tabs.SetTabs({"News & Weather"});
        QCOMPARE(tabs.Caption(0), QStringLiteral("News & Weather"));
        // Clear() leaves no current tab, hence -1, whereas SetTabs() with at least one tab selects
        // 0.
        tabs.Clear();
        QCOMPARE(tabs.TabIndex(), -1);
        QCOMPARE(tabs.Count(), 0);
    }

    void startupInEmptyFolderTakesDefaultsAndCloseWritesBothFiles()
    {
        // The folder and the scripted host are declared before the window, so both outlive it and
        // a box raised even while closing would be recorded.
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        {
            // The inner block ends the window's life before the files are read, so whatever
            // closing writes is complete by then.
            MainWindow form;
            QVERIFY(form.Startup().ok());
            QCOMPARE(form.startDir, Paths::CurrentDir());
            // The six columns of a first start, and the Status column hidden after them.
            QCOMPARE(form.settings.columnDefs.Count(), 7);
            QCOMPARE(form.settings.columnDefs.Get(6).caption, std::string("Status"));
            QVERIFY(!form.settings.columnDefs.Get(6).visible);
            QCOMPARE(form.settings.promptToSave, 1);
            // The new database's rebuild selects tab 1, the default category.
            QCOMPARE(form.currentTab, std::string("default"));
            QCOMPARE(form.viewModeBox->currentIndex(), 0);
            form.show();
            QVERIFY(form.close());
        }
        const auto options = TestSupport::Lines(work.QPath("zdoptions.dat"));
        // The count fixes the layout of the whole file: a setting that takes a line of its own
        // changes this number as well.
        QCOMPARE(options.size(), size_t(36));
        QCOMPARE(options[0], std::string("ZENDREL OPTIONS FILE 5.0.0"));
        QCOMPARE(options[3], std::string("Description"));
        const auto params = TestSupport::Lines(work.QPath("wparams.dat"));
        QCOMPARE(params.size(), size_t(4));
        // No box came up even though promptToSave is 1: neither starting without files nor closing
        // the untouched new database asks anything.
        QVERIFY(host->boxes.empty());
    }

    void clearedDatabaseLeavesNoRowOnFreedLinks()
    {
        // Under the address sanitizer a row left on a destroyed link fails here at once.
        auto form = std::make_unique<MainWindow>();
        // Startup() is not run here, so the columns, the default category and the views have to be
        // put in by hand before the list can be rebuilt.
        form->settings.AddDefaultColumns();
        form->db().categories.push_back(
            std::make_unique<Category>("default", "The Default Category", 1, 0));
        form->db().AddBuiltInViews();
        for (int i = 0; i < 50; ++i)
            form->db().links.push_back(
                std::make_unique<Link>("d" + std::to_string(i), "u", 0, "default", "", 0, "", ""));
        form->RebuildMainView();
        form->show();
        QCOMPARE(form->listModel->rowCount(), 50);
        form->document.ClearDatabase();
        // The clearing was asked of the document, not of the window, yet the model must report no
        // rows at once, before any event is handled.
        QCOMPARE(form->listModel->rowCount(), 0);
        // Lets the shown window handle pending paint events while the 50 links are gone; a row
        // still pointing at one would be read here.
        QCoreApplication::processEvents();

        // Filling the list a second time shows that the model still follows the document after a
        // clearing.
        for (int i = 0; i < 50; ++i)
            form->db().links.push_back(
                std::make_unique<Link>("e" + std::to_string(i), "u", 0, "default", "", 0, "", ""));
        form->RebuildMainView();
        QCOMPARE(form->listModel->rowCount(), 50);
        form.reset(); // the document's records go before the widgets
    }

    void damagedOptionsFileStopsStartup()
    {
        TestSupport::WorkFolder work;
        // The lines end in a carriage return and a line feed, and the message quotes "abc" without
        // either. Lines are counted from 1: the heading, the path, then the text where a number
        // belongs.
        TestSupport::WriteAll(work.QPath("zdoptions.dat"),
                              "ZENDREL OPTIONS FILE 5.0.0\r\n/x.zdd\r\nabc\r\n");
        MainWindow form;
        const Status status = form.Startup();
        QVERIFY(!status.ok());
        QCOMPARE(status.message(),
                 QStringLiteral("zdoptions.dat, line 3: expected the tab index, found \"abc\""));
    }
};

// QTEST_MAIN supplies main() with a QApplication and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
