/*
 * Runs edit commands of the main window through their dialogs, over a database whose text mixes
 * two encodings, and checks that nothing changes but what the command was meant to change. Each
 * table row is a Path: one function queues dialog scripts and starts the command, another applies
 * the expected difference to two snapshots taken beforehand. Records gives the stored side of
 * those snapshots and Shown the visible side; both are taken again afterwards and have to equal
 * the edited ones. Scripts nest as the dialogs do: one that opens a further dialog queues the
 * answer for it before it clicks.
 */
#include "EditingFixture.h"
#include "common/CategoryDialogWidgets.h"
#include "common/DialogChild.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "core/views/ListFilter.h"
#include "core/views/ViewRules.h"
#include "gui/dialogs/CategoriesDialog.h"
#include "gui/dialogs/CategoryDialog.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/dialogs/RuleDialog.h"
#include "gui/dialogs/RulesDialog.h"
#include "gui/dialogs/ViewNameDialog.h"
#include "gui/dialogs/ViewsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

using EditingFixture::Window;
using Script = ScriptedModalHost::DialogScript;

namespace {

// Every stored byte that a dialog must leave alone, as one list of texts (kept as Latin-1 so a
// Windows-1252 byte and its UTF-8 form never read alike). Dates, which every edit stamps, and
// category descriptions, which an edit empties, are left out.
QStringList Records(const Document& doc)
{
    // Maps each byte to one character, so stored text is compared without decoding it: "Caf\xe9"
    // gives four characters, its UTF-8 form "Caf\xc3\xa9" five.
    const auto bytes = [](std::string_view text) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    };
    QStringList out;
    for (const auto& category : doc.db().categories) {
        out << "category " + bytes(category->code) + " " + QString::number(category->order) +
                   (category->active ? "" : " deleted");
    }
    for (const auto& link : doc.db().links) {
        QString text = "link " + bytes(link->description) + "|" + bytes(link->url) + "|" +
                       QString::number(link->visits) + "|" + bytes(link->category1) + "|" +
                       bytes(link->category2) + "|" + QString::number(link->favorite);
        for (const std::string& note : link->notes)
            text += "|" + bytes(note);
        out << text;
    }
    for (const auto& view : doc.db().views) {
        if (view->active)
            out << "view " + bytes(view->name);
    }
    // Storing a view's rules appends them anew, so their order in the list is not kept.
    QStringList rules;
    // Inactive rules are left out, so rules retired when a view's set is stored again do not count
    // as a difference.
    for (const auto& rule : doc.db().rules) {
        if (rule->active)
            rules << "rule " + bytes(rule->viewName) + "|" + bytes(rule->ruleCode) + "|" +
                         bytes(rule->value);
    }
    rules.sort();
    return out + rules;
}

// What the window shows: the rows of the list, and which links each view shows.
QStringList Shown(Window& w)
{
    QStringList out;
    for (int row = 0; row < w.Rows(); ++row)
        out << "row " + QString::fromLatin1(w.Row(row)->url);
    // Each view's line lists the positions of its links in the database, not their rows: for the
    // view Thés that Fill adds, the line ends in ": 1", the second link.
    for (const auto& view : w.form.db().views) {
        QString matches = "view " + QString::fromLatin1(view->name) + ":";
        for (size_t i = 0; i < w.form.db().links.size(); ++i) {
            if (IsViewMatch(w.form.db(), static_cast<int>(i), view->name))
                matches += " " + QString::number(i);
        }
        out << matches;
    }
    return out;
}

