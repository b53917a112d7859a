/*
 * Drives the custom view builder, the rules dialog, the rule editor and the name prompt through a
 * MainWindow, then checks the database, the dialogs' lists and the window's tabs. Each test makes
 * a Fixture, queues one script per dialog in the order the dialogs will open, and then makes the
 * call that opens the first. The dialogs nest: a click in the builder's script opens the rules
 * dialog, whose script runs to its end before that click returns. The window keeps its dialogs
 * after they close, so tests can still read their widgets afterwards.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestWindow.h"
#include "core/views/ViewRules.h"
#include "gui/dialogs/RuleDialog.h"
#include "gui/dialogs/RulesDialog.h"
#include "gui/dialogs/ViewNameDialog.h"
#include "gui/dialogs/ViewsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

namespace {

using Script = ScriptedModalHost::DialogScript;

// A window with the built-in views, three categories and three links, no dialog open.
struct Fixture
{
    // Must stay declared before `form`: members are built in this order and destroyed in reverse,
    // so the host is there for the whole life of the window.
    ScopedScriptedHost host;
    MainWindow form;

    Fixture()
    {
        // Puts "All Links" at row 0 and "My Favorites" at row 1 of the view list. The first view a
        // test adds is therefore row 2, the number used throughout the tests.
        TestWindow(form).Dialogs().BuiltInViews();
        // Neither sorted nor in one case, so that a test can tell record order (gamma, alpha,
        // Beta) from the order the rule editor shows (alpha, Beta, gamma).
        for (const char* code : {"gamma", "alpha", "Beta"})
            TestSupport::AddCategory(form.document, code, code, 1, 1);
        // An inactive category, which must not turn up in the rule editor's list.
        TestSupport::AddCategory(form.document, "old", "old", 1, 1).active = false;
        // Only "Second" is a favorite, so "My Favorites" shows one row. "First" and "Third"
        // contain "ir" and "Second" does not, which the test of changed rules counts on.
        AddLink("First", "http://a.example/", "alpha", 0);
        AddLink("Second", "http://b.example/", "Beta", 1);
        AddLink("Third", "http://c.example/", "gamma", 0);
    }

    // Sets apart only description, address, category and favorite; the remaining arguments are the
    // same for each link.
    void AddLink(const char* description, const char* url, const char* cat, int favorite)
    {
        TestSupport::AddLink(form.document, description, url, 0, cat, "", favorite, "d", "d");
    }

    // Writes straight to the database and leaves document.modified false, so a test can check
    // afterwards whether the dialogs set it. The call inside needs its leading :: because this
    // method hides the free function of the same name. A second call with a known name adds
    // another view, and its rows replace the rules of that name.
    void AddView(const std::string& name, std::vector<RuleRow> rows)
    {
        ::AddView(form.db(), name);
        StoreViewRules(form.db(), rows, name);
    }

    // Rules are found by the view's name, so two views of one name share a single set.
    std::vector<RuleRow> ActiveRules(const std::string& name) const
    {
        return ViewRuleRows(form.db(), name);
    }

    // Skips inactive records, which can still be in `views`. The name must match exactly: " Mine "
    // and "Mine" are different views.
    int ActiveViewsNamed(const std::string& name) const
    {
        int count = 0;
        for (const auto& view : form.db().views)
            count += view->active && view->name == name;
        return count;
    }

    // The widgets of the dialogs, found as a user finds them: by what they are.
    QListWidget& ViewListBox() const { return Child<QListWidget>(*form.viewsDialog, "viewList"); }
    QPushButton& ViewsButton(const char* name) const
    {
        return Child<QPushButton>(*form.viewsDialog, name);
    }
    QTreeWidget& RuleListBox() const { return Child<QTreeWidget>(*form.rulesDialog, "ruleList"); }
    QPushButton& RulesButton(const char* name) const
    {
        return Child<QPushButton>(*form.rulesDialog, name);
    }
    QLineEdit& ViewNameEdit() const { return Child<QLineEdit>(*form.viewNameDialog, "nameEdit"); }

    // Reads the list widget and not the database, so it can still name a view that is already
    // deleted, as in viewUnderAnExistingNameTakesOverItsRules.
    QStringList ViewList() const
    {
        QStringList names;
        for (int i = 0; i < ViewListBox().count(); ++i)
            names << ViewListBox().item(i)->text();
        return names;
    }

    // The rows the rules dialog shows, as their texts read.
    std::vector<RuleRow> ShownRules() const
    {
        // Column 0 goes to the rule code and column 1 to the value, so the result compares
        // directly with the rows read from the database.
        std::vector<RuleRow> rows;
        for (int i = 0; i < RuleListBox().topLevelItemCount(); ++i) {
            const QTreeWidgetItem& item = *RuleListBox().topLevelItem(i);
            rows.push_back({item.text(0).toStdString(), item.text(1).toStdString()});
        }
        return rows;
    }

    // The builder: select a row, then run `work` inside it, then Close.
    Script Builder(int row, std::function<void()> work)
    {
        // The script keeps its own copies of `row` and `work` but only a pointer to the fixture,
        // which must outlive the run. Row -1 leaves nothing selected. Dialogs opened by `work`
        // take the next scripts in the queue and are finished before Close is pressed.
        return [this, row, work](QDialog& dialog) {
            ViewListBox().setCurrentRow(row);
            work();
            Child<QPushButton>(dialog, "closeButton").click();
            return dialog.result();
        };
    }

    // Runs `before`, then presses the button of that name in the dialog shown.
    Script Press(const char* button, std::function<void()> before = {})
    {
        return [button, before](QDialog& dialog) {
            // Calling an empty std::function throws, so the default argument has to be skipped.
            if (before)
                before();
            Child<QPushButton>(dialog, button).click();
            return dialog.result();
        };
    }

    // The rule editor: pick a code as the user does, fill the input it enables, press Ok.
    static Script Editor(const QString& code, const QString& value, bool ok = true)
    {
        // The code is picked first because it decides which input is enabled, and `value` goes
        // only there: "example" for "URL Contains" into the edit, "Beta" for "Category Equals"
        // into the category box, and nothing for "A Favorite".
        return [code, value, ok](QDialog& dialog) {
            PickCode(dialog, code);
            auto& valueEdit = Child<QLineEdit>(dialog, "valueEdit");
            auto& categoryBox = Child<QComboBox>(dialog, "categoryBox");
            if (valueEdit.isEnabled())
                valueEdit.setText(value);
            // A text missing from the box makes findText return -1, which leaves the box without a
            // selection.
            if (categoryBox.isEnabled())
                categoryBox.setCurrentIndex(categoryBox.findText(value));
            // When Ok is refused with a message box the script still ends here, and the caller
            // then gets no row.
            Child<QPushButton>(dialog, ok ? "okButton" : "cancelButton").click();
            return dialog.result();
        };
    }

    // A code chosen in the rule editor's list as the user chooses it.
    static void PickCode(QDialog& editor, const QString& code)
    {
        auto& box = Child<QComboBox>(editor, "ruleCodeBox");
        const int index = box.findText(code);
        box.setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user.
        // Without this line whatever hangs on that signal would not see the new code.
        Q_EMIT box.activated(index);
    }

    // The codes of the fixture's active categories, in record order.
    static std::vector<std::string> ActiveCodes() { return {"gamma", "alpha", "Beta"}; }

    // The order matters: RefreshTabs builds the tabs of the custom views, only then can one of
    // them be selected, and RefreshList fills the list for the selected tab. Tabs are numbered
    // like the rows of the builder's list, so 2 is the first view a test added.
    void ShowViewsMode(int tab)
    {
        form.viewModeBox->setCurrentIndex(1);
        form.RefreshTabs();
        form.tabStrip->SetTabIndex(tab);
        form.RefreshList();
    }

    int Rows() const { return form.listModel->rowCount(); }
};

} // namespace

// Each test run makes its own Fixture, also for each row of a data table, so no test depends on
// what another left in the database.
class TestViewDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Looks at the dialogs without opening them. The object names are more than decoration, since
    // other tests compare them with host->dialogsShown to learn which dialogs were opened.
    void dialogsCarryTheirCaptionsAndControls()
    {
        Fixture f;
        QCOMPARE(f.form.viewsDialog->objectName(), QStringLiteral("viewsDialog"));
        QCOMPARE(f.form.viewsDialog->windowTitle(), QStringLiteral("Custom View Builder"));
        QCOMPARE(f.form.viewsDialog->size(), QSize(310, 250));
        QCOMPARE(f.ViewsButton("newViewButton").text(), QStringLiteral("New View"));
        QCOMPARE(f.ViewsButton("deleteViewButton").text(), QStringLiteral("Delete View"));
        QVERIFY(f.ViewsButton("closeButton").isDefault());
        QCOMPARE(f.form.rulesDialog->objectName(), QStringLiteral("rulesDialog"));
        QCOMPARE(f.form.rulesDialog->size(), QSize(412, 218));
        QCOMPARE(Child<QLabel>(*f.form.rulesDialog, "ruleNoteLabel").text(),
                 QStringLiteral("A link is shown when every rule holds."));
        QTreeWidget& rules = f.RuleListBox();
        QCOMPARE(rules.headerItem()->text(0), QStringLiteral("Rule"));
        QCOMPARE(rules.headerItem()->text(1), QStringLiteral("Value"));
        // The two columns together take 250 + 150 = 400 of the dialog's 412 pixels.
        QCOMPARE(rules.header()->sectionSize(0), 250);
        QCOMPARE(rules.header()->sectionSize(1), 150);
        QCOMPARE(rules.selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(f.RulesButton("okButton").isDefault());
        QCOMPARE(f.form.ruleDialog->objectName(), QStringLiteral("ruleDialog"));
        QCOMPARE(f.form.ruleDialog->size(), QSize(370, 150));
        QCOMPARE(Child<QLabel>(*f.form.ruleDialog, "caseNoteLabel").text(),
                 QStringLiteral("* (CS = Case Sensitive)"));
        QVERIFY(!Child<QComboBox>(*f.form.ruleDialog, "ruleCodeBox").isEditable());
        QCOMPARE(f.form.viewNameDialog->objectName(), QStringLiteral("viewNameDialog"));
        QCOMPARE(f.form.viewNameDialog->windowTitle(), QStringLiteral("Enter View Name"));
        QCOMPARE(f.form.viewNameDialog->size(), QSize(261, 81));
        // Compares addresses: the label's buddy must be the very edit that the tests type the name
        // into.
        QCOMPARE(Child<QLabel>(*f.form.viewNameDialog, "nameLabel").buddy(), &f.ViewNameEdit());
        QVERIFY(Child<QPushButton>(*f.form.viewNameDialog, "okButton").isDefault());
    }

    // Six scripts for six dialogs: the builder, the rules dialog, three rule editors opened from
    // it, and the name prompt that follows its Ok. The typed name has a blank on both sides to
    // show that it is stored untrimmed.
    void newViewStoresTheRowsUnderTheTypedName()
    {
        Fixture f;
        QString rulesCaption;
        QStringList codes;
        f.host->dialogScripts = {
            f.Builder(0, [&] { f.ViewsButton("newViewButton").click(); }),
            [&](QDialog& dialog) {
                rulesCaption = dialog.windowTitle();
                // Each click returns only when its rule editor has closed, so the three clicks use
                // up the three editor scripts in turn.
                f.RulesButton("newRuleButton").click();
                f.RulesButton("newRuleButton").click();
                f.RulesButton("newRuleButton").click();
                f.RulesButton("okButton").click();
                return dialog.result();
            },
            [&](QDialog& dialog) {
                // The first editor also reports its list of codes. One queue entry serves one
                // dialog, so the script reads the list and then builds and runs the usual Editor
                // script on the same dialog.
                const auto& box = Child<QComboBox>(dialog, "ruleCodeBox");
                for (int i = 0; i < box.count(); ++i)
                    codes << box.itemText(i);
                return f.Editor(QStringLiteral("URL Contains"), QStringLiteral("example"))(dialog);
            },
            f.Editor(QStringLiteral("Category Equals"), QStringLiteral("Beta")),
            f.Editor(QStringLiteral("A Favorite"), QString()),
            f.Press("okButton", [&] { f.ViewNameEdit().setText(QStringLiteral(" Mine ")); }),
        };
        f.form.OpenViewBuilder();

        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(rulesCaption, QStringLiteral("Create a New View"));
        QCOMPARE(codes,
                 (QStringList{"CS Description Contains", "CS Description Equals", "CS URL Contains",
                              "CS URL Equals", "Description Contains", "Description Equals",
                              "URL Contains", "URL Equals", "# of Visits Exceed",
                              "# of Visits Less Than", "Category Equals", "A Favorite"}));
        QCOMPARE(f.ActiveViewsNamed(" Mine "), 1);
        const std::vector<RuleRow> expected = {
            {"URL Contains", "example"}, {"Category Equals", "Beta"}, {"A Favorite", ""}};
        // The rows must come back in the order they were entered, and "A Favorite" is stored with
        // an empty value.
        QVERIFY(f.ActiveRules(" Mine ") == expected);
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites", " Mine "}));
        QVERIFY(f.form.document.modified);
        QVERIFY(f.form.saveButton->isEnabled());
    }

    // True cancels the rules dialog, so the name prompt is never reached; false accepts the rules
    // and cancels at the prompt. Either way a rule was already entered.
    void cancelledNewViewChangesNothing_data()
    {
        QTest::addColumn<bool>("cancelRules");
        QTest::newRow("rules dialog cancelled") << true;
        QTest::newRow("name prompt cancelled") << false;
    }
    void cancelledNewViewChangesNothing()
    {
        QFETCH(bool, cancelRules);
        Fixture f;
        f.host->dialogScripts = {
            f.Builder(0, [&] { f.ViewsButton("newViewButton").click(); }),
            f.Press(cancelRules ? "cancelButton" : "okButton",
                    [&] { f.RulesButton("newRuleButton").click(); }),
            f.Editor(QStringLiteral("URL Contains"), QStringLiteral("x")),
        };
        // The prompt's script is queued only where the prompt is expected.
        if (!cancelRules)
            f.host->dialogScripts.push_back(
                f.Press("cancelButton", [&] { f.ViewNameEdit().setText(QStringLiteral("Mine")); }));
        // Counts all records, active or not, so that a view or rule that was added and then
        // deactivated would also be noticed.
        const size_t views = f.form.db().views.size();
        const size_t ruleCount = f.form.db().rules.size();
        f.form.OpenViewBuilder();
        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(f.form.db().views.size(), views);
        QCOMPARE(f.form.db().rules.size(), ruleCount);
        QCOMPARE(f.ViewList().size(), 2);
        QVERIFY(!f.form.document.modified);
        QVERIFY(!f.form.saveButton->isEnabled());
    }

    // Rows 0 and 1 are the built-in views; -1 stands for no selection at all.
    void builtInViewsAreNeitherEditedNorDeleted_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("edit");
        QTest::newRow("edit All Links") << 0 << true;
        QTest::newRow("edit My Favorites") << 1 << true;
        QTest::newRow("delete All Links") << 0 << false;
        QTest::newRow("delete My Favorites") << 1 << false;
        QTest::newRow("delete with no selection") << -1 << false;
    }
    void builtInViewsAreNeitherEditedNorDeleted()
    {
        QFETCH(int, row);
        QFETCH(bool, edit);
        Fixture f;
        // Besides the button, each run also sends a double click, the other way to start editing.
        // The builder goes by the selected entry for it, so the signal is tried against the row
        // under test.
        f.host->dialogScripts = {f.Builder(row, [&] {
            f.ViewsButton(edit ? "editViewButton" : "deleteViewButton").click();
            Q_EMIT f.ViewListBox().itemDoubleClicked(f.ViewListBox().item(1));
        })};
        f.form.OpenViewBuilder();
        // Only the builder was shown, so neither the button nor the double click got as far as the
        // rules dialog.
        QCOMPARE(f.host->dialogsShown, std::vector<QString>{QStringLiteral("viewsDialog")});
        QCOMPARE(f.ActiveViewsNamed("My Favorites"), 1);
        QCOMPARE(f.ActiveRules("My Favorites").size(), size_t(1));
        QCOMPARE(f.ViewList().size(), 2);
        QVERIFY(!f.form.document.modified);
    }

    // Both buttons must go by the selection and not by the current row, which here still points at
    // "Mine".
    void entryWhoseSelectionWasTakenBackIsLeftAlone_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("edit") << true;
        QTest::newRow("delete") << false;
    }
    void entryWhoseSelectionWasTakenBackIsLeftAlone()
    {
        QFETCH(bool, edit);
        Fixture f;
        f.AddView("Mine", {{"A Favorite", ""}});
        f.host->dialogScripts = {f.Builder(2, [&] {
            // Ctrl+click on the selected entry: it stays current but is no longer selected.
            QListWidget* list = &f.ViewListBox();
            // visualItemRect is in viewport coordinates, so the click is sent to the viewport and
            // not to the list itself.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(2)).center());
            // Confirms the starting point before the button is pressed. A failing check returns
            // only from this lambda; the script then goes on to press Close, so the builder does
            // not stay open.
            QCOMPARE(list->currentRow(), 2);
            QVERIFY(list->selectedItems().isEmpty());
            f.ViewsButton(edit ? "editViewButton" : "deleteViewButton").click();
        })};
        f.form.OpenViewBuilder();
        QCOMPARE(f.host->dialogsShown, std::vector<QString>{QStringLiteral("viewsDialog")});
        QCOMPARE(f.ActiveViewsNamed("Mine"), 1);
        QCOMPARE(f.ViewList().size(), 3);
        QVERIFY(!f.form.document.modified);
    }

    // Ok without a change still counts as an edit: the rows are written again and the document
    // becomes modified.
    void editViewStoresTheRowsEvenWhenUnchanged()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}, {"# of Visits Exceed", "2"}});
        const size_t before = f.form.db().rules.size();
        QString caption;
        std::vector<RuleRow> shown;
        f.host->dialogScripts = {f.Builder(2, [&] { f.ViewsButton("editViewButton").click(); }),
                                 [&](QDialog& dialog) {
                                     caption = dialog.windowTitle();
                                     shown = f.ShownRules();
                                     f.RulesButton("okButton").click();
                                     return dialog.result();
                                 }};
        f.form.OpenViewBuilder();
        QCOMPARE(caption, QStringLiteral("Editing View Mine"));
        const std::vector<RuleRow> expected = {{"URL Contains", "a."}, {"# of Visits Exceed", "2"}};
        QVERIFY(shown == expected);
        QVERIFY(f.ActiveRules("Mine") == expected);
        // Storing adds records instead of overwriting them. The table grows by the two rows
        // written, while the view itself still has two rules, because the older pair no longer
        // counts for it.
        QCOMPARE(f.form.db().rules.size(), before + 2);
        QVERIFY(f.form.document.modified);
    }

    // Deleting a row in the rules dialog touches only the list on screen. Cancel drops that
    // change, so neither the rule records nor the modified flag may move.
    void editViewCancelledKeepsTheRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        const size_t before = f.form.db().rules.size();
        f.host->dialogScripts = {
            f.Builder(2, [&] { Q_EMIT f.ViewListBox().itemDoubleClicked(nullptr); }),
            f.Press("cancelButton", [&] {
                // Runs before Cancel is pressed, since Press calls its function first.
                f.RuleListBox().setCurrentItem(f.RuleListBox().topLevelItem(0));
                f.RulesButton("deleteRuleButton").click();
            })};
        f.form.OpenViewBuilder();
        QCOMPARE(f.form.db().rules.size(), before);
        QCOMPARE(f.ActiveRules("Mine").size(), size_t(1));
        QVERIFY(!f.form.document.modified);
    }

    void viewUnderAnExistingNameTakesOverItsRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        f.host->dialogScripts = {
            f.Builder(0,
                      [&] {
                          // Returns only after the rules dialog, the rule editor and the name
                          // prompt are done. The list then has four entries: the two built-in
                          // views, the older "Mine" at row 2 and the new one at row 3.
                          f.ViewsButton("newViewButton").click();
                          // Delete the new entry: both views of the name go, the older entry
                          // stays listed until the builder is filled again.
                          f.ViewListBox().setCurrentRow(3);
                          f.ViewsButton("deleteViewButton").click();
                      }),
            f.Press("okButton", [&] { f.RulesButton("newRuleButton").click(); }),
            f.Editor(QStringLiteral("Description Contains"), QStringLiteral("ir")),
            f.Press("okButton", [&] { f.ViewNameEdit().setText(QStringLiteral("Mine")); }),
        };
        f.form.OpenViewBuilder();
        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(f.ActiveViewsNamed("Mine"), 0);
        QVERIFY(f.ActiveRules("Mine").empty());
        // Of the four entries only row 3 was taken out, so the older "Mine" is still listed
        // although its view is no longer active. The selection moved to the new last row, 2.
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites", "Mine"}));
        QCOMPARE(f.ViewListBox().currentRow(), 2);
    }

    // Works on the database functions alone, with no dialog. Because rules belong to a name, the
    // second "Mine" replaces the first one's rules while both views stay active, and deleting by
    // name takes both. Views of other names keep theirs.
    void secondViewOfTheNameReplacesTheRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        f.AddView("Mine", {{"Description Contains", "ir"}});
        QCOMPARE(f.ActiveViewsNamed("Mine"), 2);
        const std::vector<RuleRow> expected = {{"Description Contains", "ir"}};
        QVERIFY(f.ActiveRules("Mine") == expected);
        DeleteViewByName(f.form.db(), "Mine");
        QCOMPARE(f.ActiveViewsNamed("Mine"), 0);
        QVERIFY(f.ActiveRules("Mine").empty());
        QCOMPARE(f.ActiveRules("My Favorites").size(), size_t(1));
    }

    // An empty message means that the editor accepts the value. For the visit rules 0 and 12 pass,
    // while -1, an empty text and "5x" are refused. For a text rule a single blank counts as a
    // value and only an empty text is refused.
    void ruleEditorChecksTheValue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString number = QStringLiteral("Invalid Positive Integer.");
        const QString blank = QStringLiteral("Value cannot be blank.");
        QTest::newRow("visits less than 0") << "# of Visits Less Than"
                                            << "0"
                                            << "";
        QTest::newRow("visits exceed 12") << "# of Visits Exceed"
                                          << "12"
                                          << "";
        QTest::newRow("visits -1") << "# of Visits Less Than"
                                   << "-1" << number;
        QTest::newRow("visits empty") << "# of Visits Exceed"
                                      << "" << number;
        QTest::newRow("visits not a number") << "# of Visits Exceed"
                                             << "5x" << number;
        QTest::newRow("text rule empty") << "CS URL Equals"
                                         << "" << blank;
        QTest::newRow("text rule of one blank") << "URL Contains"
                                                << " "
                                                << "";
        // For this row and the next one the value edit is disabled, so Editor picks "alpha" in the
        // category box here and enters nothing there.
        QTest::newRow("category needs no value") << "Category Equals"
                                                 << "alpha"
                                                 << "";
        QTest::newRow("favorite needs no value") << "A Favorite"
                                                 << ""
                                                 << "";
    }
    void ruleEditorChecksTheValue()
    {
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Fixture f;
        f.host->dialogScripts = {f.Editor(code, value)};
        // Opens the rule editor directly, without the builder or the rules dialog around it, so
        // one script is enough.
        const std::optional<RuleRow> row = f.form.ruleDialog->AddRule(f.ActiveCodes());
        // There is either a row or a message, never both. This check also guards the access to
        // `row` below, as a failure here leaves the test.
        QCOMPARE(row.has_value(), message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(f.host->boxes.empty());
            QCOMPARE(QString::fromStdString(row->ruleCode), code);
        } else {
            QCOMPARE(f.host->BoxTexts(), QStringList{message});
            QCOMPARE(f.host->boxes.front().caption, QStringLiteral("Value Error"));
        }
    }

    // Switches between the kinds of rule in one editor: text to text keeps what was typed, text to
    // category empties it. It goes through the builder so that the window gathers the category
    // codes itself, which shows that the inactive "old" is left out.
    void switchingTheCodeKeepsOrEmptiesTheValue()
    {
        Fixture f;
        // A row the dialogs would not produce, so the last check fails if nothing was added.
        RuleRow added{"none", "none"};
        // A lambda of its own, returning nothing, because QCOMPARE and QVERIFY leave on failure
        // with a plain return, which would not compile in a script that has to return int.
        const auto inEditor = [&](QDialog& editor) {
            auto& value = Child<QLineEdit>(editor, "valueEdit");
            auto& category = Child<QComboBox>(editor, "categoryBox");
            Fixture::PickCode(editor, QStringLiteral("URL Contains"));
            value.setText(QStringLiteral("typed"));
            // Both codes take a text, so "typed" stays and the edit remains enabled.
            Fixture::PickCode(editor, QStringLiteral("Description Equals"));
            QCOMPARE(value.text(), QStringLiteral("typed"));
            QVERIFY(value.isEnabled());
            QVERIFY(!category.isEnabled());

            Fixture::PickCode(editor, QStringLiteral("Category Equals"));
            QVERIFY(value.text().isEmpty());
            QVERIFY(!value.isEnabled());
            QVERIFY(category.isEnabled());
            QStringList items;
            for (int i = 0; i < category.count(); ++i)
                items << category.itemText(i);
            // The active categories only, sorted with case ignored.
            QCOMPARE(items, (QStringList{"alpha", "Beta", "gamma"}));
            // The first category of the sorted list, "alpha", is preselected, so a category rule
            // has a value at once.
            QCOMPARE(category.currentIndex(), 0);

            // A favorite rule takes no input: both fields are disabled, and the category box is
            // emptied as well.
            Fixture::PickCode(editor, QStringLiteral("A Favorite"));
            QVERIFY(!value.isEnabled());
            QVERIFY(!category.isEnabled());
            QCOMPARE(category.currentIndex(), -1);
            QCOMPARE(category.count(), 0);
        };
        f.host->dialogScripts = {
            f.Builder(0, [&] { f.ViewsButton("newViewButton").click(); }),
            f.Press("cancelButton",
                    [&] {
                        f.RulesButton("newRuleButton").click();
                        // Read while the rules dialog is still open, since Cancel follows and
                        // nothing reaches the database.
                        const std::vector<RuleRow> rows = f.ShownRules();
                        // front() on an empty vector is undefined, so the row is copied only when
                        // there is exactly one.
                        if (rows.size() == 1)
                            added = rows.front();
                    }),
            [&](QDialog& editor) {
                inEditor(editor);
                Child<QPushButton>(editor, "okButton").click();
                return editor.result();
            },
        };
        f.form.OpenViewBuilder();
        // The "typed" text from the earlier codes must not end up in the stored row.
        QVERIFY(added == (RuleRow{"A Favorite", ""}));
    }

    // The first two columns are the row to edit, the other three what the editor shows for it.
    // "BETA" finds the category "Beta" with case ignored, and "nope", which matches none, falls to
    // the first sorted one, "alpha". The code "description contains" comes up as "Description
    // Contains".
    void editRuleSetsUpTheEditorFromTheRow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("shownValue");
        QTest::addColumn<QString>("shownCategory");
        QTest::newRow("text rule") << "CS URL Contains"
                                   << "x.org"
                                   << "CS URL Contains"
                                   << "x.org"
                                   << "";
        QTest::newRow("category of other case") << "Category Equals"
                                                << "BETA"
                                                << "Category Equals"
                                                << ""
                                                << "Beta";
        QTest::newRow("category not among the codes") << "Category Equals"
                                                      << "nope"
                                                      << "Category Equals"
                                                      << ""
                                                      << "alpha";
        QTest::newRow("unknown code") << "description contains"
                                      << "q"
                                      << "Description Contains"
                                      << "q"
                                      << "";
    }
    void editRuleSetsUpTheEditorFromTheRow()
    {
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(QString, shownCode);
        QFETCH(QString, shownValue);
        QFETCH(QString, shownCategory);
        Fixture f;
        QString caption, seenCode, seenValue, seenCategory;
        f.host->dialogScripts = {f.Press("okButton",
                                         [&] {
                                             QTreeWidget& list = f.RuleListBox();
                                             // Emitting the signal does not select anything by
                                             // itself, so the row is made current first, as a real
                                             // double click would do.
                                             list.setCurrentItem(list.topLevelItem(1));
                                             Q_EMIT list.itemDoubleClicked(list.topLevelItem(1), 0);
                                         }),
                                 [&](QDialog& dialog) {
                                     caption = dialog.windowTitle();
                                     // All three fields are read before Ok is pressed, so they
                                     // show what the row set up and not what was written back.
                                     seenCode =
                                         Child<QComboBox>(dialog, "ruleCodeBox").currentText();
                                     seenValue = Child<QLineEdit>(dialog, "valueEdit").text();
                                     seenCategory =
                                         Child<QComboBox>(dialog, "categoryBox").currentText();
                                     Child<QPushButton>(dialog, "okButton").click();
                                     return dialog.result();
                                 }};
        const auto rows = f.form.rulesDialog->Edit(
            {QStringLiteral("Editing View Mine"),
             {{"URL Contains", "first"}, {code.toStdString(), value.toStdString()}},
             f.ActiveCodes()});
        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(caption, QStringLiteral("Edit Rule"));
        QCOMPARE(seenCode, shownCode);
        QCOMPARE(seenValue, shownValue);
        QCOMPARE(seenCategory, shownCategory);
        // Ok writes the row back as the editor shows it.
        QVERIFY(rows);
        QCOMPARE(rows->size(), size_t(2));
        QCOMPARE(QString::fromStdString((*rows)[1].ruleCode), shownCode);
        // A category rule shows its value in the box and a text rule in the edit. The row that
        // came in as "BETA" is thus written back as "Beta", and "nope" as "alpha".
        QCOMPARE(QString::fromStdString((*rows)[1].value),
                 shownCategory.isEmpty() ? shownValue : shownCategory);
        // The row that was not edited keeps its place and its value.
        QCOMPARE(QString::fromStdString((*rows)[0].value), QStringLiteral("first"));
    }

    // Cancels only the rule editor and then accepts the rules dialog around it.
    void newRuleCancelledAddsNoRow()
    {
        Fixture f;
        f.host->dialogScripts = {
            f.Press("okButton", [&] { f.RulesButton("newRuleButton").click(); }),
            f.Editor(QStringLiteral("URL Contains"), QStringLiteral("x"), false)};
        const auto rows =
            f.form.rulesDialog->Edit({QStringLiteral("Create a New View"), {}, f.ActiveCodes()});
        // Edit returns a value when the dialog is accepted, even with no rules in it. An empty
        // list and a cancelled dialog are therefore different results.
        QVERIFY(rows);
        QVERIFY(rows->empty());
        QCOMPARE(f.RuleListBox().topLevelItemCount(), 0);
        QCOMPARE(f.form.ruleDialog->windowTitle(), QStringLiteral("Add Rule"));
    }

    // Starts with the rows a, b, c. Deleting b at position 1 moves c there and selects it;
    // deleting c leaves no position 1, so the last remaining row, a, is selected.
    void deleteRuleSelectsTheSamePositionOrTheLast()
    {
        Fixture f;
        const auto inRules = [&] {
            QTreeWidget& list = f.RuleListBox();
            QPushButton& remove = f.RulesButton("deleteRuleButton");
            remove.click(); // nothing selected: nothing goes
            QCOMPARE(list.topLevelItemCount(), 3);
            list.setCurrentItem(list.topLevelItem(1));
            remove.click();
            QCOMPARE(f.ShownRules().size(), size_t(2));
            // value(0) gives a null pointer for an empty selection where an index would assert, so
            // a missing selection shows up as a failed comparison.
            QCOMPARE(list.selectedItems().value(0), list.topLevelItem(1));
            QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("c"));
            remove.click();
            QCOMPARE(list.topLevelItemCount(), 1);
            QCOMPARE(list.selectedItems().value(0), list.topLevelItem(0));
            QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("a"));
        };
        f.host->dialogScripts = {f.Press("okButton", inRules)};
        const auto rows = f.form.rulesDialog->Edit(
            {QStringLiteral("Editing View Mine"),
             {{"URL Contains", "a"}, {"URL Contains", "b"}, {"URL Contains", "c"}},
             f.ActiveCodes()});
        // An optional without a value is unequal to any vector, so this also checks that the
        // dialog was accepted.
        QVERIFY(rows == (std::vector<RuleRow>{{"URL Contains", "a"}}));
    }

    // Of the tabs 0 to 2 the shown one, 2, is deleted, so tab 1, "My Favorites", has to take over.
    // The list must follow: before, it showed the one link at c.example, afterwards the one
    // favorite, "Second".
    void deletingTheShownLastViewSelectsTheNewLastTab()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "c.example"}});
        f.ShowViewsMode(2);
        QCOMPARE(f.form.currentTab, std::string("Mine"));
        QCOMPARE(f.Rows(), 1);
        f.host->dialogScripts = {f.Builder(2, [&] { f.ViewsButton("deleteViewButton").click(); })};
        // Opens the builder from the window's own button and returns once the builder has closed,
        // so the tabs can be checked right after it.
        f.form.viewsButton->click();
        QCOMPARE(f.form.tabStrip->Count(), 2);
        QCOMPARE(f.form.tabStrip->TabIndex(), 1);
        QCOMPARE(f.form.currentTab, std::string("My Favorites"));
        QCOMPARE(f.Rows(), 1);
        QCOMPARE(f.form.listModel->Rows().front()->description, std::string("Second"));
    }

    // A view without rules shows all three links. The rule added here, "IR", ignores case and fits
    // "First" and "Third", so two rows remain, and the tab stays on "Mine".
    void changedRulesOfTheShownViewShowAtOnce()
    {
        Fixture f;
        f.AddView("Mine", {});
        f.ShowViewsMode(2);
        QCOMPARE(f.Rows(), 3);
        f.host->dialogScripts = {
            f.Builder(2, [&] { f.ViewsButton("editViewButton").click(); }),
            f.Press("okButton", [&] { f.RulesButton("newRuleButton").click(); }),
            f.Editor(QStringLiteral("Description Contains"), QStringLiteral("IR"))};
        // Opens the builder through the window's action, so this way in must refresh the list as
        // well.
        f.form.customViewsAction->trigger();
        QCOMPARE(f.form.tabStrip->TabIndex(), 2);
        QCOMPARE(f.form.currentTab, std::string("Mine"));
        QCOMPARE(f.Rows(), 2); // First, Third
    }

    // Tells whether the window rebuilds its tabs when nothing was changed in the builder. The view
    // is deactivated behind the window's back, and the tab strip must still count three
    // afterwards.
    void builderClosedWithoutChangesLeavesTheTabs()
    {
        Fixture f;
        f.AddView("Mine", {});
        f.ShowViewsMode(2);
        // The last record is "Mine", which was added after the built-in views.
        f.form.db().views.back()->active = false; // not yet reflected in the tabs
        f.host->dialogScripts = {f.Builder(0, [] {})};
        f.form.OpenViewBuilder();
        QCOMPARE(f.form.tabStrip->Count(), 3);
        // The builder's list is filled from the database when it opens, so unlike the tabs it
        // already lacks "Mine".
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites"}));
    }
};

QTEST_MAIN(TestViewDialogs)
#include "tst_viewdialogs.moc"
