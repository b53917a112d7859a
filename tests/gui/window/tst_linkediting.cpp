/*
 * Drives the window's commands to add, edit, delete, restore and visit links, and checks the
 * records, list rows and messages they leave behind. A test fills a Window with links, shows a
 * tab, selects rows and queues dialog scripts or button answers in the scripted host before it
 * calls a command, because the command runs its dialogs to the end before returning. ClickOk and
 * ClickCancel build the usual scripts. The link dialog belongs to the window and is used again for
 * each edit, so some tests open it twice to catch state left over from the first time.
 */
#include "EditingFixture.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "gui/dialogs/LinkDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using EditingFixture::Window;

namespace {

// Stands in a text box when the selected links differ in that field. The visit count shows a star
// instead, and the favorite box a partial check.
const QString kMarker = QStringLiteral("<different_values>");

// Plain copies of what the boxes held, so a test can compare them after the command has returned
// and the dialog has moved on.
struct LinkBoxes
{
    QString desc, url, visits, cat1, cat2, notes;
    Qt::CheckState favorite = Qt::Unchecked;
    bool urlEnabled = true, notesEnabled = true;
    QString caption;
};

// The braces fill LinkBoxes by position, so the order must follow its members. The first six are
// all strings, and a swap among them would still compile.
LinkBoxes Read(const LinkDialogWidgets& dialog)
{
    return {dialog.description->text(),      dialog.url->text(),
            dialog.visits->text(),           dialog.category1->currentText(),
            dialog.category2->currentText(), dialog.notes->toPlainText(),
            dialog.favorite->checkState(),   dialog.url->isEnabled(),
            dialog.notes->isEnabled(),       dialog.dialog.windowTitle()};
}

// A dialog script: records what the dialog showed, lets `fill` type into it, clicks Ok.
ScriptedModalHost::DialogScript ClickOk(LinkBoxes* shown,
                                        std::function<void(LinkDialogWidgets&)> fill = {})
{
    // The script runs later, inside the command. It holds its own copy of fill but only a pointer
    // to shown, so the caller's variable must live until the command returns.
    return [shown, fill](QDialog& dialog) {
        LinkDialogWidgets form3(dialog);
        // Read before fill types anything, so shown holds what the dialog proposed. Callers that
        // don't need it pass null.
        if (shown)
            *shown = Read(form3);
        if (fill)
            fill(form3);
        form3.ok->click();
        // Ok may be refused by the dialog's checks; the result then isn't Accepted, and the
        // command sees that.
        return dialog.result();
    };
}

// Whatever fill types is given up with the cancel, which lets a test show that none of it reaches
// the database.
ScriptedModalHost::DialogScript ClickCancel(std::function<void(LinkDialogWidgets&)> fill = {})
{
    return [fill](QDialog& dialog) {
        LinkDialogWidgets form3(dialog);
        if (fill)
            fill(form3);
        form3.cancel->click();
        return dialog.result();
    };
}

} // namespace

class TestLinkEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The column proposed is what the first category box shows when the dialog opens, filed is the
    // code that the saved link ends up with. They differ only in the first row, where the box is
    // empty and the link still gets default.
    void addProposesTheFirstCategoryByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<std::string>("filed");
        QTest::newRow("All Links tab proposes nothing, files under default")
            << 0 << 0 << "" << std::string("default");
        QTest::newRow("a category tab proposes its code")
            << 0 << 2 << "news" << std::string("news");
        QTest::newRow("views mode proposes default")
            << 1 << 1 << "default" << std::string("default");
    }
    void addProposesTheFirstCategoryByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, tab);
        QFETCH(QString, proposed);
        QFETCH(std::string, filed);
        Window w;
        w.AddLink("old", "http://old.example/", 1, "news");
        w.form.viewModeBox->setCurrentIndex(mode);
        w.Show(tab);
        // Taken anew in each case, because the three views don't show the same links.
        const int rowsBefore = w.Rows();
        ScopedScriptedHost host;
        LinkBoxes shown;
        host->dialogScripts.push_back(ClickOk(&shown, [](LinkDialogWidgets& d) {
            d.description->setText(QStringLiteral("New one"));
            d.url->setText(QStringLiteral("http://new.example/"));
            d.visits->setText(QStringLiteral("4"));
            d.favorite->click();
            // The line break at the end adds no third, empty note: two notes are expected below.
            d.notes->setPlainText(QStringLiteral("first\nsecond\n"));
        }));
        w.form.AddLink();

        QCOMPARE(host->dialogsShown, std::vector<QString>{"linkDialog"});
        QCOMPARE(shown.caption, QStringLiteral("Add new Bookmark"));
        QCOMPARE(shown.cat1, proposed);
        QCOMPARE(shown.cat2, QString());
        QCOMPARE(shown.visits, QStringLiteral("0"));
        QVERIFY(shown.urlEnabled && shown.notesEnabled);
        QVERIFY(host->boxes.empty());
        // One link was there before; the new record goes to the end, which is why back() finds it.
        QCOMPARE(w.form.db().links.size(), size_t(2));
        const Link& added = *w.form.db().links.back();
        QCOMPARE(added.description, std::string("New one"));
        QCOMPARE(added.url, std::string("http://new.example/"));
        QCOMPARE(added.visits, 4);
        QCOMPARE(added.favorite, 1);
        QCOMPARE(added.category1, filed);
        QCOMPARE(added.category2, std::string());
        QCOMPARE(added.dateModified, Clock::Today());
        // Adding stamps the modification date only; a link never visited has no access date.
        QCOMPARE(added.lastAccessed, std::string());
        QCOMPARE(added.notes, (std::vector<std::string>{"first", "second"}));
        QCOMPARE(w.Count(), 2);
        QVERIFY(w.form.document.modified);
        // Shown in each case: All Links, its own tab, and the favorites view (it is a favorite).
        QCOMPARE(w.Rows(), rowsBefore + 1);
        // Compares addresses: the new row refers to the record in the database itself, not to a
        // copy.
        QCOMPARE(w.Row(w.Rows() - 1), &added);
        // The three categories the fixture starts with; filing under default or news must not
        // create another one.
        QCOMPARE(w.form.db().categories.size(), size_t(3));
    }

    // Only the first box names an unknown code. The new category takes that code as its
    // description too, and its tab comes after the existing ones.
    void addWithAnUnknownCategoryMakesItWithTheLastTab()
    {
        Window w;
        w.Show();
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickOk(nullptr, [](LinkDialogWidgets& d) {
            d.url->setText(QStringLiteral("http://a.example/"));
            d.category1->setEditText(QStringLiteral("hobby"));
            d.category2->setEditText(QStringLiteral("news"));
        }));
        w.form.AddLink();
        QCOMPARE(w.form.db().categories.size(), size_t(4));
        const Category& made = *w.form.db().categories.back();
        QCOMPARE(made.code, std::string("hobby"));
        QCOMPARE(made.description, std::string("hobby"));
        // A high order value that goes with the last place among the tabs, checked below.
        QCOMPARE(made.order, 9999);
        QCOMPARE(made.exportFlag, 1);
        QCOMPARE(w.Tabs().back(), QStringLiteral("hobby"));
        QCOMPARE(w.form.db().links.back()->category2, std::string("news"));
    }

    // The URL comparison minds upper and lower case, and deleted links don't count. So dup.example
    // is refused, while DUP.example and the URL of the deleted link are both accepted.
    void addRefusesAUrlAnActiveLinkHas()
    {
        Window w;
        w.AddLink("kept", "http://dup.example/");
        w.AddLink("deleted", "http://gone.example/").active = false;
        w.Show();
        ScopedScriptedHost host;
        host->dialogScripts.push_back([](QDialog& dialog) {
            LinkDialogWidgets d(dialog);
            d.url->setText(QStringLiteral("http://dup.example/"));
            d.ok->click();
            // Leaves early if the first Ok is wrongly accepted. Typing the second URL would hide
            // that; this way the missing message and the stored URL show it.
            if (d.dialog.result() == QDialog::Accepted)
                return d.dialog.result();
            d.url->setText(QStringLiteral("http://DUP.example/"));
            d.ok->click();
            return d.dialog.result();
        });
        // Scripts are used in the order they were queued, so this one answers the second AddLink.
        host->dialogScripts.push_back(ClickOk(nullptr, [](LinkDialogWidgets& d) {
            d.url->setText(QStringLiteral("http://gone.example/"));
        }));
        w.form.AddLink();
        w.form.AddLink();
        QCOMPARE(host->BoxTexts(), QStringList{"That Link already exists in your database"});
        QCOMPARE(host->boxes.front().caption, QStringLiteral("Error"));
        // Two links at the start and two added make four records; Count gives three, as it leaves
        // out the deleted one.
        QCOMPARE(w.form.db().links.size(), size_t(4));
        QCOMPARE(w.form.db().links[2]->url, std::string("http://DUP.example/"));
        QCOMPARE(w.form.db().links[3]->url, std::string("http://gone.example/"));
        QCOMPARE(w.Count(), 3);
    }

    // A cancel must also leave out the new category: hobby was typed, yet the three categories
    // stay and the database isn't marked as modified.
    void cancelledAddChangesNothing()
    {
        Window w;
        w.Show();
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickCancel([](LinkDialogWidgets& d) {
            d.url->setText(QStringLiteral("http://a.example/"));
            d.category1->setEditText(QStringLiteral("hobby"));
        }));
        w.form.AddLink();
        QVERIFY(w.form.db().links.empty());
        QCOMPARE(w.form.db().categories.size(), size_t(3));
        QVERIFY(!w.form.document.modified);
    }

    // The checks don't stop at the first failure, so a row can expect several messages, in the
    // order the checks run. The caption column sets the window title, by which this test tells the
    // dialog whether it is adding, editing one link or editing several.
    void okRunsEveryCheck_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("visits");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("messages");
        const QString add = QStringLiteral("Add new Bookmark");
        const QString blank = QStringLiteral("Value cannot be blank.");
        const QString invalid = QStringLiteral("Invalid Positive Integer.");
        const QString exists = QStringLiteral("That Link already exists in your database");
        // An empty count is both blank and not a number, so it brings two messages.
        QTest::newRow("empty count shows both count messages")
            << add << ""
            << "http://new/" << QStringList{blank, invalid};
        QTest::newRow("all three fail") << add << ""
                                        << "http://dup/" << QStringList{blank, invalid, exists};
        QTest::newRow("negative") << add << "-1"
                                  << "http://new/" << QStringList{invalid};
        QTest::newRow("letters") << add << "abc"
                                 << "http://new/" << QStringList{invalid};
        // One more than 2147483647, the largest signed 32-bit value.
        QTest::newRow("above 32 bits") << add << "2147483648"
                                       << "http://new/" << QStringList{invalid};
        QTest::newRow("zero") << add << "0"
                              << "http://new/" << QStringList{};
        // The star stands for counts that differ, so it is valid only while several links are
        // edited.
        QTest::newRow("star when adding") << add << "*"
                                          << "http://new/" << QStringList{invalid};
        QTest::newRow("star for one link") << "Edit Properties"
                                           << "*"
                                           << "http://new/" << QStringList{invalid};
        QTest::newRow("star for several links") << "Edit Multiple Properties"
                                                << "*"
                                                << "http://new/" << QStringList{};
        // The check for an existing URL belongs to adding. An edited link may take a URL that
        // another link has.
        QTest::newRow("duplicate URL is fine when editing") << "Edit Properties"
                                                            << "3"
                                                            << "http://dup/" << QStringList{};
    }
    void okRunsEveryCheck()
    {
        QFETCH(QString, caption);
        QFETCH(QString, visits);
        QFETCH(QString, url);
        QFETCH(QStringList, messages);
        Window w;
        w.AddLink("there", "http://dup/");
        // The window's dialog is used directly, without a command and without being shown;
        // clicking its button is enough to run the checks.
        LinkDialog& dialog = *w.form.linkDialog;
        LinkDialogWidgets d(dialog);
        dialog.setWindowTitle(caption);
        d.visits->setText(visits);
        d.url->setText(url);
        // Cleared beforehand, so that an Accepted found below can only come from this click.
        dialog.setResult(QDialog::Rejected);
        ScopedScriptedHost host;
        d.ok->click();
        QCOMPARE(host->BoxTexts(), messages);
        for (const auto& box : host->boxes) {
            // The message about an existing link has its own caption; the two about the count
            // share the other one.
            QCOMPARE(box.caption,
                     box.text == QLatin1String("That Link already exists in your database")
                         ? QStringLiteral("Error")
                         : QStringLiteral("Value Error"));
            QCOMPARE(box.buttons, ModalHost::Buttons::Ok);
        }
        QCOMPARE(d.dialog.result() == QDialog::Accepted, messages.isEmpty());
        // A refused count stays in the box as it was typed, ready to be corrected.
        QCOMPARE(d.visits->text(), visits);
    }

    void editingTwoLinksShowsTheMarks()
    {
        Window w;
        // The two links agree only in the second category, tools, so that box shows its value
        // while the others show marks.
        w.AddLink("first", "http://1/", 3, "news", "tools", 1).AddNote("a note");
        w.AddLink("second", "http://2/", 5, "default", "tools", 0);
        w.Show();
        w.Select({0, 1});
        ScopedScriptedHost host;
        LinkBoxes shown;
        // The first opening is cancelled and the second one is read, so the marks have to come out
        // right in a dialog that has been used before.
        host->dialogScripts.push_back(ClickCancel());
        host->dialogScripts.push_back([&shown](QDialog& dialog) {
            shown = Read(LinkDialogWidgets(dialog));
            // Ends the dialog without pressing a button; the returned value alone tells the
            // command that it was not accepted.
            return int(QDialog::Rejected);
        });
        w.form.EditLinks();
        QCOMPARE(host->dialogsShown.size(), size_t(1));
        w.form.EditLinks();
        QCOMPARE(shown.caption, QStringLiteral("Edit Multiple Properties"));
        QCOMPARE(shown.desc, kMarker);
        QCOMPARE(shown.url, kMarker);
        // URL and notes belong to a single link, so these boxes can't be typed into while several
        // are edited.
        QVERIFY(!shown.urlEnabled);
        QCOMPARE(shown.notes, kMarker);
        QVERIFY(!shown.notesEnabled);
        QCOMPARE(shown.visits, QStringLiteral("*"));
        QCOMPARE(shown.cat1, kMarker);
        QCOMPARE(shown.cat2, QStringLiteral("tools"));
        QCOMPARE(shown.favorite, Qt::PartiallyChecked);
        QVERIFY(!w.form.document.modified);
    }

    // Ok with nothing typed: one link sets every field, several set only what they share.
    void editAnswersWhichFieldsItSets_data()
    {
        QTest::addColumn<bool>("several");
        QTest::addColumn<bool>("sameValues");
        QTest::newRow("one link") << false << false;
        QTest::newRow("several links, all values different") << true << false;
        QTest::newRow("several links, all values shared") << true << true;
    }
    // Calls the dialog itself and looks at its answer, in which each field has a flag saying
    // whether to set it. A box still at its mark leaves the flag off.
    void editAnswersWhichFieldsItSets()
    {
        QFETCH(bool, several);
        QFETCH(bool, sameValues);
        Window w;
        // The reference stays good when the second link is added, because the database holds its
        // links by pointer and only the pointers move.
        Link& first = w.AddLink("first", "http://1/", 3, "news", "tools", 1);
        first.AddNote("n1");
        // The URLs differ even in the row with shared values; setUrl depends only on the number of
        // links.
        Link& second = sameValues ? w.AddLink("first", "http://2/", 3, "news", "tools", 1)
                                  : w.AddLink("second", "http://2/", 5, "default", "", 0);
        LinkDialogInput input{{&first}};
        if (several)
            input.links.push_back(&second);
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickOk(nullptr));
        const std::optional<LinkEdit> edit = w.form.linkDialog->edit(input);
        QVERIFY(edit);
        // A single link always agrees with itself. One link gives true, two different links give
        // false, two alike give true.
        const bool shared = !several || sameValues;
        QCOMPARE(edit->setDescription, shared);
        QCOMPARE(edit->setVisits, shared);
        QCOMPARE(edit->setCategory1, shared);
        QCOMPARE(edit->setCategory2, shared);
        QCOMPARE(edit->setFavorite, shared);
        // These follow the number of links and not their values, matching the two boxes that are
        // disabled for several.
        QCOMPARE(edit->setUrl, !several);
        QCOMPARE(edit->setNotes, !several);
        if (shared) {
            QCOMPARE(edit->description, QStringLiteral("first"));
            QCOMPARE(edit->visits, 3);
            QCOMPARE(edit->category1, QStringLiteral("news"));
            QCOMPARE(edit->category2, QStringLiteral("tools"));
            QCOMPARE(edit->favorite, 1);
        }
        if (!several) {
            QCOMPARE(edit->url, QStringLiteral("http://1/"));
            QCOMPARE(edit->notes, std::vector<std::string>{"n1"});
        }
        // The dialog only answers: the records change in the window's command.
        QCOMPARE(first.description, std::string("first"));
        QVERIFY(!w.form.document.modified);

        // A cancelled dialog answers with an empty optional, which keeps it apart from an edit
        // that sets nothing.
        host->dialogScripts.push_back(ClickCancel());
        QVERIFY(!w.form.linkDialog->edit(input));
    }

    void editingOneLinkShowsItAll()
    {
        Window w;
        // The favorite value is 2 on purpose: the box shows it as checked, and Ok writes it back
        // as 1.
        Link& link = w.AddLink("first", "http://1/", 3, "news", "", 2);
        link.AddNote("one");
        link.AddNote("two");
        w.AddLink("second", "http://2/");
        w.Show();
        w.Select({0});
        ScopedScriptedHost host;
        LinkBoxes shown;
        host->dialogScripts.push_back(ClickOk(&shown));
        w.form.EditLinks();
        QCOMPARE(shown.caption, QStringLiteral("Edit Properties"));
        QCOMPARE(shown.desc, QStringLiteral("first"));
        QCOMPARE(shown.url, QStringLiteral("http://1/"));
        QVERIFY(shown.urlEnabled && shown.notesEnabled);
        QCOMPARE(shown.notes, QStringLiteral("one\ntwo"));
        QCOMPARE(shown.visits, QStringLiteral("3"));
        QCOMPARE(shown.cat1, QStringLiteral("news"));
        QCOMPARE(shown.favorite, Qt::Checked);
        // OK without a change still stamps the date and marks the database modified.
        QCOMPARE(link.dateModified, Clock::Today());
        // Editing isn't visiting, so the access date keeps the value the fixture gave it.
        QCOMPARE(link.lastAccessed, std::string("2/2/2020"));
        QCOMPARE(link.notes, (std::vector<std::string>{"one", "two"}));
        QCOMPARE(link.favorite, 1);
        QVERIFY(w.form.document.modified);
        // The second link wasn't selected, so its date must stay as it was.
        QCOMPARE(w.form.db().links[1]->dateModified, std::string("1/1/2020"));
    }

    void editingOneLinkChangesUrlAndNotes()
    {
        Window w;
        w.AddLink("first", "http://1/", 3, "news");
        w.AddLink("second", "http://2/");
        w.Show(2); // the news tab
        QCOMPARE(w.Rows(), 1);
        w.Select({0});
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickOk(nullptr, [](LinkDialogWidgets& d) {
            // The second link already has this URL; an edit accepts it without a message.
            d.url->setText(QStringLiteral("http://2/"));
            // The empty line in the middle is kept as a note of its own, so three notes come out.
            d.notes->setPlainText(QStringLiteral("x\n\ny"));
            d.category1->setEditText(QStringLiteral("tools"));
        }));
        w.form.EditLinks();
        const Link& link = *w.form.db().links[0];
        QCOMPARE(link.url, std::string("http://2/"));
        QCOMPARE(link.notes, (std::vector<std::string>{"x", "", "y"}));
        QCOMPARE(link.category1, std::string("tools"));
        // It no longer belongs to the news tab.
        QCOMPARE(w.Rows(), 0);
    }

    void editingTwoLinksKeepsOrReplacesEachMarkedField_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("marks left alone keep every field") << false;
        QTest::newRow("values typed over the marks replace them") << true;
    }
    // When nothing is typed, the marks go through Ok and each link keeps its own values, for
    // example 3 and 5 visits. Typed values replace both, so each link then has 7.
    void editingTwoLinksKeepsOrReplacesEachMarkedField()
    {
        QFETCH(bool, replace);
        Window w;
        w.AddLink("first", "http://1/", 3, "news", "tools", 1).AddNote("n1");
        w.AddLink("second", "http://2/", 5, "default", "", 0);
        w.Show();
        w.Select({0, 1});
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickOk(nullptr, [replace](LinkDialogWidgets& d) {
            if (!replace)
                return;
            d.description->setText(QStringLiteral("both"));
            d.visits->setText(QStringLiteral("7"));
            d.category1->setEditText(QStringLiteral("tools"));
            d.category2->setEditText(QStringLiteral("news"));
            // One click turns the partly checked box into a checked one, which sets the mark on
            // both links.
            d.favorite->click();
        }));
        w.form.EditLinks();
        QVERIFY(host->boxes.empty());
        const Link& a = *w.form.db().links[0];
        const Link& b = *w.form.db().links[1];
        if (replace) {
            for (const Link* link : {&a, &b}) {
                QCOMPARE(link->description, std::string("both"));
                QCOMPARE(link->visits, 7);
                QCOMPARE(link->category1, std::string("tools"));
                QCOMPARE(link->category2, std::string("news"));
                QCOMPARE(link->favorite, 1);
            }
        } else {
            QCOMPARE(a.description, std::string("first"));
            QCOMPARE(b.description, std::string("second"));
            QCOMPARE(a.visits, 3);
            QCOMPARE(b.visits, 5);
            QCOMPARE(a.category1, std::string("news"));
            QCOMPARE(b.category1, std::string("default"));
            QCOMPARE(a.category2, std::string("tools"));
            QCOMPARE(b.category2, std::string());
            QCOMPARE(a.favorite, 1);
            QCOMPARE(b.favorite, 0);
        }
        // Holds for both rows, since URL and notes can't be changed for several links.
        QCOMPARE(a.url, std::string("http://1/"));
        QCOMPARE(b.url, std::string("http://2/"));
        QCOMPARE(a.notes, std::vector<std::string>{"n1"});
        QVERIFY(b.notes.empty());
        // Ok stamps both links even when every mark was left alone.
        QCOMPARE(a.dateModified, Clock::Today());
        QCOMPARE(b.dateModified, Clock::Today());
        QVERIFY(w.form.document.modified);
        // The marker text must never be taken for a category code; if it were, a fourth category
        // would appear here.
        QCOMPARE(w.form.db().categories.size(), size_t(3));
    }

    // A three-state box in Qt would go from unchecked back to partly checked. Here the third click
    // gives checked, so the gray state, once left, can't be reached again by clicking.
    void theGrayedFavoriteBoxNeverComesBack()
    {
        Window w;
        w.AddLink("first", "http://1/", 0, "default", "", 1);
        w.AddLink("second", "http://2/", 0, "default", "", 0);
        w.Show();
        w.Select({0, 1});
        ScopedScriptedHost host;
        QList<Qt::CheckState> states;
        host->dialogScripts.push_back([&states](QDialog& dialog) {
            LinkDialogWidgets d(dialog);
            states << d.favorite->checkState();
            for (int i = 0; i < 3; ++i) {
                d.favorite->click();
                states << d.favorite->checkState();
            }
            d.ok->click();
            return d.dialog.result();
        });
        w.form.EditLinks();
        QCOMPARE(states, (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked,
                                                Qt::Checked}));
        // The last of the three clicks left the box checked, so both links become favorites, the
        // second one included.
        QCOMPARE(w.form.db().links[0]->favorite, 1);
        QCOMPARE(w.form.db().links[1]->favorite, 1);

        // The next single edit starts with a two-state box again.
        w.Select({1});
        host->dialogScripts.push_back([&states](QDialog& dialog) {
            LinkDialogWidgets d(dialog);
            // Assigns instead of appending, which drops the four states from the first dialog.
            states = {d.favorite->checkState()};
            // Two clicks on a two-state box lead from checked to unchecked and back. Had the box
            // kept three states, the second click would end at partly checked.
            d.favorite->click();
            d.favorite->click();
            states << d.favorite->checkState();
            return int(QDialog::Rejected);
        });
        w.form.EditLinks();
        QCOMPARE(states, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
    }

    void emptiedCategoryBoxesOnSeveralLinks_data()
    {
        QTest::addColumn<bool>("emptyBoth");
        QTest::newRow("cat1 emptied, cat2 at the mark") << false;
        QTest::newRow("both emptied") << true;
    }
    // The default code is filled in only when both boxes are empty. A mark in the second box
    // counts as text, so in the first row the links end with no first category and keep tools and
    // news as their second.
    void emptiedCategoryBoxesOnSeveralLinks()
    {
        QFETCH(bool, emptyBoth);
        Window w;
        w.AddLink("first", "http://1/", 0, "news", "tools");
        w.AddLink("second", "http://2/", 0, "default", "news");
        w.Show();
        w.Select({0, 1});
        ScopedScriptedHost host;
        host->dialogScripts.push_back(ClickOk(nullptr, [emptyBoth](LinkDialogWidgets& d) {
            d.category1->setEditText(QString());
            if (emptyBoth)
                d.category2->setEditText(QString());
        }));
        w.form.EditLinks();
        const Link& a = *w.form.db().links[0];
        const Link& b = *w.form.db().links[1];
        if (emptyBoth) {
            QCOMPARE(a.category1, std::string("default"));
            QCOMPARE(b.category1, std::string("default"));
            QCOMPARE(a.category2, std::string());
            QCOMPARE(b.category2, std::string());
        } else {
            QCOMPARE(a.category1, std::string());
            QCOMPARE(b.category1, std::string());
            QCOMPARE(a.category2, std::string("tools"));
            QCOMPARE(b.category2, std::string("news"));
        }
    }

    void categoryBoxesListTheActiveCodesAndKeepTheirTexts()
    {
        Window w;
        // Index 2 is tools, so that code must be missing from both boxes.
        w.form.db().categories[2]->active = false;
        w.form.db().categories.push_back(std::make_unique<Category>("Zoo", "", 4, 1));
        w.form.db().categories.push_back(std::make_unique<Category>("apps", "", 5, 1));
        // A code no category has stays in the box while the boxes fill.
        w.AddLink("first", "http://1/", 0, "typed", "");
        w.Show();
        w.Select({0});
        ScopedScriptedHost host;
        QList<QStringList> items;
        QStringList texts;
        host->dialogScripts.push_back([&items, &texts](QDialog& dialog) {
            LinkDialogWidgets d(dialog);
            for (QComboBox* box : {d.category1, d.category2}) {
                QStringList codes;
                for (int i = 0; i < box->count(); ++i)
                    codes << box->itemText(i);
                items << codes;
                texts << box->currentText();
            }
            return int(QDialog::Rejected);
        });
        w.form.EditLinks();
        // Sorted without regard to case; a plain byte order would put Zoo first.
        const QStringList codes{"apps", "default", "news", "Zoo"};
        QCOMPARE(items, (QList<QStringList>{codes, codes}));
        // Filling an editable box with items can change its text, so the texts are checked along
        // with the lists.
        QCOMPARE(texts, (QStringList{"typed", QString()}));
    }

    // Each command has to return before it asks or opens anything; the empty lists and the
    // unmodified database show that it did.
    void editAndDeleteWithoutSelectionDoNothing()
    {
        Window w;
        w.AddLink("first", "http://1/");
        w.Show();
        w.Select({});
        ScopedScriptedHost host;
        w.form.EditLinks();
        w.form.DeleteLinks();
        w.form.VisitLink();
        QVERIFY(host->dialogsShown.empty());
        QVERIFY(host->boxes.empty());
        QVERIFY(host->unexpected.isEmpty());
        QVERIFY(!w.form.document.modified);
    }

    // Goes through one history: a cancelled delete, a delete of three links, a delete of one, an
    // undo, and an undo with nothing left. Each step builds on the rows left by the one before.
    void deleteAndUndoDelete()
    {
        Window w;
        for (int i = 0; i < 6; ++i)
            w.AddLink("link " + std::to_string(i), "http://" + std::to_string(i) + "/");
        w.Show();
        ScopedScriptedHost host;

        // Cancel leaves everything.
        w.Select({1});
        // Answers the confirmation box; like the dialog scripts, it must be queued before the
        // command asks.
        host->answers.push_back(ModalHost::Button::Cancel);
        w.form.DeleteLinks();
        QCOMPARE(w.Rows(), 6);
        QVERIFY(!w.form.document.modified);

        w.Select({1, 3, 4});
        host->answers.push_back(ModalHost::Button::Ok);
        w.form.DeleteLinks();
        QCOMPARE(host->boxes.back().text, QStringLiteral("Delete 3 links?"));
        QCOMPARE(host->boxes.back().caption, QStringLiteral("Delete"));
        QCOMPARE(host->boxes.back().buttons, ModalHost::Buttons::OkCancel);
        QCOMPARE(w.Count(), 3);
        QCOMPARE(w.Rows(), 3);
        // Deleting only switches the records off. All six stay in the database, which lets an undo
        // bring them back in place.
        QCOMPARE(w.form.db().links.size(), size_t(6));
        QVERIFY(!w.form.db().links[1]->active && !w.form.db().links[3]->active &&
                !w.form.db().links[4]->active);
        // Rows 1, 3 and 4 are gone, leaving links 0, 2 and 5. The selection goes to the place of
        // the first deleted row, so row 1 is now link 2.
        QCOMPARE(w.SelectedRows(), std::vector<int>{1});
        QVERIFY(w.form.document.modified);

        // A second Delete leaves only itself to undo.
        w.Select({0});
        host->answers.push_back(ModalHost::Button::Ok);
        w.form.DeleteLinks();
        QCOMPARE(w.Count(), 2);
        // The new delete replaced the remembered links 1, 3 and 4, so the undo can't reach them
        // any more.
        QCOMPARE(w.form.db().deletedLinks, std::vector<Link*>{w.form.db().links[0].get()});

        // Cleared so that the flag found after the undo must have been set by the undo itself.
        w.form.document.SetModified(false);
        w.form.UndoDelete();
        QCOMPARE(w.Count(), 3);
        QCOMPARE(w.Rows(), 3);
        QCOMPARE(w.Row(0), w.form.db().links[0].get());
        // Link 1 was deleted in the earlier batch and stays deleted.
        QVERIFY(!w.form.db().links[1]->active);
        QVERIFY(w.form.document.modified);
        QVERIFY(w.form.db().deletedLinks.empty());

        // The list of deleted links is empty now, so this call only shows a message and the count
        // stays at three.
        w.form.UndoDelete();
        QCOMPARE(host->boxes.back().text, QStringLiteral("Nothing to Undo!"));
        QCOMPARE(host->boxes.back().caption, QStringLiteral("Undo Delete"));
        QCOMPARE(w.Count(), 3);
        QVERIFY(host->unexpected.isEmpty());
    }

    // The rows 0, 2 and 5 return at the start, in the middle and at the end. Adding them after the
    // remaining 1, 3 and 4 would break the order the loop checks.
    void undoBringsBackScatteredRowsInLinkOrder()
    {
        Window w;
        for (int i = 0; i < 6; ++i)
            w.AddLink("link " + std::to_string(i), "http://" + std::to_string(i) + "/");
        w.Show();
        ScopedScriptedHost host;
        w.Select({0, 2, 5});
        host->answers.push_back(ModalHost::Button::Ok);
        w.form.DeleteLinks();
        QCOMPARE(w.Rows(), 3);
        w.form.UndoDelete();
        QCOMPARE(w.Rows(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(w.Row(i), w.form.db().links[static_cast<size_t>(i)].get());
    }

    // The first deleted row was 2, but only rows 0 and 1 remain, so the selection falls back to 1.
    // The current row has to follow, as the keyboard goes on from there.
    void deletingTheLastRowSelectsTheNewLastRow()
    {
        Window w;
        for (int i = 0; i < 4; ++i)
            w.AddLink("link " + std::to_string(i), "http://" + std::to_string(i) + "/");
        w.Show();
        ScopedScriptedHost host;
        w.Select({2, 3});
        host->answers.push_back(ModalHost::Button::Ok);
        w.form.DeleteLinks();
        QCOMPARE(w.Rows(), 2);
        QCOMPARE(w.SelectedRows(), std::vector<int>{1});
        QCOMPARE(w.form.linkList->currentIndex().row(), 1);
    }

    void visitCountsAndOpens_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("isLocalFile");
        QTest::addColumn<bool>("desktopOpens");
        QTest::addColumn<QString>("handed"); // encoded; empty: nothing is handed over
        QTest::addColumn<QString>("box");    // the start of the message shown; empty: none
        const QString noProgram = QStringLiteral("No program on this desktop could open");
        QTest::newRow("web address") << "http://site.example/page?q=1" << false << true
                                     << "http://site.example/page?q=1" << QString();
        QTest::newRow("mail address")
            << "mailto:me@example.org" << false << true << "mailto:me@example.org" << QString();
        // The full address depends on the work folder, so the handed column stays empty and the
        // test builds the expected URL itself.
        QTest::newRow("existing local file") << "page.html" << true << true << "" << QString();
        QTest::newRow("a space in the path") << "http://site.example/my page.html" << false << true
                                             << "http://site.example/my%20page.html" << QString();
        // The characters not allowed in a URL are encoded, while the marks that give the query its
        // form, such as the question mark and the ampersand, stay as they are.
        QTest::newRow("| { } and ^ in the query")
            << "http://site.example/q?a=1|2&b={x}^y" << false << true
            << "http://site.example/q?a=1%7C2&b=%7Bx%7D%5Ey" << QString();
        // The two characters after the percent sign aren't hex digits, so it is no escape and
        // becomes %25 itself.
        QTest::newRow("a stray %") << "http://site.example/100%_sure" << false << true
                                   << "http://site.example/100%25_sure" << QString();
        QTest::newRow("blanks around the address") << "  http://site.example/x \t" << false << true
                                                   << "http://site.example/x" << QString();
        // The address is still handed over; the message follows because the desktop reports that
        // it failed.
        QTest::newRow("the desktop has no program for it")
            << "http://site.example/page" << false << false << "http://site.example/page"
            << noProgram;
        QTest::newRow("text that names nothing")
            << "not a link" << false << true << "" << QStringLiteral("Cannot open \"not a link\"");
    }
    void visitCountsAndOpens()
    {
        QFETCH(QString, url);
        QFETCH(bool, isLocalFile);
        QFETCH(bool, desktopOpens);
        QFETCH(QString, handed);
        QFETCH(QString, box);
        Window w;
        // The file must exist before the visit, as the row is about a name that matches an
        // existing file.
        if (isLocalFile)
            TestSupport::WriteAll(w.work.QPath(url), "<html></html>");
        Link& link = w.AddLink("site", url.toStdString(), 41);
        w.AddLink("other", "http://other/");
        w.Show();
        ScopedScriptedHost host;
        // What the host reports for an attempt to open an address; false plays a desktop without a
        // fitting program.
        host->openUrlResult = desktopOpens;

        // A visit needs exactly one selected link. With two selected nothing is counted, so the
        // count is still 41.
        w.Select({0, 1});
        w.form.VisitLink();
        QCOMPARE(link.visits, 41);
        QVERIFY(host->openedUrls.empty());

        w.Select({0});
        w.form.VisitLink();
        // The visit is counted first, whatever opens.
        QCOMPARE(link.visits, 42);
        QCOMPARE(link.lastAccessed, Clock::Today());
        // A visit changes the access date but not the modification date.
        QCOMPARE(link.dateModified, std::string("1/1/2020"));
        QVERIFY(w.form.document.modified);
        const int visitsColumn = 2;
        // The list has to show the new count as well, not just the record.
        QCOMPARE(w.form.listModel->index(0, visitsColumn).data().toString(), QStringLiteral("42"));
        if (isLocalFile) {
            QCOMPARE(host->openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(w.work.QPath(url))});
        } else if (handed.isEmpty()) {
            QVERIFY(host->openedUrls.empty());
        } else {
            QCOMPARE(host->openedUrls.size(), size_t(1));
            // The encoded form is compared, because the readable form of a URL can hide whether a
            // character was escaped.
            QCOMPARE(QString::fromLatin1(host->openedUrls.front().toEncoded()), handed);
        }
        if (box.isEmpty()) {
            QVERIFY(host->boxes.empty());
        } else {
            QCOMPARE(host->boxes.size(), size_t(1));
            // Only the start of the message is fixed by the data; a failure prints the whole text.
            QVERIFY2(host->boxes[0].text.startsWith(box), qPrintable(host->boxes[0].text));
            QCOMPARE(host->boxes[0].caption, QStringLiteral("Error"));
        }
    }

    // The keys are sent to the list itself, so its own key handling is tested and not the menu
    // shortcuts alone.
    void keysInTheListRunTheirCommands()
    {
        Window w;
        w.AddLink("first", "http://1/");
        w.AddLink("second", "http://2/");
        w.Show();
        ScopedScriptedHost host;
        w.Select({0});
        host->dialogScripts.push_back(ClickCancel());
        QTest::keyClick(w.form.linkList, Qt::Key_F5);
        QCOMPARE(host->dialogsShown, std::vector<QString>{"linkDialog"});

        // Return on the main keys, here with Shift, and Enter on the keypad are two different keys
        // in Qt; both have to visit the link.
        QTest::keyClick(w.form.linkList, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(w.form.db().links[0]->visits, 1);
        QTest::keyClick(w.form.linkList, Qt::Key_Enter);
        QCOMPARE(w.form.db().links[0]->visits, 2);

        // Cancelled, so that both links are still there for the arrow key below.
        host->answers.push_back(ModalHost::Button::Cancel);
        QTest::keyClick(w.form.linkList, Qt::Key_Delete, Qt::ControlModifier);
        // A single link is named by its description; for several the question gives their number
        // instead.
        QCOMPARE(host->BoxTexts(), QStringList{"Delete the link \"first\"?"});

        // Other keys keep the list's own handling.
        QTest::keyClick(w.form.linkList, Qt::Key_Down);
        QCOMPARE(w.form.linkList->currentIndex().row(), 1);
        QVERIFY(host->unexpected.isEmpty());
    }

    // Uses the buttons, menu entries and list popup entries, and tells by the dialogs, boxes and
    // counts that each one reaches its command.
    void toolbarMenusAndPopupReachTheCommands()
    {
        Window w;
        w.AddLink("first", "http://1/");
        w.Show();
        w.Select({0});
        ScopedScriptedHost host;
        // One cancel for each of the five triggers below, two for adding and three for editing, so
        // the database stays as it is.
        for (int i = 0; i < 5; ++i)
            host->dialogScripts.push_back(ClickCancel());
        w.form.addButton->click();
        w.form.addAction->trigger();
        w.form.editButton->click();
        w.form.editAction->trigger();
        w.form.listEditAction->trigger();
        QCOMPARE(host->dialogsShown.size(), size_t(5));
        // The three cancelled deletes keep the link and leave nothing to undo, which the undo
        // entry then reports.
        for (int i = 0; i < 3; ++i)
            host->answers.push_back(ModalHost::Button::Cancel);
        w.form.deleteButton->click();
        w.form.deleteAction->trigger();
        w.form.listDeleteAction->trigger();
        QCOMPARE(host->BoxTexts(),
                 (QStringList{"Delete the link \"first\"?", "Delete the link \"first\"?",
                              "Delete the link \"first\"?"}));
        w.form.undoDeleteAction->trigger();
        QCOMPARE(host->BoxTexts().back(), QStringLiteral("Nothing to Undo!"));
        w.form.listVisitAction->trigger();
        // Sends the list's signal directly, without mouse events. Together with the popup entry
        // before it, this makes the two visits checked below.
        Q_EMIT w.form.linkList->doubleClicked(w.form.listModel->index(0, 0));
        QCOMPARE(w.form.db().links[0]->visits, 2);
    }
};

QTEST_MAIN(TestLinkEditing)
#include "tst_linkediting.moc"