// Finds the entry that reads `text` in a list of texts.
template <typename Texts> int Find(const Texts& texts, int count, const QString& text)
{
    for (int i = 0; i < count; ++i) {
        if (texts(i) == text)
            return i;
    }
    return -1;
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

// Runs `before`, then presses the button of that name in the dialog shown.
Script PressNamed(const char* button, std::function<void()> before = {})
{
    // Looks the button up only when the script runs, in whichever dialog is then shown, where
    // Press needs the pointer in advance.
    return [button, before](QDialog& dialog) {
        if (before)
            before();
        Child<QPushButton>(dialog, button).click();
        return dialog.result();
    };
}

// Ok, and when the dialog stays open (a check refused it), Cancel.
Script OkElseCancel(QPushButton* ok, QPushButton* cancel, std::function<void()> fill = {})
{
    return [=](QDialog& dialog) {
        if (fill)
            fill();
        // Where a check refuses the input, the dialog has no Accepted result after this click and
        // would stay open without the Cancel.
        ok->click();
        if (dialog.result() != QDialog::Accepted)
            cancel->click();
        return dialog.result();
    };
}

struct Path
{
    using Run = std::function<void(Window&, ScriptedModalHost&)>;
    using Changes = std::function<void(QStringList& records, QStringList& shown)>;
    // Q_DECLARE_METATYPE requires a type that can be built without arguments.
    Path() = default;
    Path(Run run_, Changes changes_, QStringList boxes_ = {}, int tab_ = 0)
        : run(std::move(run_))
        , changes(std::move(changes_))
        , boxes(std::move(boxes_))
        , tab(tab_)
    {
    }
    // Shows the window as the user has it, queues the dialogs' answers and runs the command.
    Run run;
    // What the path may change in the records and what the window shows afterwards.
    Changes changes;
    // Texts of the message boxes the path must bring up, in order; empty means that there must be
    // none.
    QStringList boxes;
    int tab = 0; // the tab shown before the path runs
};

// A link appended by a path: before the views in the records; a row at the end of the list; and
// shown by every view whose line starts as one of `views`.
void AddedLink(QStringList& records, QStringList& shown, const QString& record, const QString& url,
               const QStringList& views)
{
    // Matches a whole line that starts with "view ", the form both lists use after their links or
    // rows, so the first hit is the place right behind the last of those.
    const QRegularExpression view(QStringLiteral("view .*"));
    records.insert(records.indexOf(view), record);
    shown.insert(shown.indexOf(view), "row " + url);
    for (QString& line : shown) {
        for (const QString& view : views) {
            // The colon is part of the comparison: without it "Th\xe9" would also match the line
            // of "Th\xe9s". The number added is 4 because Fill stores links 0 to 3 and the new one
            // comes next.
            if (line.startsWith("view " + view + ":"))
                line += " 4";
        }
    }
}

// The text as the user reads and types it. The stored code is the byte form "Caf\xe9", and the
// dialogs have to find one from the other.
const QString kCafe = QStringLiteral("Caf\u00e9");

} // namespace
// Lets QTest carry a Path in a table column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Path)

// A database written on Windows: its codes, values and names in Windows-1252, beside a code in
// UTF-8 that the program made later. Every path from a widget back to the records must keep the
// stored bytes of what the user did not change.
class TestStoredBytes : public QObject
{
    Q_OBJECT

private:
    // The expected results rely on these four links, 0 to 3, and two views. Français looks for
    // "Caf\xe9" in the description and shows link 0; Thés looks for the category "Th\xe9" and
    // shows link 1. One more link here would shift the 4 that AddedLink appends.
    static void Fill(Window& w)
    {
        auto& form = w.form;
        form.db().categories.push_back(std::make_unique<Category>("Caf\xe9", "", 4, 1));
        form.db().categories.push_back(std::make_unique<Category>("Th\xe9", "", 5, 1));
        form.db().categories.push_back(std::make_unique<Category>("Cr\xc3\xa8me", "", 6, 1));
        w.AddLink("Caf\xe9 au lait", "http://caf\xe9.example/", 1, "Caf\xe9").AddNote("cr\xe8me");
        w.AddLink("Th\xe9 vert", "http://th\xe9.example/", 2, "Th\xe9", "Caf\xe9");
        w.AddLink("Cr\xc3\xa8me", "http://cr\xc3\xa8me.example/", 3, "Cr\xc3\xa8me", "news");
        w.AddLink("News", "http://n.example/", 4, "news");
        // The name is split because a hexadecimal escape takes in every hex digit that follows: in
        // one piece, the a of "ais" would join \xe7. "Th\xe9s" goes on with a letter that is no
        // hex digit and needs no split.
        AddView(form.db(), "Fran\xe7"
                           "ais");
        StoreViewRules(form.db(), {{"CS Description Contains", "Caf\xe9"}},
                       "Fran\xe7"
                       "ais");
        AddView(form.db(), "Th\xe9s");
        StoreViewRules(form.db(), {{"Category Equals", "Th\xe9"}}, "Th\xe9s");
    }

