/*
 * Tests the Categories dialog and the Add/Edit Category dialog it opens, along with their effect
 * on the database, the tabs and the modified mark. Each test builds its own window, so no state
 * passes from one to the next. Most work through queued scripts, used up in the order the dialogs
 * open: the script for the list comes first, then one for each Add or Edit it clicks. Such a click
 * returns only when the inner dialog has closed, so a script can read the list right after it.
 */
#include "EditingFixture.h"
#include "common/CategoryDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "gui/dialogs/CategoriesDialog.h"
#include "gui/dialogs/CategoryDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using EditingFixture::Window;
using Script = ScriptedModalHost::DialogScript;

namespace {

// Reads the rows from top to bottom as they stand, so the result also shows the current sort
// order.
QStringList Column(const CategoriesDialogWidgets& dialog, int column)
{
    QStringList texts;
    for (int i = 0; i < dialog.list->topLevelItemCount(); ++i)
        texts << dialog.list->topLevelItem(i)->text(column);
    return texts;
}

// Makes the row with exactly this code, case included, the current one for the Edit and Remove
// buttons to act on. If there is none, QFAIL marks the test as failed but leaves only this helper;
// the calling script goes on.
void SelectCode(const CategoriesDialogWidgets& dialog, const QString& code)
{
    for (int i = 0; i < dialog.list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = dialog.list->topLevelItem(i);
        if (row->text(0) == code) {
            dialog.list->setCurrentItem(row);
            return;
        }
    }
    QFAIL("no such row");
}

// Runs `act` in the Categories dialog, then closes it with its Close button.
Script InCategories(std::function<void(CategoriesDialogWidgets&)> act)
{
    // Holds a copy of `act`, because the script runs long after this function has returned. What
    // `act` itself captures by reference must live until the dialog has been shown.
    return [act](QDialog& dialog) {
        CategoriesDialogWidgets categories(dialog);
        act(categories);
        categories.close->click();
        return dialog.result();
    };
}

// Fills the Add/Edit Category dialog and clicks Ok (until accepted or `tries` runs out).
Script FillCatAdd(const QString& code, const QString& order, bool exported = true,
                  QString* shownOrder = nullptr)
{
    // Captures by value, so the texts may be temporaries; `shownOrder` is copied as a pointer, and
    // its target must outlive the dialog.
    return [=](QDialog& dialog) {
        CategoryDialogWidgets catAdd(dialog);
        // Read before the box is overwritten, to catch the value the dialog filled in.
        if (shownOrder)
            *shownOrder = catAdd.order->text();
        // The code box is disabled while editing. setText would work even so, and the check keeps
        // the script to what a user could do.
        if (catAdd.code->isEnabled())
            catAdd.code->setText(code);
        catAdd.order->setText(order);
        catAdd.exported->setChecked(exported);
        catAdd.ok->click();
        // A refused Ok leaves the dialog unaccepted, so it is left by Cancel and the script
        // returns a rejection.
        if (dialog.result() != QDialog::Accepted)
            catAdd.cancel->click();
        return dialog.result();
    };
}

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deleteGuards_data()
    {
        // An empty refusal means that the category must go without a message.
        QTest::addColumn<std::string>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("default, even unused")
            << std::string("default") << "Cannot delete the 'default' category.";
        QTest::newRow("used by an active link as cat 2")
            << std::string("news") << "Items are still using that category.";
        QTest::newRow("used by a Category Equals rule only")
            << std::string("ruled") << "A Custom view is still using that category.";
        // Deleted links stay in the database with their active flag off and do not count as users.
        QTest::newRow("used only by deleted links") << std::string("waiting") << "";
        // A rule counts as a user only when it is about the category; here "tools" is text to look
        // for in a description.
        QTest::newRow("only the value of a rule of another code") << std::string("tools") << "";
    }
    void deleteGuards()
    {
        QFETCH(std::string, code);
        QFETCH(QString, refusal);
        Window w;
        // Leaves only the two links below, so each category has exactly the users its row
        // describes.
        w.form.db().links.clear();
        w.AddLink("a", "http://a/", 0, "other", "news");
        // AddLink returns the stored link, so clearing the flag here makes it a deleted one.
        w.AddLink("b", "http://b/", 0, "waiting").active = false;
        w.form.db().categories.push_back(std::make_unique<Category>("ruled", "", 4, 1));
        w.form.db().categories.push_back(std::make_unique<Category>("waiting", "", 5, 1));
        w.form.db().categories.push_back(std::make_unique<Category>("other", "", 6, 1));
        w.form.db().rules.push_back(std::make_unique<Rule>("Mine", "Category Equals", "ruled"));
        w.form.db().rules.push_back(
            std::make_unique<Rule>("Mine", "Description Contains", "tools"));
        w.Show();
        ScopedScriptedHost host;
        QStringList rowsAfter;
        // The rows are read while the dialog is still open, which shows that the list itself
        // follows the removal.
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            SelectCode(d, QString::fromStdString(code));
            d.remove->click();
            rowsAfter = Column(d, 0);
        }));
        w.form.OpenCategories();
        // The record is looked up after the dialog: deleting only clears its active flag, so it is
        // found in both cases.
        Category* category = nullptr;
        for (auto& c : w.form.db().categories)
            if (c->code == code)
                category = c.get();
        if (refusal.isEmpty()) {
            QVERIFY(host->boxes.empty());
            QVERIFY(!category->active);
            QVERIFY(w.form.document.modified);
            QVERIFY(!rowsAfter.contains(QString::fromStdString(code)));
            QVERIFY(!w.Tabs().contains(QString::fromStdString(code)));
        } else {
            QCOMPARE(host->BoxTexts(), QStringList{refusal});
            QCOMPARE(host->boxes.front().caption, QStringLiteral("Error"));
            QVERIFY(category->active);
            QVERIFY(!w.form.document.modified);
            // All six rows remain: the fixture's three and the three added above.
            QCOMPARE(rowsAfter.size(), 6);
        }
    }

    void deletingSelectsTheRowAtTheSamePlace()
    {
        Window w;
        w.Show();
        ScopedScriptedHost host;
        QStringList selected;
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            SelectCode(d, QStringLiteral("news"));
            d.remove->click();
            // The second removal acts on the row the dialog has selected by itself. Once news has
            // left row 1, tools stands there; once tools has gone too, row 1 no longer exists and
            // the selection falls back to row 0, default.
            selected << d.list->selectedItems().value(0)->text(0);
            d.remove->click();
            selected << d.list->selectedItems().value(0)->text(0);
        }));
        w.form.OpenCategories();
        // Rows in list order: default, news, tools; news goes, then tools (now last) goes.
        QCOMPARE(selected, (QStringList{"tools", "default"}));
        QCOMPARE(w.Tabs(), (QStringList{"All Links", "default"}));
    }

    void addChecksOrderAndCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("refusal");
        // Order 0 is a valid number, but such a category gets no tab, as the last check of the
        // test shows.
        QTest::newRow("order 0 is accepted") << "hobby"
                                             << "0"
                                             << "";
        QTest::newRow("order -1") << "hobby"
                                  << "-1"
                                  << "Invalid Positive Integer.";
        QTest::newRow("empty order") << "hobby"
                                     << ""
                                     << "Invalid Positive Integer.";
        QTest::newRow("letters") << "hobby"
                                 << "abc"
                                 << "Invalid Positive Integer.";
        QTest::newRow("code of an active category") << "news"
                                                    << "4"
                                                    << "That category code already exists";
        // Only active categories block a code. The deleted record stays, so two records then share
        // the code "gone".
        QTest::newRow("code of a deleted category") << "gone"
                                                    << "4"
                                                    << "";
        // Codes are compared with their case, so "News" can stand beside "news".
        QTest::newRow("code differing only in case") << "News"
                                                     << "4"
                                                     << "";
        QTest::newRow("empty code is not checked") << ""
                                                   << "4"
                                                   << "";
    }
    void addChecksOrderAndCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, order);
        QFETCH(QString, refusal);
        Window w;
        // A fourth record, already deleted. The database thus holds four categories after a
        // refusal and five after an addition.
        w.form.db().categories.push_back(std::make_unique<Category>("gone", "", 4, 1));
        w.form.db().categories.back()->active = false;
        w.Show();
        ScopedScriptedHost host;
        host->dialogScripts.push_back(
            InCategories([](CategoriesDialogWidgets& d) { d.add->click(); }));
        // Queued second, as this dialog opens from within the first. It leaves the export box
        // unticked, so the new record must have export flag 0.
        host->dialogScripts.push_back(FillCatAdd(code, order, false));
        w.form.OpenCategories();
        QCOMPARE(host->dialogsShown, (std::vector<QString>{"categoriesDialog", "categoryDialog"}));
        if (!refusal.isEmpty()) {
            QCOMPARE(host->BoxTexts(), QStringList{refusal});
            // A bad number and a code already taken are reported under different captions.
            QCOMPARE(host->boxes.front().caption, refusal.startsWith(QLatin1String("Invalid"))
                                                      ? QStringLiteral("Value Error")
                                                      : QStringLiteral("Error"));
            QCOMPARE(w.form.db().categories.size(), size_t(4));
            QVERIFY(!w.form.document.modified);
            return;
        }
        QVERIFY(host->boxes.empty());
        QCOMPARE(w.form.db().categories.size(), size_t(5));
        const Category& added = *w.form.db().categories.back();
        QCOMPARE(QString::fromStdString(added.code), code);
        // The script never fills in a description; this text is what Add stores.
        QCOMPARE(added.description, std::string("not used anymore"));
        // The accepted rows use order 0 or 4, both plain numbers, so toInt gives the expected
        // value.
        QCOMPARE(added.order, order.toInt());
        QCOMPARE(added.exportFlag, 0);
        QVERIFY(added.active);
        QVERIFY(w.form.document.modified);
        QVERIFY(w.form.saveButton->isEnabled());
        // Holds for the empty code too: with order 4 even that category gets a tab.
        QCOMPARE(w.Tabs().contains(code), order != QLatin1String("0"));
    }

    void editWritesTheRecordAndShowsTheOrderAsTyped()
    {
        Window w;
        // A category made this way gets order 9999, which the edit dialog must show in full.
        w.form.db().EnsureCategory("hobby");
        w.Show();
        ScopedScriptedHost host;
        QString shownOrder;
        QStringList orders;
        bool codeEnabled = true;
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            SelectCode(d, QStringLiteral("hobby"));
            d.edit->click();
            // Read after the inner dialog has closed; the window keeps the same dialog object, so
            // the box is still in the state it was shown in.
            codeEnabled = Child<QLineEdit>(*w.form.categoryDialog, "codeEdit").isEnabled();
            orders = Column(d, CategoriesDialog::OrderColumn);
        }));
        // The plus sign tells typed text from a stored number: the row shows "+7" while the record
        // gets 7.
        host->dialogScripts.push_back(FillCatAdd({}, QStringLiteral("+7"), false, &shownOrder));
        w.form.OpenCategories();
        QCOMPARE(shownOrder, QStringLiteral("9999"));
        QVERIFY(!codeEnabled);
        QCOMPARE(w.form.categoryDialog->windowTitle(), QStringLiteral("Edit Category"));
        const Category& edited = *w.form.db().categories.back();
        QCOMPARE(edited.code, std::string("hobby"));
        // Unlike Add, the edit puts no fixed text here; the description is empty.
        QCOMPARE(edited.description, std::string());
        QCOMPARE(edited.order, 7);
        QCOMPARE(edited.exportFlag, 0);
        QVERIFY(orders.contains(QStringLiteral("+7")));

        // Reopened, the row shows the number.
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            orders = Column(d, CategoriesDialog::OrderColumn);
        }));
        w.form.OpenCategories();
        // The row is filled from the record again, so the sign is gone, and 7 sorts last.
        QCOMPARE(orders, (QStringList{"1", "2", "3", "7"}));
    }

    void orderBoxShowsLongValuesWholeButTakesThreeTypedCharacters()
    {
        Window w;
        // The box is tested in the dialog without opening it, so no script is needed.
        QLineEdit& order = Child<QLineEdit>(*w.form.categoryDialog, "orderEdit");
        order.setText(QStringLiteral("9999"));
        QCOMPARE(order.text(), QStringLiteral("9999"));
        order.setFocus();
        // Puts the cursor at the end without selecting anything; typing over a selection would
        // replace the text.
        order.end(false);
        QTest::keyClicks(&order, QStringLiteral("1"));
        // Four characters are already over the typing limit of three, so the key is ignored and
        // nothing is cut off.
        QCOMPARE(order.text(), QStringLiteral("9999"));
        QTest::keyClick(&order, Qt::Key_Backspace);
        QTest::keyClicks(&order, QStringLiteral("12"));
        // Backspace leaves "999", which is exactly three characters, so neither 1 nor 2 gets in.
        QCOMPARE(order.text(), QStringLiteral("999"));
        order.clear();
        QTest::keyClicks(&order, QStringLiteral("12345"));
        // From an empty box the first three keys are taken, and 4 and 5 are dropped.
        QCOMPARE(order.text(), QStringLiteral("123"));
    }

    void cancelChangesNothing()
    {
        Window w;
        w.Show();
        ScopedScriptedHost host;
        host->dialogScripts.push_back(InCategories([](CategoriesDialogWidgets& d) {
            d.add->click();
            SelectCode(d, QStringLiteral("news"));
            d.edit->click();
        }));
        // One script for the Add and one for the Edit clicked above. Both type a code and an order
        // before cancelling, so there is something to throw away.
        for (int i = 0; i < 2; ++i) {
            host->dialogScripts.push_back([](QDialog& dialog) {
                CategoryDialogWidgets catAdd(dialog);
                catAdd.code->setText(QStringLiteral("x"));
                catAdd.order->setText(QStringLiteral("5"));
                catAdd.cancel->click();
                return dialog.result();
            });
        }
        w.form.OpenCategories();
        // The list and the two inner dialogs; a smaller count would mean that a button did not
        // open its dialog.
        QCOMPARE(host->dialogsShown.size(), size_t(3));
        QCOMPARE(w.form.db().categories.size(), size_t(3));
        // Index 1 is news, the category whose edit was cancelled with 5 in the order box.
        QCOMPARE(w.form.db().categories[1]->order, 2);
        QVERIFY(!w.form.document.modified);
    }

    void sortKeyIsExportFirstThenOrderAfterEveryClose()
    {
        Window w;
        w.form.db().categories.push_back(std::make_unique<Category>("Alpha", "", 9, 1));
        // Order 0 and not exported: beta comes first by Order and belongs to the first group by
        // Export.
        w.form.db().categories.push_back(std::make_unique<Category>("beta", "", 0, 0));
        w.Show();
        ScopedScriptedHost host;
        QStringList codes;
        // The keys are column numbers: 2 is Export, used until the dialog is first closed, and 1
        // is Order.
        QCOMPARE(w.form.categoriesDialog->SortKey(), 2);

        // First opening: rows unsorted until an Add sorts them by Export.
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            // Collects five codes, a separator at index 5 and the six codes after the Add, which
            // start at index 6.
            codes = Column(d, 0);
            d.add->click();
            codes << QStringLiteral("|") << Column(d, 0);
        }));
        host->dialogScripts.push_back(
            FillCatAdd(QStringLiteral("gamma"), QStringLiteral("5"), false));
        w.form.OpenCategories();
        // Before the Add the rows stand in database order, although the sort key is already 2.
        QCOMPARE(codes.mid(0, 6), (QStringList{"default", "news", "tools", "Alpha", "beta", "|"}));
        // Not exported (a blank) first; equal keys come in no defined order.
        QStringList notExported = codes.mid(6, 3);
        // Of the six rows after the Add, the first three are not exported and the last three are.
        // Each group is sorted here before it is compared, as its inner order may vary.
        QStringList exported = codes.mid(9);
        notExported.sort();
        exported.sort();
        QCOMPARE(notExported, (QStringList{"beta", "gamma", "tools"}));
        QCOMPARE(exported, (QStringList{"Alpha", "default", "news"}));
        QCOMPARE(w.form.categoriesDialog->SortKey(), 1);

        // Later openings sort by Order; a header click sorts by its column, twice the same way.
        QStringList byOrder, byCode, byCodeAgain, byExport;
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            SelectCode(d, QStringLiteral("beta"));
            d.edit->click();
            byOrder = Column(d, 0);
            // Emits the header's signal directly, which has the effect of a click without mouse
            // positions.
            d.list->header()->sectionClicked(0);
            byCode = Column(d, 0);
            d.list->header()->sectionClicked(0);
            byCodeAgain = Column(d, 0);
            d.list->header()->sectionClicked(2);
            byExport = Column(d, 2);
        }));
        // Gives beta the order and export state it already has. The edit is there to make the list
        // sort, not to change a value.
        host->dialogScripts.push_back(FillCatAdd({}, QStringLiteral("0"), false));
        w.form.OpenCategories();
        // By number: beta 0, default 1, news 2, tools 3, gamma 5, Alpha 9.
        QCOMPARE(byOrder, (QStringList{"beta", "default", "news", "tools", "gamma", "Alpha"}));
        QCOMPARE(byCode, (QStringList{"Alpha", "beta", "default", "gamma", "news", "tools"}));
        QCOMPARE(byCodeAgain, byCode);
        // A blank sorts before an asterisk, which is why the categories that are not exported come
        // first.
        QCOMPARE(byExport, (QStringList{" ", " ", " ", "*", "*", "*"}));
        // The last click sorted by column 2, yet closing puts the key back to Order for the next
        // opening.
        QCOMPARE(w.form.categoriesDialog->SortKey(), 1);
    }

    void tabStripFollowsTheDialog_data()
    {
        QTest::addColumn<int>("shownTab");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("selectedAfter");
        // The tabs are All Links, default, news and tools at 0 to 3. Without news, tools moves
        // from 3 to 2 and must stay selected, so the strip has to follow the tab and not its
        // index.
        QTest::newRow("shown tab survives another's removal") << 3 << "news"
                                                              << "tools";
        // News was at 2; the tab that moves into its place is tools.
        QTest::newRow("shown category set to order 0: same index") << 2 << "news"
                                                                   << "tools";
        // With tools gone there is no index 3 any more, so the selection moves to news at 2.
        QTest::newRow("shown last tab set to order 0: the one before") << 3 << "tools"
                                                                       << "news";
    }
    void tabStripFollowsTheDialog()
    {
        QFETCH(int, shownTab);
        QFETCH(QString, code);
        QFETCH(QString, selectedAfter);
        Window w;
        // One link for each of the two categories, so the single row shown later tells which one
        // is loaded.
        w.AddLink("n", "http://n/", 0, "news");
        w.AddLink("t", "http://t/", 0, "tools");
        w.Show(shownTab);
        ScopedScriptedHost host;
        host->dialogScripts.push_back(InCategories([&](CategoriesDialogWidgets& d) {
            SelectCode(d, code);
            d.edit->click();
        }));
        // Order 0 takes the tab away without deleting the category.
        host->dialogScripts.push_back(FillCatAdd({}, QStringLiteral("0")));
        w.form.OpenCategories();
        // Still the index from before the dialog, even where the selected tab now has another one.
        QCOMPARE(w.form.previousTabIndex, shownTab);
        QVERIFY(!w.Tabs().contains(code));
        const int selected = w.form.tabStrip->TabIndex();
        QCOMPARE(w.Tabs().value(selected), selectedAfter);
        QCOMPARE(QString::fromStdString(w.form.currentTab), selectedAfter);
        // The list must have been loaded for the selected tab as well, not just the caption
        // changed.
        QCOMPARE(w.Rows(), 1);
        QCOMPARE(QString::fromStdString(w.Row(0)->category1.str()), selectedAfter);
    }

    void toolbarAndMenuOpenTheDialog()
    {
        Window w;
        w.Show();
        ScopedScriptedHost host;
        // One empty script for each way of opening; it only closes the dialog again.
        host->dialogScripts.push_back(InCategories([](CategoriesDialogWidgets&) {}));
        host->dialogScripts.push_back(InCategories([](CategoriesDialogWidgets&) {}));
        w.form.categoriesButton->click();
        w.form.categoriesAction->trigger();
        QCOMPARE(host->dialogsShown,
                 (std::vector<QString>{"categoriesDialog", "categoriesDialog"}));
        QVERIFY(host->unexpected.isEmpty());
    }
};

// Needs the full widget application, as the tests build real windows and send key presses.
QTEST_MAIN(TestCategories)
#include "tst_categories.moc"
