/*
 * Drives a real MainWindow through its tab strip, header, boxes and search field, and checks the
 * link list, tabs, sort order, count label and options that result. Most tests build a window,
 * load the same small database with Fill, act on it through the helpers that imitate the user,
 * then read the rows back as text from the list model. The database objects are changed directly
 * in places, so those tests call the matching refresh or rebuild before they look. What a test
 * expects often depends on the order in which Fill adds its links, as unsorted rows and equal keys
 * keep that order.
 */
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

using TestSupport::AddLink;

// A window with the default columns (unless it has some), three categories, the built-in views and
// five links (one deleted), rebuilt as after a load.
void Fill(MainWindow& form, int startTab = 1)
{
    // With the categories below the strip reads "All Links", "default", "news", "food", so tab
    // indexes 0 to 3 in the tests stand for these. Four of the five links are active, which is
    // where the counts of 4 come from.
    TestWindow window(form);
    // Columns that a test has set up, or that Startup has read from saved options, must survive;
    // adding the defaults over them would undo the widths and positions under test.
    if (form.settings.columnDefs.Count() == 0)
        window.DefaultColumns();
    window.Category("default", "Default", 1, 0)
        .Category("news", "News", 2, 1)
        .Category("food", "Food", 3, 1)
        .BuiltInViews()
        .Link("banana", "http://b.example/", 10, "food")
        .Link("Zebra", "http://z.example/", 9, "news", "food", 1)
        .Link("apple", "http://a.example/news", 2, "default")
        .Link("gone", "http://g.example/", 5, "news");
    // This has to come straight after "gone" is added, since back() is whichever link was added
    // last. The deleted link stays in the list of links, so "Daily News" has index 4 there, not 3.
    form.db().links.back()->active = false;
    window.Link("Daily News", "http://d.example/", 0, "news").Show(startTab);
}

// Returns the cells of one model column from top to bottom. The index counts shown columns only,
// so hiding or moving a column changes what a number means; values are compared as text, visits
// too.
QStringList Column(const MainWindow& form, int column)
{
    QStringList texts;
    for (int r = 0; r < form.listModel->rowCount(); ++r)
        texts << form.listModel->index(r, column).data().toString();
    return texts;
}

QStringList Descriptions(const MainWindow& form)
{
    return Column(form, 0);
}

// TabStrip's SetTabIndex sends no Change signal, so a test that needs the list to follow the tab
// goes through this helper instead.
void ChooseTab(MainWindow& form, int index)
{
    form.tabStrip->ClickTab(index); // as the user's click does
}

// Finds the column by its shown caption and emits the header's own signal, so no mouse position or
// visible window is needed. A hidden column is not in the model and ends in QFAIL, which records
// the failure but returns only from this helper.
void ClickHeader(MainWindow& form, const QString& caption)
{
    for (int i = 0; i < form.listModel->columnCount(); ++i) {
        if (form.listModel->headerData(i, Qt::Horizontal).toString() == caption) {
            Q_EMIT form.linkList->header()->sectionClicked(i);
            return;
        }
    }
    QFAIL("no such column");
}

// Qt emits activated only when a user picks an entry, not on setCurrentIndex. Both steps are
// therefore needed: the first moves the box, the second tells the window that a choice was made.
void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

} // namespace