    // Runs the rules dialog of the view at `position` of the builder: `inRules` there, then Ok.
    static void InViewRules(Window& w, ScriptedModalHost& host, int position,
                            std::function<void()> inRules)
    {
        MainWindow& form = w.form;
        // Two scripts, in the order the dialogs appear. The first selects the view and clicks its
        // edit button, which opens the rules dialog; that one uses up the second script and closes
        // before the first goes on to press Close. Position 2 is Français and position 3 is Thés.
        host.dialogScripts.push_back(PressNamed("closeButton", [&form, position] {
            Child<QListWidget>(*form.viewsDialog, "viewList").setCurrentRow(position);
            Child<QPushButton>(*form.viewsDialog, "editViewButton").click();
        }));
        host.dialogScripts.push_back(PressNamed("okButton", inRules));
        form.OpenViewBuilder();
    }

    // Edit Rule on the first rule of a view, Ok in the editor without a change.
    static void EditFirstRule(Window& w, ScriptedModalHost& host, int position)
    {
        MainWindow& form = w.form;
        // The editor's answer is queued inside the rules dialog, right before the click that opens
        // the editor, so it is next in line at that moment.
        InViewRules(w, host, position, [&form, &host] {
            auto& rules = Child<QTreeWidget>(*form.rulesDialog, "ruleList");
            rules.setCurrentItem(rules.topLevelItem(0));
            host.dialogScripts.push_back(PressNamed("okButton"));
            Child<QPushButton>(*form.rulesDialog, "editRuleButton").click();
        });
    }

private Q_SLOTS:
    void everyPathKeepsTheStoredBytes_data()
    {
        QTest::addColumn<Path>("path");
        const auto none = [](QStringList&, QStringList&) {};

        QTest::newRow("Categories, Edit, Ok")
            << Path{[](Window& w, ScriptedModalHost& host) {
                        const CategoriesDialogWidgets dialog(*w.form.categoriesDialog);
                        const CategoryDialogWidgets edit(*w.form.categoryDialog);
                        host.dialogScripts.push_back(Press(dialog.close, [dialog, edit, &host] {
                            // The list shows codes as readable text, so the row is found by "Café"
                            // although the record holds the byte form.
                            const int row =
                                Find([&](int i) { return dialog.list->topLevelItem(i)->text(0); },
                                     dialog.list->topLevelItemCount(), kCafe);
                            dialog.list->setCurrentItem(dialog.list->topLevelItem(row));
                            host.dialogScripts.push_back(Press(edit.ok));
                            dialog.edit->click();
                        }));
                        w.form.OpenCategories();
                    },
                    none};

        QTest::newRow("Link Properties, Ok") << Path{
            [](Window& w, ScriptedModalHost& host) {
                // Link 0 has a high byte in its description, address, category and note, so a
                // plain Ok that loses any of them shows up in Records.
                w.Select({0});
                host.dialogScripts.push_back(Press(LinkDialogWidgets(*w.form.linkDialog).ok));
                w.form.EditLinks();
            },
            none};

        QTest::newRow("Link Properties, a code picked from the drop-down")
            << Path{[](Window& w, ScriptedModalHost& host) {
                        // Link 3 has the plain category news, so the high byte in the expected
                        // record can come only from the code picked.
                        w.Select({3});
                        const LinkDialogWidgets dialog(*w.form.linkDialog);
                        QComboBox* box = dialog.category1;
                        host.dialogScripts.push_back(Press(
                            dialog.ok, [box] { box->setCurrentIndex(box->findText(kCafe)); }));
                        w.form.EditLinks();
                    },
                    [](QStringList& records, QStringList&) {
                        records.replaceInStrings(
                            "link News|http://n.example/|4|news|",
                            QString::fromLatin1("link News|http://n.example/|4|Caf\xe9|"));
                    }};

        QTest::newRow("Add on the category's tab")
            << Path{[](Window& w, ScriptedModalHost& host) {
                        // The script leaves the category box alone: the code has to come from the
                        // tab shown, which the 4 at the end of this row selects.
                        const LinkDialogWidgets dialog(*w.form.linkDialog);
                        host.dialogScripts.push_back(Press(dialog.ok, [dialog] {
                            dialog.description->setText(QStringLiteral("New"));
                            dialog.url->setText(QStringLiteral("http://new.example/"));
                        }));
                        w.form.AddLink();
                    },
                    [](QStringList& records, QStringList& shown) {
                        AddedLink(records, shown,
                                  QString::fromLatin1("link New|http://new.example/|0|Caf\xe9||0"),
                                  "http://new.example/", {"All Links"});
                    },
                    {},
                    4};

        QTest::newRow("Add with a code typed as it reads") << Path{
            [](Window& w, ScriptedModalHost& host) {
                const LinkDialogWidgets dialog(*w.form.linkDialog);
                host.dialogScripts.push_back(Press(dialog.ok, [dialog] {
                    dialog.description->setText(QStringLiteral("Typed"));
                    dialog.url->setText(QStringLiteral("http://typed.example/"));
                    // Typed in Unicode, this must be matched to the stored code "Th\xe9" and not
                    // kept as a second, UTF-8 spelling. The view Thés gains the link only if the
                    // bytes agree.
                    dialog.category1->setEditText(QStringLiteral("Th\u00e9"));
                }));
                w.form.AddLink();
            },
            [](QStringList& records, QStringList& shown) {
                AddedLink(records, shown,
                          QString::fromLatin1("link Typed|http://typed.example/|0|Th\xe9||0"),
                          "http://typed.example/", {"All Links", QString::fromLatin1("Th\xe9s")});
            }};

        QTest::newRow("Rule editor, Edit Rule, Ok on a case-sensitive value")
            << Path{[](Window& w, ScriptedModalHost& host) { EditFirstRule(w, host, 2); }, none};

        QTest::newRow("Rule editor, Edit Rule, Ok on a Category Equals value")
            << Path{[](Window& w, ScriptedModalHost& host) { EditFirstRule(w, host, 3); }, none};

        QTest::newRow("a view edited, Ok")
            << Path{[](Window& w, ScriptedModalHost& host) { InViewRules(w, host, 2, {}); }, none};

        // Under the name of a view, a new view takes over that view's rules, as the same name.
        QTest::newRow("New View named as a view is named") << Path{
            [](Window& w, ScriptedModalHost& host) {
                MainWindow& form = w.form;
                // Four dialogs take part: views, rules, rule editor, name. The rules script queues
                // the editor's answer, clicks New Rule and only then queues the name's answer,
                // because the name is asked for when Ok is pressed on the rules. Queued ahead of
                // the editor's, it would be used up by the wrong dialog.
                host.dialogScripts.push_back(PressNamed("closeButton", [&form, &host] {
                    host.dialogScripts.push_back(PressNamed("okButton", [&form, &host] {
                        host.dialogScripts.push_back(PressNamed("okButton", [&form] {
                            auto& codes = Child<QComboBox>(*form.ruleDialog, "ruleCodeBox");
                            const int index = codes.findText("A Favorite");
                            codes.setCurrentIndex(index);
                            // setCurrentIndex does not emit activated, which Qt keeps for a choice
                            // made by the user, so the signal is sent by hand.
                            Q_EMIT codes.activated(index);
                        }));
                        Child<QPushButton>(*form.rulesDialog, "newRuleButton").click();
                        host.dialogScripts.push_back(PressNamed("okButton", [&form] {
                            Child<QLineEdit>(*form.viewNameDialog, "nameEdit")
                                .setText(QStringLiteral("Fran\u00e7ais"));
                        }));
                    }));
                    Child<QPushButton>(*form.viewsDialog, "newViewButton").click();
                }));
                form.OpenViewBuilder();
            },
            [](QStringList& records, QStringList& shown) {
                const QString name = QString::fromLatin1("Fran\xe7"
                                                         "ais");
                // The new rule takes the place of the old one under the same view name. The name
                // comes first in the text and this view has one rule, so the swap in place keeps
                // the list sorted.
                records.replaceInStrings(
                    QString::fromLatin1("rule %1|CS Description Contains|Caf\xe9").arg(name),
                    "rule " + name + "|A Favorite|");
                records.insert(records.indexOf(QRegularExpression(QStringLiteral("rule .*"))),
                               "view " + name);
                // No link matches A Favorite, so the old view loses link 0 and the new one of the
                // same name starts empty.
                shown.replaceInStrings("view " + name + ": 0", "view " + name + ":");
                shown << "view " + name + ":";
            }};

        QTest::newRow("That category code already exists")
            << Path{[](Window& w, ScriptedModalHost& host) {
                        const CategoriesDialogWidgets dialog(*w.form.categoriesDialog);
                        const CategoryDialogWidgets add(*w.form.categoryDialog);
                        host.dialogScripts.push_back(Press(dialog.close, [dialog, add, &host] {
                            host.dialogScripts.push_back(OkElseCancel(add.ok, add.cancel, [add] {
                                // The typed text must be recognised as the stored "Caf\xe9";
                                // otherwise a second category would be made and the box would not
                                // appear.
                                add.code->setText(kCafe);
                                add.order->setText(QStringLiteral("7"));
                            }));
                            dialog.add->click();
                        }));
                        w.form.OpenCategories();
                    },
                    none, QStringList{"That category code already exists"}};

        QTest::newRow("That Link already exists") << Path{
            [](Window& w, ScriptedModalHost& host) {
                const LinkDialogWidgets dialog(*w.form.linkDialog);
                host.dialogScripts.push_back(OkElseCancel(dialog.ok, dialog.cancel, [dialog] {
                    // Reads the same as the address of link 0, whose é is stored as a single byte.
                    dialog.url->setText(QStringLiteral("http://caf\u00e9.example/"));
                }));
                w.form.AddLink();
            },
            none, QStringList{"That Link already exists in your database"}};
    }
    void everyPathKeepsTheStoredBytes()
    {
        QFETCH(Path, path);
        ScopedScriptedHost host;
        Window w;
        Fill(w);
        w.Show(path.tab);
        // Guards the tab numbers: a row starts on tab 0 or on the tab of Café. A row with another
        // tab fails here until the expected name covers it.
        QCOMPARE(w.form.currentTab,
                 path.tab == 0 ? w.form.db().allLinksName : std::string("Caf\xe9"));
        QStringList records = Records(w.form.document);
        QStringList shown = Shown(w);
        const size_t categories = w.form.db().categories.size();

        path.run(w, *host);

        path.changes(records, shown);
        // Compared as one text each, which says best where two lists part.
        QCOMPARE(Records(w.form.document).join('\n'), records.join('\n'));
        QCOMPARE(Shown(w).join('\n'), shown.join('\n'));
        QCOMPARE(w.form.db().categories.size(), categories);
        QCOMPARE(host->BoxTexts(), path.boxes);
        QVERIFY(host->unexpected.isEmpty());
        // A script left over means a dialog that never opened. Without this check, a path that did
        // nothing would pass wherever no change and no box is expected.
        QVERIFY(host->dialogScripts.empty());
    }
};

QTEST_MAIN(TestStoredBytes)
#include "tst_storedbytes.moc"
