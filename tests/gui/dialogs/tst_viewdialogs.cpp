#include "common/ScriptedModalHost.h"
#include "common/TestWindow.h"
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
    ScopedScriptedHost host;
    MainWindow form;

    Fixture()
    {
        TestWindow(form).Dialogs().BuiltInViews();
        for (const char* code : {"gamma", "alpha", "Beta"})
            TestSupport::AddCategory(form, code, code, 1, 1);
        TestSupport::AddCategory(form, "old", "old", 1, 1).active = false;
        AddLink("First", "http://a.example/", "alpha", 0);
        AddLink("Second", "http://b.example/", "Beta", 1);
        AddLink("Third", "http://c.example/", "gamma", 0);
    }

    void AddLink(const char* description, const char* url, const char* cat, int favorite)
    {
        TestSupport::AddLink(form, description, url, 0, cat, "", favorite, "d", "d");
    }

    void AddView(const std::string& name, std::vector<RuleRow> rows)
    {
        form.AddView(name);
        form.StoreViewRules(rows, name);
    }

    std::vector<RuleRow> ActiveRules(const std::string& name) const
    {
        return form.ViewRuleRows(name);
    }

    int ActiveViewsNamed(const std::string& name) const
    {
        int count = 0;
        for (const auto& view : form.db().views)
            count += view->active && view->name == name;
        return count;
    }

    QStringList ViewList() const
    {
        QStringList names;
        for (int i = 0; i < form.viewsDialog->viewlist->count(); ++i)
            names << form.viewsDialog->viewlist->item(i)->text();
        return names;
    }

    // The builder: select a row, then run `work` inside it, then Close.
    Script Builder(int row, std::function<void()> work)
    {
        return [this, row, work](QDialog&) {
            form.viewsDialog->viewlist->setCurrentRow(row);
            work();
            form.viewsDialog->Button1->click();
            return form.viewsDialog->result();
        };
    }

    Script Press(QPushButton* button, std::function<void()> before = {})
    {
        return [button, before](QDialog& dialog) {
            if (before)
                before();
            button->click();
            return dialog.result();
        };
    }

    // The rule editor: pick a code as the user does, fill the input it enables, press Ok.
    Script Editor(const QString& code, const QString& value, bool ok = true)
    {
        return [this, code, value, ok](QDialog& dialog) {
            RuleDialog& editor = *form.ruleDialog;
            const int index = editor.rulecode->findText(code);
            editor.rulecode->setCurrentIndex(index);
            Q_EMIT editor.rulecode->activated(index);
            if (editor.value->isEnabled())
                editor.value->setText(value);
            if (editor.category_code->isEnabled())
                editor.category_code->setCurrentIndex(editor.category_code->findText(value));
            (ok ? editor.Button1 : editor.Button2)->click();
            return dialog.result();
        };
    }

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

class TestViewDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogsCarryTheirCaptionsAndControls()
    {
        Fixture f;
        QCOMPARE(f.form.viewsDialog->objectName(), QStringLiteral("viewsDialog"));
        QCOMPARE(f.form.viewsDialog->windowTitle(), QStringLiteral("Custom View Builder"));
        QCOMPARE(f.form.viewsDialog->size(), QSize(310, 250));
        QCOMPARE(f.form.viewsDialog->NEW_VIEW->text(), QStringLiteral("New View"));
        QCOMPARE(f.form.viewsDialog->DELETE_VIEW->text(), QStringLiteral("Delete View"));
        QVERIFY(f.form.viewsDialog->Button1->isDefault());
        QCOMPARE(f.form.rulesDialog->objectName(), QStringLiteral("rulesDialog"));
        QCOMPARE(f.form.rulesDialog->size(), QSize(412, 200));
        QCOMPARE(f.form.rulesDialog->rulelist->headerItem()->text(0), QStringLiteral("Rule"));
        QCOMPARE(f.form.rulesDialog->rulelist->headerItem()->text(1), QStringLiteral("Value"));
        QCOMPARE(f.form.rulesDialog->rulelist->header()->sectionSize(0), 250);
        QCOMPARE(f.form.rulesDialog->rulelist->header()->sectionSize(1), 150);
        QCOMPARE(f.form.rulesDialog->rulelist->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(f.form.rulesDialog->Button5->isDefault());
        QCOMPARE(f.form.ruleDialog->objectName(), QStringLiteral("ruleDialog"));
        QCOMPARE(f.form.ruleDialog->size(), QSize(370, 150));
        QCOMPARE(f.form.ruleDialog->Label4->text(), QStringLiteral("* (CS = Case Sensitive)"));
        QVERIFY(!f.form.ruleDialog->rulecode->isEditable());
        QCOMPARE(f.form.viewNameDialog->objectName(), QStringLiteral("viewNameDialog"));
        QCOMPARE(f.form.viewNameDialog->windowTitle(), QStringLiteral("Enter View Name"));
        QCOMPARE(f.form.viewNameDialog->size(), QSize(261, 63));
        QVERIFY(f.form.viewNameDialog->Button2->isDefault());
    }

    void newViewStoresTheRowsUnderTheTypedName()
    {
        Fixture f;
        RulesDialog& rules = *f.form.rulesDialog;
        QString rulesCaption;
        QStringList codes;
        f.host->dialogScripts = {
            f.Builder(0, [&] { f.form.viewsDialog->NEW_VIEW->click(); }),
            [&](QDialog& dialog) {
                rulesCaption = dialog.windowTitle();
                rules.NEW_RULE->click();
                rules.NEW_RULE->click();
                rules.NEW_RULE->click();
                rules.Button5->click();
                return dialog.result();
            },
            [&](QDialog& dialog) {
                for (int i = 0; i < f.form.ruleDialog->rulecode->count(); ++i)
                    codes << f.form.ruleDialog->rulecode->itemText(i);
                return f.Editor(QStringLiteral("URL Contains"), QStringLiteral("example"))(dialog);
            },
            f.Editor(QStringLiteral("Category Equals"), QStringLiteral("Beta")),
            f.Editor(QStringLiteral("A Favorite"), QString()),
            f.Press(f.form.viewNameDialog->Button2,
                    [&] { f.form.viewNameDialog->newviewname->setText(QStringLiteral(" Mine ")); }),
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
        QVERIFY(f.ActiveRules(" Mine ") == expected);
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites", " Mine "}));
        QVERIFY(f.form.modified);
        QVERIFY(f.form.saveButton->isEnabled());
    }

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
        RulesDialog& rules = *f.form.rulesDialog;
        f.host->dialogScripts = {
            f.Builder(0, [&] { f.form.viewsDialog->NEW_VIEW->click(); }),
            f.Press(cancelRules ? rules.Button1 : rules.Button5, [&] { rules.NEW_RULE->click(); }),
            f.Editor(QStringLiteral("URL Contains"), QStringLiteral("x")),
        };
        if (!cancelRules)
            f.host->dialogScripts.push_back(f.Press(f.form.viewNameDialog->Button1, [&] {
                f.form.viewNameDialog->newviewname->setText(QStringLiteral("Mine"));
            }));
        const size_t views = f.form.db().views.size();
        const size_t ruleCount = f.form.db().rules.size();
        f.form.OpenViewBuilder();
        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(f.form.db().views.size(), views);
        QCOMPARE(f.form.db().rules.size(), ruleCount);
        QCOMPARE(f.ViewList().size(), 2);
        QVERIFY(!f.form.modified);
        QVERIFY(!f.form.saveButton->isEnabled());
    }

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
        f.host->dialogScripts = {f.Builder(row, [&] {
            (edit ? f.form.viewsDialog->EDIT_VIEW : f.form.viewsDialog->DELETE_VIEW)->click();
            Q_EMIT f.form.viewsDialog->viewlist->itemDoubleClicked(
                f.form.viewsDialog->viewlist->item(1));
        })};
        f.form.OpenViewBuilder();
        QCOMPARE(f.host->dialogsShown, std::vector<QString>{QStringLiteral("viewsDialog")});
        QCOMPARE(f.ActiveViewsNamed("My Favorites"), 1);
        QCOMPARE(f.ActiveRules("My Favorites").size(), size_t(1));
        QCOMPARE(f.ViewList().size(), 2);
        QVERIFY(!f.form.modified);
    }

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
            QListWidget* list = f.form.viewsDialog->viewlist;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualItemRect(list->item(2)).center());
            QCOMPARE(list->currentRow(), 2);
            QVERIFY(list->selectedItems().isEmpty());
            (edit ? f.form.viewsDialog->EDIT_VIEW : f.form.viewsDialog->DELETE_VIEW)->click();
        })};
        f.form.OpenViewBuilder();
        QCOMPARE(f.host->dialogsShown, std::vector<QString>{QStringLiteral("viewsDialog")});
        QCOMPARE(f.ActiveViewsNamed("Mine"), 1);
        QCOMPARE(f.ViewList().size(), 3);
        QVERIFY(!f.form.modified);
    }

    void editViewStoresTheRowsEvenWhenUnchanged()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}, {"# of Visits Exceed", "2"}});
        const size_t before = f.form.db().rules.size();
        QString caption;
        std::vector<RuleRow> shown;
        f.host->dialogScripts = {f.Builder(2, [&] { f.form.viewsDialog->EDIT_VIEW->click(); }),
                                 [&](QDialog& dialog) {
                                     caption = dialog.windowTitle();
                                     shown = f.form.rulesDialog->Rows();
                                     f.form.rulesDialog->Button5->click();
                                     return dialog.result();
                                 }};
        f.form.OpenViewBuilder();
        QCOMPARE(caption, QStringLiteral("Editing View Mine"));
        const std::vector<RuleRow> expected = {{"URL Contains", "a."}, {"# of Visits Exceed", "2"}};
        QVERIFY(shown == expected);
        QVERIFY(f.ActiveRules("Mine") == expected);
        QCOMPARE(f.form.db().rules.size(), before + 2);
        QVERIFY(f.form.modified);
    }

    void editViewCancelledKeepsTheRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        const size_t before = f.form.db().rules.size();
        f.host->dialogScripts = {
            f.Builder(2, [&] { Q_EMIT f.form.viewsDialog->viewlist->itemDoubleClicked(nullptr); }),
            f.Press(f.form.rulesDialog->Button1, [&] {
                f.form.rulesDialog->rulelist->setCurrentItem(
                    f.form.rulesDialog->rulelist->topLevelItem(0));
                f.form.rulesDialog->DELETE_RULE->click();
            })};
        f.form.OpenViewBuilder();
        QCOMPARE(f.form.db().rules.size(), before);
        QCOMPARE(f.ActiveRules("Mine").size(), size_t(1));
        QVERIFY(!f.form.modified);
    }

    void viewUnderAnExistingNameTakesOverItsRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        f.host->dialogScripts = {
            f.Builder(0,
                      [&] {
                          f.form.viewsDialog->NEW_VIEW->click();
                          // Delete the new entry: both views of the name go, the older entry
                          // stays listed until the builder is filled again.
                          f.form.viewsDialog->viewlist->setCurrentRow(3);
                          f.form.viewsDialog->DELETE_VIEW->click();
                      }),
            f.Press(f.form.rulesDialog->Button5, [&] { f.form.rulesDialog->NEW_RULE->click(); }),
            f.Editor(QStringLiteral("Description Contains"), QStringLiteral("ir")),
            f.Press(f.form.viewNameDialog->Button2,
                    [&] { f.form.viewNameDialog->newviewname->setText(QStringLiteral("Mine")); }),
        };
        f.form.OpenViewBuilder();
        QVERIFY(f.host->unexpected.isEmpty());
        QCOMPARE(f.ActiveViewsNamed("Mine"), 0);
        QVERIFY(f.ActiveRules("Mine").empty());
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites", "Mine"}));
        QCOMPARE(f.form.viewsDialog->viewlist->currentRow(), 2);
    }

    void secondViewOfTheNameReplacesTheRules()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "a."}});
        f.AddView("Mine", {{"Description Contains", "ir"}});
        QCOMPARE(f.ActiveViewsNamed("Mine"), 2);
        const std::vector<RuleRow> expected = {{"Description Contains", "ir"}};
        QVERIFY(f.ActiveRules("Mine") == expected);
        f.form.DeleteViewByName("Mine");
        QCOMPARE(f.ActiveViewsNamed("Mine"), 0);
        QVERIFY(f.ActiveRules("Mine").empty());
        QCOMPARE(f.ActiveRules("My Favorites").size(), size_t(1));
    }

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
        RuleDialog& editor = *f.form.ruleDialog;
        editor.ResetCodes(0);
        const int result = f.Editor(code, value)(editor);
        QCOMPARE(result == QDialog::Accepted, message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(f.host->boxes.empty());
        } else {
            QCOMPARE(f.host->BoxTexts(), QStringList{message});
            QCOMPARE(f.host->boxes.front().caption, QStringLiteral("Value Error"));
        }
    }

    void switchingTheCodeKeepsOrEmptiesTheValue()
    {
        Fixture f;
        RuleDialog& editor = *f.form.ruleDialog;
        editor.ResetCodes(6); // "URL Contains"
        editor.value->setText(QStringLiteral("typed"));
        auto pick = [&](const char* code) {
            const int index = editor.rulecode->findText(QString::fromLatin1(code));
            editor.rulecode->setCurrentIndex(index);
            Q_EMIT editor.rulecode->activated(index);
        };
        pick("Description Equals");
        QCOMPARE(editor.value->text(), QStringLiteral("typed"));
        QVERIFY(editor.value->isEnabled());
        QVERIFY(!editor.category_code->isEnabled());

        pick("Category Equals");
        QVERIFY(editor.value->text().isEmpty());
        QVERIFY(!editor.value->isEnabled());
        QVERIFY(editor.category_code->isEnabled());
        QStringList items;
        for (int i = 0; i < editor.category_code->count(); ++i)
            items << editor.category_code->itemText(i);
        QCOMPARE(items, (QStringList{"alpha", "Beta", "gamma"}));
        QCOMPARE(editor.category_code->currentIndex(), 0);

        pick("A Favorite");
        QVERIFY(!editor.value->isEnabled());
        QVERIFY(!editor.category_code->isEnabled());
        QCOMPARE(editor.category_code->currentIndex(), -1);
        QCOMPARE(editor.category_code->count(), 0);
        QCOMPARE(QString::fromStdString(editor.RowValue()), QString());
    }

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
        RulesDialog& rules = *f.form.rulesDialog;
        rules.SetRows({{"URL Contains", "first"}, {code.toStdString(), value.toStdString()}});
        rules.rulelist->setCurrentItem(rules.rulelist->topLevelItem(1));
        QString caption, seenCode, seenValue, seenCategory;
        f.host->dialogScripts = {[&](QDialog& dialog) {
            RuleDialog& editor = *f.form.ruleDialog;
            caption = dialog.windowTitle();
            seenCode = editor.rulecode->currentText();
            seenValue = editor.value->text();
            seenCategory = editor.category_code->currentText();
            editor.Button1->click();
            return dialog.result();
        }};
        Q_EMIT rules.rulelist->itemDoubleClicked(rules.rulelist->topLevelItem(1), 0);
        QCOMPARE(caption, QStringLiteral("Edit Rule"));
        QCOMPARE(seenCode, shownCode);
        QCOMPARE(seenValue, shownValue);
        QCOMPARE(seenCategory, shownCategory);
        // Ok writes the row back as the editor shows it.
        const auto rows = rules.Rows();
        QCOMPARE(QString::fromStdString(rows[1].ruleCode), shownCode);
        QCOMPARE(QString::fromStdString(rows[1].value),
                 shownCategory.isEmpty() ? shownValue : shownCategory);
        QCOMPARE(QString::fromStdString(rows[0].value), QStringLiteral("first"));
    }

    void newRuleCancelledAddsNoRow()
    {
        Fixture f;
        RulesDialog& rules = *f.form.rulesDialog;
        rules.SetRows({});
        f.host->dialogScripts = {
            f.Editor(QStringLiteral("URL Contains"), QStringLiteral("x"), false)};
        rules.NEW_RULE->click();
        QCOMPARE(rules.rulelist->topLevelItemCount(), 0);
        QCOMPARE(f.form.ruleDialog->windowTitle(), QStringLiteral("Add Rule"));
    }

    void deleteRuleSelectsTheSamePositionOrTheLast()
    {
        Fixture f;
        RulesDialog& rules = *f.form.rulesDialog;
        rules.SetRows({{"URL Contains", "a"}, {"URL Contains", "b"}, {"URL Contains", "c"}});
        rules.DELETE_RULE->click(); // nothing selected: nothing goes
        QCOMPARE(rules.rulelist->topLevelItemCount(), 3);
        rules.rulelist->setCurrentItem(rules.rulelist->topLevelItem(1));
        rules.DELETE_RULE->click();
        QCOMPARE(rules.Rows().size(), size_t(2));
        QCOMPARE(rules.rulelist->selectedItems().value(0), rules.rulelist->topLevelItem(1));
        QCOMPARE(rules.rulelist->topLevelItem(1)->text(1), QStringLiteral("c"));
        rules.DELETE_RULE->click();
        QCOMPARE(rules.rulelist->topLevelItemCount(), 1);
        QCOMPARE(rules.rulelist->selectedItems().value(0), rules.rulelist->topLevelItem(0));
        QCOMPARE(rules.rulelist->topLevelItem(0)->text(1), QStringLiteral("a"));
    }

    void deletingTheShownLastViewSelectsTheNewLastTab()
    {
        Fixture f;
        f.AddView("Mine", {{"URL Contains", "c.example"}});
        f.ShowViewsMode(2);
        QCOMPARE(f.form.currentTab, std::string("Mine"));
        QCOMPARE(f.Rows(), 1);
        f.host->dialogScripts = {f.Builder(2, [&] { f.form.viewsDialog->DELETE_VIEW->click(); })};
        f.form.viewsButton->click();
        QCOMPARE(f.form.tabStrip->Count(), 2);
        QCOMPARE(f.form.tabStrip->TabIndex(), 1);
        QCOMPARE(f.form.currentTab, std::string("My Favorites"));
        QCOMPARE(f.Rows(), 1);
        QCOMPARE(f.form.listModel->Rows().front()->description, std::string("Second"));
    }

    void changedRulesOfTheShownViewShowAtOnce()
    {
        Fixture f;
        f.AddView("Mine", {});
        f.ShowViewsMode(2);
        QCOMPARE(f.Rows(), 3);
        f.host->dialogScripts = {
            f.Builder(2, [&] { f.form.viewsDialog->EDIT_VIEW->click(); }),
            f.Press(f.form.rulesDialog->Button5, [&] { f.form.rulesDialog->NEW_RULE->click(); }),
            f.Editor(QStringLiteral("Description Contains"), QStringLiteral("IR"))};
        f.form.customViewsAction->trigger();
        QCOMPARE(f.form.tabStrip->TabIndex(), 2);
        QCOMPARE(f.form.currentTab, std::string("Mine"));
        QCOMPARE(f.Rows(), 2); // First, Third
    }

    void builderClosedWithoutChangesLeavesTheTabs()
    {
        Fixture f;
        f.AddView("Mine", {});
        f.ShowViewsMode(2);
        f.form.db().views.back()->active = false; // not yet reflected in the tabs
        f.host->dialogScripts = {f.Builder(0, [] {})};
        f.form.OpenViewBuilder();
        QCOMPARE(f.form.tabStrip->Count(), 3);
        QCOMPARE(f.ViewList(), (QStringList{"All Links", "My Favorites"}));
    }
};

QTEST_MAIN(TestViewDialogs)
#include "tst_viewdialogs.moc"