// Each slot builds its own window, so no state passes from one test to the next. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending.
class TestLinkList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryTabsFollowTheirOrders_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QList<int>>("orders");
        QTest::addColumn<QStringList>("tabs");
        // The code "a" has order 1 and comes first; "b" and "c" share order 2 and stay as they
        // stand in the list, "b" before "c".
        QTest::newRow("equal orders keep list order")
            << QStringList{"b", "a", "c"} << QList<int>{2, 1, 2}
            << QStringList{"All Links", "a", "b", "c"};
        QTest::newRow("order 0 and below get no tab")
            << QStringList{"a", "b", "c"} << QList<int>{0, 1, -4} << QStringList{"All Links", "b"};
        QTest::newRow("a gap in the orders") << QStringList{"five", "one"} << QList<int>{5, 1}
                                             << QStringList{"All Links", "one", "five"};
        QTest::newRow("order 9999 comes last") << QStringList{"late", "x"} << QList<int>{9999, 3}
                                               << QStringList{"All Links", "x", "late"};
        QTest::newRow("no category") << QStringList{} << QList<int>{} << QStringList{"All Links"};
    }
    void categoryTabsFollowTheirOrders()
    {
        QFETCH(QStringList, codes);
        QFETCH(QList<int>, orders);
        QFETCH(QStringList, tabs);
        MainWindow form;
        for (qsizetype i = 0; i < codes.size(); ++i)
            form.db().categories.push_back(
                std::make_unique<Category>(codes[i].toStdString(), "", orders[i], 1));
        // An inactive category must give no tab even though its order, 1, would otherwise earn it
        // one.
        form.db().categories.push_back(std::make_unique<Category>("deleted", "", 1, 1));
        form.db().categories.back()->active = false;
        // Starts from foreign tabs with the last one selected, so that both the captions and the
        // index have to change. Index 2 would still fit the four tabs of the first data row, yet 0
        // is expected: in category mode a refresh goes back to "All Links".
        form.tabStrip->SetTabs({"x", "y", "z"});
        form.tabStrip->SetTabIndex(2);
        form.RefreshTabs();
        QCOMPARE(form.tabStrip->Captions(), tabs);
        QCOMPARE(form.tabStrip->TabIndex(), 0);
    }

    // Unlike category mode, view mode keeps the selected index over a refresh as long as a tab has
    // that index.
    void viewTabsKeepTheSelectedIndex()
    {
        MainWindow form;
        Fill(form);
        form.db().views.push_back(std::make_unique<View>("Old"));
        form.db().views.back()->active = false;
        form.db().views.push_back(std::make_unique<View>("Mine"));
        // Only the box moves here, without the activated signal, so the explicit RefreshTabs is
        // what puts the view tabs in place.
        form.viewModeBox->setCurrentIndex(1);
        form.RefreshTabs();
        form.tabStrip->SetTabIndex(2);
        form.RefreshTabs();
        QCOMPARE(form.tabStrip->Captions(), (QStringList{"All Links", "My Favorites", "Mine"}));
        QCOMPARE(form.tabStrip->TabIndex(), 2);
        // With "Mine" gone only indexes 0 and 1 are left, so the selected 2 has no tab and the
        // strip returns to 0.
        form.db().views.pop_back();
        form.RefreshTabs();
        QCOMPARE(form.tabStrip->TabIndex(), 0);
        // While a search is typed the tabs stay as they are.
        form.searchBox->setText(QStringLiteral("x"));
        // Category mode would give four tabs here. That the count stays at the two view tabs shows
        // that the text in the search box holds the refresh back.
        form.viewModeBox->setCurrentIndex(0);
        form.RefreshTabs();
        QCOMPARE(form.tabStrip->Count(), 2);
    }

    void replacingTabsShowsExactlyTheNewCaptions_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("one inserted inside")
            << QStringList{"A", "b", "d"} << QStringList{"A", "b", "c", "d"};
        QTest::newRow("one removed inside")
            << QStringList{"A", "b", "c", "d"} << QStringList{"A", "c", "d"};
        QTest::newRow("a repeated caption removed")
            << QStringList{"A", "b", "b", "b"} << QStringList{"A", "b", "b"};
        QTest::newRow("all different") << QStringList{"x", "y"} << QStringList{"A", "b", "c"};
        QTest::newRow("the same again") << QStringList{"A", "b"} << QStringList{"A", "b"};
        QTest::newRow("to none") << QStringList{"A", "b"} << QStringList{};
        QTest::newRow("from none") << QStringList{} << QStringList{"A"};
    }
    void replacingTabsShowsExactlyTheNewCaptions()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        TabStrip tabs;
        // The spy is in place before the first SetTabs, so it sees the filling, the move to the
        // last tab and the replacement. None of them may send Change, which is left to real
        // clicks.
        QSignalSpy changes(&tabs, &TabStrip::Change);
        tabs.SetTabs(before);
        // Selecting the last tab makes the reset visible: after the replacement the index is 0
        // even if the captions are the same. For an empty list this passes -1.
        tabs.SetTabIndex(before.size() - 1);
        tabs.SetTabs(after);
        QCOMPARE(tabs.Captions(), after);
        // The strip gives out a caption both as shown text and as bytes. Inserting or removing in
        // the middle must keep the two in step, or a later tab would answer with its neighbour's
        // bytes.
        for (qsizetype i = 0; i < after.size(); ++i)
            QCOMPARE(tabs.CaptionBytes(static_cast<int>(i)), after[i].toStdString());
        QCOMPARE(tabs.TabIndex(), after.isEmpty() ? -1 : 0);
        QCOMPARE(changes.count(), 0);
    }

    void findTabTakesTheLastExactCaption()
    {
        MainWindow form;
        // Captions are given as bytes here because FindTab compares bytes, not shown text. The
        // single byte \xe9 is an e with acute accent in Latin-1, while \xc3\xa9 is the same letter
        // in UTF-8. Of the two "a" tabs, at 1 and 3, the later one is found.
        form.tabStrip->SetTabCaptions({"All Links", "a", "A", "a", "caf\xe9"});
        QCOMPARE(form.FindTab("a"), 3);
        QCOMPARE(form.FindTab("A"), 2);
        QCOMPARE(form.FindTab("b"), -1);
        QCOMPARE(form.FindTab("caf\xe9"), 4);
        QCOMPARE(form.FindTab("caf\xc3\xa9"), -1); // shown alike, other bytes
    }

    void startTabIndexPicksTheFirstShownTab_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("storedStart");
        // The four tabs have indexes 0 to 3. A start of 7 or -2 is replaced by 1, in the settings
        // too. A start of 4, equal to the count, is kept in the settings but matches no tab, so
        // the strip stays at 0, where the rebuild has put it.
        QTest::newRow("beyond the tabs falls back to 1") << 7 << 1 << 1;
        QTest::newRow("exactly the number of tabs selects nothing new") << 4 << 0 << 4;
        QTest::newRow("below 0 falls back to 1") << -2 << 1 << 1;
        QTest::newRow("an existing tab") << 3 << 3 << 3;
        QTest::newRow("the all-links tab") << 0 << 0 << 0;
    }
    void startTabIndexPicksTheFirstShownTab()
    {
        QFETCH(int, start);
        QFETCH(int, selected);
        QFETCH(int, storedStart);
        MainWindow form;
        Fill(form);
        QCOMPARE(form.tabStrip->Count(), 4);
        form.settings.startTabIndex = start;
        form.RebuildMainView();
        QCOMPARE(form.tabStrip->TabIndex(), selected);
        QCOMPARE(form.settings.startTabIndex, storedStart);
        // currentTab holds the caption's bytes and must follow the selected tab whichever way the
        // index was reached.
        QCOMPARE(form.currentTab, form.tabStrip->CaptionBytes(selected));
    }

    void rebuildBringsTheWholeWindowUpToDate()
    {
        MainWindow form;
        form.document.dbPath = "/tmp/x.zdd";
        form.document.SetModified(true);
        // The columns are arranged before Fill, which leaves them alone because the list is not
        // empty. Clearing first makes indexes 0, 1 and 2 below surely Description, URL and #
        // Visits.
        form.settings.columnDefs.Clear();
        form.settings.AddDefaultColumns();
        form.settings.columnDefs.Get(0).position = 2; // Description after URL
        form.settings.columnDefs.Get(1).position = 1;
        form.settings.columnDefs.Get(2).visible = false;
        Fill(form);
        // An order of 0 gives no tab, but the category still belongs in the go-to box. The
        // inactive "dead" belongs in neither.
        form.db().categories.push_back(std::make_unique<Category>("hidden", "", 0, 1));
        form.db().categories.push_back(std::make_unique<Category>("dead", "", 4, 1));
        form.db().categories.back()->active = false;
        // Set again after Fill, so that the cleared flag and the disabled save button checked
        // below are the work of this one rebuild.
        form.document.SetModified(true);
        form.RebuildMainView();
        QVERIFY(!form.document.modified);
        QVERIFY(!form.saveButton->isEnabled());
        QCOMPARE(form.windowTitle(), QStringLiteral("Zendrel 5 - /tmp/x.zdd"));
        QStringList goTo;
        for (int i = 0; i < form.goToBox->count(); ++i)
            goTo << form.goToBox->itemText(i);
        // The box is sorted by name, so "food" comes before "news" although its tab order is
        // higher. No entry is selected until the user chooses one.
        QCOMPARE(goTo, (QStringList{"default", "food", "hidden", "news"}));
        QCOMPARE(form.goToBox->currentIndex(), -1);
        QStringList headers;
        for (int i = 0; i < form.listModel->columnCount(); ++i)
            headers << form.listModel->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"URL", "Description", "Cat 1", "Cat 2", "fav"}));
        // Sections follow the shown order, so section 0 is URL and the last of the five, fav, is
        // section 4.
        QCOMPARE(form.linkList->header()->sectionSize(0), 200);
        // The last column fills what the others leave.
        const int others = form.linkList->header()->sectionPosition(4);
        // The left edge of section 4 is the total width of those before it. The last column takes
        // the rest of the viewport but never less than 30 pixels, which matters when the others
        // already fill the view.
        QCOMPARE(form.linkList->header()->sectionSize(4),
                 std::max(30, form.linkList->viewport()->width() - others));
        QCOMPARE(form.currentTab, std::string("default"));
        // Description now stands in column 1, so the Descriptions helper, which reads column 0,
        // would return URLs here.
        QCOMPARE(Column(form, 1), QStringList{"apple"});
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("4"));
    }

    void rowsShowTheCellsOfTheirLinks()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 0);
        QCOMPARE(form.currentTab, std::string("All Links"));
        QCOMPARE(form.listModel->rowCount(), 4);
        // The row is looked up from the link, so the check does not depend on where sorting places
        // it.
        const int zebra = form.listModel->RowOf(form.db().links[1].get());
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << form.listModel->index(zebra, c).data().toString();
        QCOMPARE(cells, (QStringList{"Zebra", "http://z.example/", "9", "news", "food", "1"}));
        QCOMPARE(form.listModel->index(form.listModel->RowOf(form.db().links[0].get()), 5)
                     .data()
                     .toString(),
                 QStringLiteral("0"));
        // A caption that names no field shows nothing; every column hidden leaves no column.
        form.settings.columnDefs.Get(2).caption = "Visits";
        form.RebuildColumns();
        QCOMPARE(form.listModel->index(zebra, 2).data().toString(), QString());
        // The rows outlive the columns: with no column left the model still counts four rows,
        // though no cell can be read.
        for (int i = 0; i < form.settings.columnDefs.Count(); ++i)
            form.settings.columnDefs.Get(i).visible = false;
        form.RebuildColumns();
        QCOMPARE(form.listModel->columnCount(), 0);
        QCOMPARE(form.listModel->rowCount(), 4);
    }

    void selectedLinksComeOnceInRowOrder()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 0);
        QCOMPARE(form.listModel->rowCount(), 4);
        QItemSelectionModel* selection = form.linkList->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Picked out of order, with one row picked twice.
        selection->select(form.listModel->index(3, 0), rows);
        // Covers rows 0 and 1 with a range in column 0, which the Rows flag widens to whole rows.
        // Together with row 3 before it and row 1 again after it, the picks come as 3, 0, 1, 1,
        // and the answer must be 0, 1, 3.
        selection->select(QItemSelection(form.listModel->index(0, 0), form.listModel->index(1, 0)),
                          rows);
        selection->select(form.listModel->index(1, 0), rows);
        std::vector<Link*> expected;
        for (int row : {0, 1, 3})
            expected.push_back(form.listModel->LinkAt(row));
        QCOMPARE(form.SelectedLinks(), expected);
        QCOMPARE(form.SelectedLink(), expected.front());
        selection->clearSelection();
        QVERIFY(form.SelectedLinks().empty());
        QCOMPARE(form.SelectedLink(), nullptr);
    }

    void countLabelCountsActiveLinksWhateverIsShown()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 3); // food
        // A link shows under its second category as well: "Zebra" has "news" first and "food"
        // second.
        QCOMPARE(Descriptions(form), (QStringList{"banana", "Zebra"}));
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("4"));
        form.LinkRipper().Append(
            std::make_unique<Link>("new", "http://n/", 0, "default", "", 0, "", ""));
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("5"));
        QCOMPARE(form.listModel->rowCount(), 2); // not shown under "food"
        QVERIFY(form.saveButton->isEnabled());
    }

    void modeSwitchSelectsTheRightTab()
    {
        MainWindow form;
        Fill(form);
        // Goes into the document behind the window's back, so the link appears only when the mode
        // switch below fills the list again.
        AddLink(form.document, "fav two", "http://f/", 1, "news", "", 1);
        ChooseTab(form, 2);
        form.searchBox->setText(QStringLiteral("typed"));
        Choose(form.viewModeBox, 1);
        QVERIFY(form.searchBox->text().isEmpty());
        QCOMPARE(form.tabStrip->Captions(), (QStringList{"All Links", "My Favorites"}));
        // Entering view mode selects the favorites at index 1, not "All Links". Going back selects
        // index 0, not tab 2, which was open before.
        QCOMPARE(form.tabStrip->TabIndex(), 1);
        QCOMPARE(form.currentTab, std::string("My Favorites"));
        QCOMPARE(Descriptions(form), (QStringList{"Zebra", "fav two"}));
        QVERIFY(!form.goToBox->isEnabled());

        Choose(form.viewModeBox, 0);
        QCOMPARE(form.tabStrip->Count(), 4);
        QCOMPARE(form.tabStrip->TabIndex(), 0);
        QCOMPARE(form.currentTab, std::string("All Links"));
        QCOMPARE(form.listModel->rowCount(), 5);
        QVERIFY(form.goToBox->isEnabled());
    }

    void goToJumpsToTheCategoryAndEndsASearch()
    {
        MainWindow form;
        Fill(form);
        form.searchBox->setText(QStringLiteral("example"));
        QTest::keyClick(form.searchBox, Qt::Key_Return);
        // A search that is being shown empties the strip, so the jump below has to bring the tabs
        // back before it can select one.
        QCOMPARE(form.tabStrip->Count(), 0);
        Choose(form.goToBox, form.goToBox->findText(QStringLiteral("food")));
        QVERIFY(form.searchBox->text().isEmpty());
        QVERIFY(form.tabStrip->isEnabled());
        QCOMPARE(form.tabStrip->TabIndex(), 3);
        QCOMPARE(form.currentTab, std::string("food"));
        QCOMPARE(Descriptions(form), (QStringList{"banana", "Zebra"}));
        // A tab is left alone by a choice in the box.
        ChooseTab(form, 1);
        QCOMPARE(form.goToBox->currentIndex(), -1);
    }

    void goToACategoryWithoutATabChangesNothing()
    {
        MainWindow form;
        // Order 0 keeps "zero" out of the strip, while the go-to box lists it all the same.
        form.db().categories.push_back(std::make_unique<Category>("zero", "", 0, 1));
        Fill(form);
        ChooseTab(form, 2);
        const QStringList before = Descriptions(form);
        Choose(form.goToBox, form.goToBox->findText(QStringLiteral("zero"))); // it has no tab
        QCOMPARE(form.currentTab, std::string("news"));
        QCOMPARE(Descriptions(form), before);
        // The rebuilt strip highlights the tab whose rows still show.
        QCOMPARE(form.tabStrip->TabIndex(), 2);
        QCOMPARE(form.tabStrip->CaptionBytes(2), std::string("news"));
    }

    void headerClicksSortByBytesAndVisitsNumerically_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("expected");
        // Upper case sorts before lower case because bytes are compared: D is 0x44, Z is 0x5a and
        // a is 0x61.
        QTest::newRow("description by bytes")
            << QStringList{"Description"} << 0
            << QStringList{"Daily News", "Zebra", "apple", "banana"};
        QTest::newRow("second click reverses")
            << QStringList{"Description", "Description"} << 0
            << QStringList{"banana", "apple", "Zebra", "Daily News"};
        QTest::newRow("third click ascends again")
            << QStringList{"Description", "Description", "Description"} << 0
            << QStringList{"Daily News", "Zebra", "apple", "banana"};
        // Two clicks leave Description descending. The direction belongs to repeated clicks on one
        // column, so the first click on URL starts ascending again.
        QTest::newRow("another column starts ascending")
            << QStringList{"Description", "Description", "URL"} << 1
            << QStringList{"http://a.example/news", "http://b.example/", "http://d.example/",
                           "http://z.example/"};
        // As text the order would be 0, 10, 2, 9, so this row tells number order from text order.
        QTest::newRow("visits numerically")
            << QStringList{"# Visits"} << 2 << QStringList{"0", "2", "9", "10"};
        QTest::newRow("visits descending")
            << QStringList{"# Visits", "# Visits"} << 2 << QStringList{"10", "9", "2", "0"};
        QTest::newRow("fav puts 0 before 1")
            << QStringList{"fav"} << 5 << QStringList{"0", "0", "0", "1"};
    }
    void headerClicksSortByBytesAndVisitsNumerically()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, column);
        QFETCH(QStringList, expected);
        MainWindow form;
        Fill(form);
        ChooseTab(form, 0);
        for (const QString& caption : clicks)
            ClickHeader(form, caption);
        QCOMPARE(Column(form, column), expected);
        // An override cursor set during sorting must be gone again, or the whole application would
        // keep showing it.
        QVERIFY(!QApplication::overrideCursor());
        // The rows agree with the list's own comparison: no row belongs after its successor.
        const auto& rows = form.listModel->Rows();
        // Written as i + 1 < size, since size() - 1 would wrap to a huge number for an empty list.
        for (size_t i = 0; i + 1 < rows.size(); ++i) {
            if (form.settings.sortDescending == 1)
                continue; // the inverted comparison says 1 for equal keys both ways
            QCOMPARE(form.LinkListCompare(*rows[i], *rows[i + 1]), 0);
        }
    }

    void descendingKeepsEqualKeysInTheirOrder()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 0);
        ClickHeader(form, "fav");
        ClickHeader(form, "fav");
        QCOMPARE(Descriptions(form), (QStringList{"Zebra", "banana", "apple", "Daily News"}));
        // In descending order the comparison answers 1 for two rows with fav 0 whichever comes
        // first. It therefore cannot say by itself that equal rows are in place; the rows above
        // show that they kept their order.
        QCOMPARE(form.LinkListCompare(*form.db().links[0], *form.db().links[2]), 1);
        QCOMPARE(form.LinkListCompare(*form.db().links[2], *form.db().links[0]), 1);
    }

    void addedRowIsLastUntilTheFirstHeaderClick()
    {
        MainWindow form;
        // A stored sort column orders the list when it is filled, but selfSorting turns on only
        // with a header click. Until then an appended row goes last, even "Apricot", which sorts
        // before everything shown.
        form.settings.sortColumn = "Description";
        Fill(form);
        ChooseTab(form, 0);
        QCOMPARE(Descriptions(form), (QStringList{"Daily News", "Zebra", "apple", "banana"}));
        QSignalSpy inserts(form.listModel.get(), &QAbstractItemModel::rowsInserted);
        form.LinkRipper().Append(
            std::make_unique<Link>("Apricot", "http://ap/", 0, "x", "", 0, "", ""));
        QCOMPARE(Descriptions(form).last(), QStringLiteral("Apricot"));
        ClickHeader(form, "Description"); // the column it was sorted by: descending
        ClickHeader(form, "Description");
        QVERIFY(form.selfSorting);
        QCOMPARE(Descriptions(form),
                 (QStringList{"Apricot", "Daily News", "Zebra", "apple", "banana"}));
        form.LinkRipper().Append(
            std::make_unique<Link>("Bee", "http://bee/", 0, "x", "", 0, "", ""));
        QCOMPARE(Descriptions(form),
                 (QStringList{"Apricot", "Bee", "Daily News", "Zebra", "apple", "banana"}));
        // Only the two appended links arrive as inserted rows; sorting must not announce any. In
        // the second signal, argument 1 is the first new row: "Bee" goes in at 1, after "Apricot".
        QCOMPARE(inserts.count(), 2);
        QCOMPARE(inserts[1][1].toInt(), 1);
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("6"));
    }

    void addedRowSortsAroundAnEditedRow()
    {
        // An edited row may stand out of order; the next added row sorts the whole list.
        MainWindow form;
        Fill(form);
        ChooseTab(form, 0);
        ClickHeader(form, "Description");
        // Changes the link called "apple". UpdateLinkRow shows the new text but leaves the row
        // where it is, so "zzz" stands before "banana" and the rows are no longer sorted.
        form.db().links[2]->description = "zzz";
        form.UpdateLinkRow(form.db().links[2].get());
        QCOMPARE(Descriptions(form), (QStringList{"Daily News", "Zebra", "zzz", "banana"}));
        form.LinkRipper().Append(
            std::make_unique<Link>("cherry", "http://c/", 0, "x", "", 0, "", ""));
        QCOMPARE(Descriptions(form),
                 (QStringList{"Daily News", "Zebra", "banana", "cherry", "zzz"}));
    }

    void sortWithoutAKeyKeepsTheRows()
    {
        MainWindow form;
        form.settings.sortColumn = "URL";
        Fill(form);
        // Hidden after Fill, because the default columns may not exist before it. With the URL
        // column out of sight there is no sort key, and the rows stay as the links were added
        // instead of starting with "apple".
        form.settings.columnDefs.Get(form.settings.columnDefs.IndexOfCaption("URL")).visible =
            false;
        form.RebuildColumns();
        ChooseTab(form, 0);
        QCOMPARE(Descriptions(form), (QStringList{"banana", "Zebra", "apple", "Daily News"}));
        form.settings.sortDescending = 1;
        form.SortRows();
        QCOMPARE(Descriptions(form), (QStringList{"banana", "Zebra", "apple", "Daily News"}));
    }

    void sortOrderSurvivesARestart()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        {
            MainWindow form;
            QVERIFY(form.Startup().ok());
            Fill(form);
            ClickHeader(form, "# Visits");
            ClickHeader(form, "# Visits");
            form.linkList->header()->resizeSection(1, 123); // a dragged URL column
            form.RefreshList();
            QCOMPARE(form.linkList->header()->sectionSize(1), 123);
            QVERIFY(form.WriteOptions().ok());
        }
        MainWindow form;
        QVERIFY(form.Startup().ok());
        QCOMPARE(form.settings.sortColumn, std::string("# Visits"));
        QCOMPARE(form.settings.sortDescending, 1);
        // The columns read by Startup are kept by Fill, so the width of 123 checked below comes
        // from the saved options. The rows come out by descending visits without a click, which is
        // why selfSorting is still false.
        Fill(form, 0);
        QCOMPARE(Column(form, 2), (QStringList{"10", "9", "2", "0"}));
        QCOMPARE(form.linkList->header()->sectionSize(1), 123);
        QVERIFY(!form.selfSorting);
        QVERIFY(host->boxes.empty());
    }

    void quickSearchRoundTripBringsTheTabBack_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // "apple" is found through its URL, which ends in "news", and "Daily News" through its
        // description. "Zebra" is in the category "news" but is not found, so categories are not
        // searched.
        QTest::newRow("a word, case ignored") << "NEWS" << QStringList{"apple", "Daily News"};
        // Blanks are searched for as they are, not trimmed away.
        QTest::newRow("only a blank") << " " << QStringList{"Daily News"};
    }
    void quickSearchRoundTripBringsTheTabBack()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        MainWindow form;
        Fill(form);
        ChooseTab(form, 2); // news
        QTest::keyClicks(form.searchBox, typed);
        // Typing records the open tab, and clearing the search later goes back to it. The strip
        // stays until Enter shows the results, which also come from outside that tab: "apple" is
        // in "default".
        QCOMPARE(form.previousTabIndex, 2);
        QCOMPARE(form.tabStrip->Count(), 4); // typed, not yet shown
        QTest::keyClick(form.searchBox, Qt::Key_Return);
        QCOMPARE(form.tabStrip->Count(), 0);
        QVERIFY(!form.tabStrip->isEnabled());
        // The strip is empty, yet currentTab still names the tab that was open before the search.
        QCOMPARE(form.currentTab, std::string("news"));
        QCOMPARE(Descriptions(form), found);
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("4"));

        QTest::mouseClick(form.clearSearchButton, Qt::LeftButton);
        QVERIFY(form.searchBox->text().isEmpty());
        QVERIFY(form.tabStrip->isEnabled());
        QCOMPARE(form.tabStrip->TabIndex(), 2);
        QCOMPARE(Descriptions(form), (QStringList{"Zebra", "Daily News"}));
    }

    void typedSearchAppliesUnderAChosenTab()
    {
        MainWindow form;
        Fill(form);
        form.searchBox->setText(QStringLiteral("zzz-nothing"));
        ChooseTab(form, 3);
        QCOMPARE(form.currentTab, std::string("food"));
        // "food" has two links, so the empty list shows that the text in the box filters the tab
        // at once, without Enter.
        QCOMPARE(form.listModel->rowCount(), 0);
        QCOMPARE(form.linkCountLabel->text(), QStringLiteral("4"));
    }

    void enterInAnEmptyBoxClearsTheSearch()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 3);
        form.searchBox->setText(QStringLiteral("a"));
        form.RunQuickSearch();
        form.searchBox->clear();
        // This is the Enter key of the number pad; the other tests press Return, and both must
        // work.
        QTest::keyClick(form.searchBox, Qt::Key_Enter);
        QCOMPARE(form.tabStrip->Count(), 4);
        QCOMPARE(form.tabStrip->TabIndex(), 3);
        QCOMPARE(form.currentTab, std::string("food"));
    }

    void clearedSearchFallsBackWhenTheTabIsGone_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("selected");
        // Once "food" is gone the tabs have indexes 0 to 2. Index 1 stays. Index 2, now the last,
        // becomes 1, and 3 becomes 2. For 5, one step back gives 4, which no tab has, so the strip
        // stays at 0. With no category removed, the last index is kept, as
        // enterInAnEmptyBoxClearsTheSearch shows with 3.
        QTest::newRow("an inner index stays") << 1 << 1;
        QTest::newRow("the last index steps back") << 2 << 1;
        QTest::newRow("past the end steps back one") << 3 << 2;
        QTest::newRow("past the end by more selects nothing new") << 5 << 0;
    }
    void clearedSearchFallsBackWhenTheTabIsGone()
    {
        QFETCH(int, previous);
        QFETCH(int, selected);
        MainWindow form;
        Fill(form);
        ChooseTab(form, 3); // food
        form.searchBox->setText(QStringLiteral("a"));
        form.RunQuickSearch();
        form.db().categories[2]->active = false; // food goes while the search is shown
        // Has to follow setText, because typing stores the index of the open tab, 3, in this same
        // field.
        form.previousTabIndex = previous;
        form.ClearQuickSearch();
        QCOMPARE(form.tabStrip->Count(), 3);
        QCOMPARE(form.tabStrip->TabIndex(), selected);
        QCOMPARE(form.currentTab, form.tabStrip->CaptionBytes(selected));
    }

    void emptyTabStripKeepsCurrentTabAndStillFills()
    {
        MainWindow form;
        Fill(form);
        ChooseTab(form, 2);
        form.tabStrip->Clear();
        form.db().links[0]->category1 = "news";
        form.RefreshList();
        QCOMPARE(form.currentTab, std::string("news"));
        // The list is filled from currentTab, not from the strip: "banana", just moved to "news",
        // joins "Zebra" and "Daily News". The deleted "gone" is in that category too but is not
        // shown.
        QCOMPARE(form.listModel->rowCount(), 3);
    }
};

// Widgets need a full QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(TestLinkList)
#include "tst_linklist.moc"
