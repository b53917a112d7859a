/*
 * Drives the main window through clicks, key presses and signals, then checks its link list: where
 * it is scrolled, which tab and rows it shows, and where the sort arrow stands. A test adds its
 * links and settings first and then calls Show, so the first fill already has them. Answers for
 * dialogs are queued on a ScopedScriptedHost before the action that opens them, because the action
 * runs the dialog to its end before it returns. In the table-driven tests, an action word from the
 * row picks the set-up and the trigger, and the checks after it are shared by the rows.
 */
#include "EditingFixture.h"
#include "common/DialogChild.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "gui/dialogs/RadioGroup.h"
#include "gui/dialogs/RipDialog.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

using EditingFixture::Window;

namespace {

// Imitates a user's pick from the box. QComboBox emits activated only for user interaction, so
// setting the index alone would not reach a handler connected to that signal; it is emitted by
// hand once the index is in place.
void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// A window over 300 links in "news" and 200 in "default", shown big enough to scroll.
void FillMany(Window& w)
{
    // Counting from 1000 keeps the numbers at four digits, so a search text matches a known share:
    // "news 10" fits news 1000 to news 1099, 100 of the 300.
    for (int i = 0; i < 300; ++i)
        w.AddLink("news " + std::to_string(1000 + i), "http://n" + std::to_string(i) + "/", i,
                  "news");
    // No category is named here; the Go To case later finds these 200 under "default".
    for (int i = 0; i < 200; ++i)
        w.AddLink("plain " + std::to_string(1000 + i), "http://p" + std::to_string(i) + "/", i);
    w.Show(0);
    w.form.resize(900, 500);
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
}

// Asks for the row at a point just inside the list's top left corner. An empty list has no item
// there and gives -1, so callers must check for rows first.
int FirstRowInSight(const MainWindow& form)
{
    return form.linkList->indexAt(QPoint(2, 2)).row();
}

// Builds a script that fills in the link dialog and accepts it. The script runs only when the
// dialog opens, so both texts are captured by value; captured by reference, they could be gone by
// then. The dialog's own result is handed back, so an OK that the dialog refuses is not reported
// as accepted.
ScriptedModalHost::DialogScript AddWithCategories(const QString& cat1, const QString& cat2)
{
    return [cat1, cat2](QDialog& dialog) {
        LinkDialogWidgets form3(dialog);
        form3.description->setText(QStringLiteral("added"));
        form3.url->setText(QStringLiteral("http://added.example/"));
        form3.category1->setCurrentText(cat1);
        form3.category2->setCurrentText(cat2);
        form3.ok->click();
        return dialog.result();
    };
}

// `source` is the object name of the rip dialog's item.
ScriptedModalHost::DialogScript RipFrom(const char* source)
{
    // Captures only the pointer, so `source` has to stay valid until the dialog opens; the string
    // literals passed by the tests do.
    return [source](QDialog& dialog) {
        Child<QRadioButton>(dialog, source).click();
        Child<QPushButton>(dialog, "okButton").click();
        return dialog.result();
    };
}

// Two folders with one link each, so that one rip makes two categories, Ripped and Second, and the
// order of the new tabs can be checked as well.
const char* const kBookmarks = "<DT><H3 ADD_DATE=\"1700000000\">Ripped</H3>\r\n<DL><p>\r\n"
                               "<DT><A HREF=\"http://r1/\">R1</A>\r\n</DL><P>\r\n"
                               "<DT><H3>Second</H3>\r\n<DL><p>\r\n"
                               "<DT><A HREF=\"http://r2/\">R2</A>\r\n</DL><p>\r\n";

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once for each
// row added there, so the two must be renamed together.
class TestWindowList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `rows` is the length of the list after the action, out of 500 links: 300 for the news tab,
    // 100 for the search, 200 for default, and 0 for a mode that no link belongs to.
    void refilledListStartsAtItsFirstRow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("rows");
        QTest::newRow("a tab click") << "tab" << 300;
        QTest::newRow("a quick search") << "search" << 100;
        QTest::newRow("Clear Search") << "clear" << 500;
        QTest::newRow("a mode switch") << "mode" << 0;
        QTest::newRow("a Go To choice") << "goto" << 200;
        QTest::newRow("Undo Delete") << "undo" << 500;
    }
    // Scrolls a long list down, refills it by one of six actions, and expects the view back at the
    // top. The row count is compared first, which shows that the refill really took place.
    void refilledListStartsAtItsFirstRow()
    {
        QFETCH(QString, action);
        QFETCH(int, rows);
        Window w;
        FillMany(w);
        ScopedScriptedHost host;
        // Clear Search needs a search to clear. "plain 11" leaves plain 1100 to plain 1199, so the
        // list grows from 100 rows to 500 when it is cleared.
        if (action == QLatin1String("clear")) {
            w.form.searchBox->setText(QStringLiteral("plain 11"));
            QTest::keyClick(w.form.searchBox, Qt::Key_Return);
        }
        if (action == QLatin1String("undo")) {
            // Row 499 is the last of the 500, so the deletion leaves 499 rows and the undo has to
            // bring back the full count. The Ok is queued before the trigger because the question
            // is asked during it.
            w.Select({499});
            host->answers.push_back(ModalHost::Button::Ok);
            w.form.deleteAction->trigger();
        }
        w.form.linkList->scrollToBottom();
        // A list that was at the top already would pass the final check without proving anything,
        // so it must be scrolled away first. The Clear Search case is let off, since its list is
        // down to the rows found.
        QVERIFY(w.form.linkList->verticalScrollBar()->value() > 0 ||
                action == QLatin1String("clear"));
        if (action == QLatin1String("tab")) {
            w.form.tabStrip->ClickTab(2); // news
        } else if (action == QLatin1String("search")) {
            w.form.searchBox->setText(QStringLiteral("news 10"));
            QTest::keyClick(w.form.searchBox, Qt::Key_Return);
        } else if (action == QLatin1String("clear")) {
            w.form.clearSearchButton->click();
        } else if (action == QLatin1String("mode")) {
            Choose(w.form.viewModeBox, 1); // "My Favorites": none of them
        } else if (action == QLatin1String("goto")) {
            Choose(w.form.goToBox, 0); // default
        } else {
            w.form.undoDeleteAction->trigger();
        }
        QCOMPARE(w.Rows(), rows);
        QCOMPARE(w.form.linkList->verticalScrollBar()->value(), 0);
        // With no rows, FirstRowInSight would give -1, so the mode switch is judged by its count
        // and scroll position alone.
        if (rows > 0)
            QCOMPARE(FirstRowInSight(w.form), 0);
        QVERIFY(host->unexpected.isEmpty());
    }

    void shownTabStaysSelectedAcrossRebuilds_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("newTabs");
        // Whether the Go To box lists the new categories right after the action. The rows expect
        // it after a rip, but not after an Add or Edit.
        QTest::addColumn<bool>("goToFollows");
        QTest::newRow("Add making a category") << "add" << QStringList{"brandnew"} << false;
        QTest::newRow("Edit making a category") << "edit" << QStringList{"fresh"} << false;
        QTest::newRow("a bookmark-file rip making folders")
            << "file" << QStringList{"Ripped", "Second"} << true;
        QTest::newRow("a clipboard rip making folders")
            << "clipboard" << QStringList{"Ripped", "Second"} << true;
        QTest::newRow("a Go To choice of a category without a tab")
            << "goto" << QStringList{} << false;
    }
    // Shows the news tab, runs an action that makes the window rebuild its tabs or choose a
    // category, and compares tabs, rows and highlight with what was noted before. In the Go To
    // case `newTabs` is empty, so the tabs must come out exactly as they were.
    void shownTabStaysSelectedAcrossRebuilds()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, newTabs);
        QFETCH(bool, goToFollows);
        Window w;
        // Added before Show so that the Go To box offers it. No link belongs to it and it has no
        // tab, which the last case relies on.
        w.form.db().categories.push_back(std::make_unique<Category>("hidden", "", 0, 1));
        w.AddLink("first news", "http://1/", 0, "news");
        w.AddLink("second news", "http://2/", 0, "news");
        w.AddLink("plain", "http://3/");
        w.Show(2);
        QCOMPARE(w.form.currentTab, std::string("news"));
        const QStringList tabsBefore = w.Tabs();
        // Holds pointers, so the comparison at the end asks for the very same Link objects in the
        // same order, not merely for links that look alike.
        const std::vector<Link*> rowsBefore = w.form.listModel->Rows();
        ScopedScriptedHost host;
        TestSupport::WriteAll(w.work.QPath("bookmarks.html"), kBookmarks);
        if (action == QLatin1String("add")) {
            host->dialogScripts.push_back(AddWithCategories(QStringLiteral("brandnew"), {}));
            w.form.addButton->click();
        } else if (action == QLatin1String("edit")) {
            w.Select({0});
            host->dialogScripts.push_back([](QDialog& dialog) {
                LinkDialogWidgets form3(dialog);
                // Only the second category changes. The link keeps news as its first, so it stays
                // in the shown rows while "fresh" gets a tab.
                form3.category2->setCurrentText(QStringLiteral("fresh"));
                form3.ok->click();
                return dialog.result();
            });
            w.form.editButton->click();
        } else if (action == QLatin1String("file")) {
            // The rip dialog asks for the source first and the file is chosen after that, so this
            // case needs both a dialog script and an answer for the file choice.
            host->dialogScripts.push_back(RipFrom("htmlFileItem"));
            host->openAnswers.push_back({w.work.QPath("bookmarks.html")});
            w.form.ripButton->click();
        } else if (action == QLatin1String("clipboard")) {
            host->dialogScripts.push_back(RipFrom("clipboardItem"));
            host->clipboard = QString::fromLatin1(kBookmarks);
            w.form.ripButton->click();
        } else {
            Choose(w.form.goToBox, w.form.goToBox->findText(QStringLiteral("hidden")));
        }
        QVERIFY(host->unexpected.isEmpty());
        // New tabs at once, behind the old ones; the highlighted tab is the one whose rows show.
        QCOMPARE(w.Tabs(), tabsBefore + newTabs);
        QCOMPARE(w.form.currentTab, std::string("news"));
        // The highlighted tab and currentTab are separate state. New tabs could leave the
        // highlight on another caption while the rows stay those of news, so both are compared.
        QCOMPARE(w.form.tabStrip->CaptionBytes(w.form.tabStrip->TabIndex()), std::string("news"));
        QCOMPARE(w.form.listModel->Rows(), rowsBefore);
        for (const QString& tab : newTabs)
            QCOMPARE(w.form.goToBox->findText(tab) >= 0, goToFollows);
        // After a rip the refilled Go To box must have nothing chosen, rather than name a category
        // that is not the one shown.
        if (goToFollows)
            QCOMPARE(w.form.goToBox->currentIndex(), -1);
    }

    // `headerClickedBefore` separates the two undo rows: without a click the undo puts back the
    // order of the links, with one it keeps the sorted order. `marked` tells whether the arrow is
    // expected at the end.
    void sortArrowMarksAColumnOnlyWhileRowsAreInItsOrder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("headerClickedBefore");
        QTest::addColumn<bool>("marked");
        QTest::newRow("rows sorted at the rebuild") << "none" << false << true;
        QTest::newRow("Undo Delete refills in the order of the links") << "undo" << false << false;
        QTest::newRow("Undo Delete after a header click keeps the order") << "undo" << true << true;
        QTest::newRow("a row added out of order stays last") << "add late" << false << false;
        QTest::newRow("a row added in its place") << "add in order" << false << true;
        QTest::newRow("a visit that puts its row out of order") << "visit breaks" << false << false;
        QTest::newRow("a visit that keeps the order") << "visit keeps" << false << true;
        QTest::newRow("a refresh after rows fell out of order") << "add then tab" << false << true;
    }
    // Starts with rows in ascending order of visits and the arrow shown, changes the rows in one
    // way, and checks whether the arrow is still there. An arrow over rows that are out of order
    // would tell the user something untrue.
    void sortArrowMarksAColumnOnlyWhileRowsAreInItsOrder()
    {
        QFETCH(QString, action);
        QFETCH(bool, headerClickedBefore);
        QFETCH(bool, marked);
        Window w;
        // Sorted by visits: 1, 5, 9; the links stand in another order.
        w.AddLink("b", "http://b/", 5);
        w.AddLink("c", "http://c/", 9);
        w.AddLink("a", "http://a/", 1);
        // Set before Show, since the first fill sorts by it. The rows become a, b, c with 1, 5 and
        // 9 visits, while the links stand as b, c, a.
        w.form.settings.sortColumn = "# Visits";
        w.Show(0);
        if (headerClickedBefore) {
            Q_EMIT w.form.linkList->header()->sectionClicked(2); // descending now
            Q_EMIT w.form.linkList->header()->sectionClicked(2); // ascending again
        }
        QHeaderView* header = w.form.linkList->header();
        QVERIFY(header->isSortIndicatorShown());
        ScopedScriptedHost host;
        host->openUrlResult = true;
        if (action == QLatin1String("undo")) {
            // Row 0 is a, with 1 visit. An undo that refills by the order of the links shows 5, 9,
            // 1, which is not ascending, so the arrow must go.
            w.Select({0});
            host->answers.push_back(ModalHost::Button::Ok);
            w.form.deleteAction->trigger();
            w.form.undoDeleteAction->trigger();
        } else if (action == QLatin1String("add late") || action == QLatin1String("add then tab")) {
            // With 0 visits z belongs at the top, but an appended row goes to the end, after 9.
            w.form.LinkRipper().Append(
                std::make_unique<Link>("z", "http://z/", 0, "default", "", 0, "", ""));
            if (action == QLatin1String("add then tab")) {
                // Leaving the tab and coming back rebuilds the list, which sorts z into its place
                // and brings the arrow back.
                w.form.tabStrip->ClickTab(1);
                w.form.tabStrip->ClickTab(0);
            }
        } else if (action == QLatin1String("add in order")) {
            // 20 visits is more than 9, so the end of the list is the right place and the arrow
            // may stay.
            w.form.LinkRipper().Append(
                std::make_unique<Link>("z", "http://z/", 20, "default", "", 0, "", ""));
        } else if (action == QLatin1String("visit breaks")) {
            // Written straight into the link, so the list is not told yet; the visit that follows
            // is what has to notice the broken order.
            w.form.listModel->LinkAt(0)->visits = 11; // the next visit makes it 12, above 9
            w.Select({0});
            w.form.VisitLink();
        } else if (action == QLatin1String("visit keeps")) {
            w.Select({2});
            w.form.VisitLink(); // 9 becomes 10, still the last
        }
        QCOMPARE(header->isSortIndicatorShown(), marked);
        if (marked) {
            QCOMPARE(header->sortIndicatorSection(), 2);
            QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        }
    }

    // Sorting by a narrow column may widen it for as long as it carries the arrow, but that width
    // is borrowed: it must not reach the settings and must be given back once another column is
    // sorted.
    void sortArrowNeverCutsACaption()
    {
        Window w;
        w.AddLink("b", "http://b/", 5);
        w.Show(0);
        w.form.show();
        QHeaderView* header = w.form.linkList->header();
        // Narrower than the columns: the last one has nothing to fill and keeps its width.
        w.form.linkList->resize(600, w.form.linkList->height());
        const int fav = 5;
        // Waits until the column has shrunk to its own width of 30. The check for more than 30
        // further down means nothing unless it starts from there.
        QTRY_COMPARE(header->sectionSize(fav), 30);
        Q_EMIT header->sectionClicked(fav);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), fav);
        // The whole caption and the arrow fit.
        QVERIFY(header->sectionSize(fav) >= header->sectionSizeHint(fav));
        QVERIFY(header->sectionSize(fav) > 30);
        // Stored, and given back when the arrow moves on, at the width the user chose.
        w.form.StoreColumnWidths();
        // Read while the column is still widened: the stored width has to be the 30 from before
        // the click.
        QCOMPARE(
            w.form.settings.columnDefs.Get(w.form.settings.columnDefs.IndexOfCaption("fav")).width,
            30);
        Q_EMIT header->sectionClicked(1);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sectionSize(fav), 30);
        // The other columns must still have their stored widths, so the room for the arrow was not
        // taken from them for good.
        for (int i = 0; i < header->count(); ++i) {
            if (i != fav)
                QCOMPARE(header->sectionSize(i), w.form.settings.columnDefs.Get(i).width);
        }
    }
};

QTEST_MAIN(TestWindowList)
#include "tst_windowlist.moc"
