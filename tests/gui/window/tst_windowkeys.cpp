/*
 * Sends real key presses to a main window with three links and checks what each one does. The Keys
 * fixture builds the window, its focus and its selection, while a scripted host answers the
 * questions and records boxes, dialogs, opened URLs and the clipboard. State() folds all of that
 * into one line, so a table row can state the whole effect of a key, including what must stay
 * untouched. The later slots walk through longer sequences: search and undo, quitting, copying,
 * and an edit of several rows.
 */
#include "EditingFixture.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"

#include "core/platform/Paths.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <algorithm>

using EditingFixture::Window;

namespace {

// Three links on All Links, the second selected, the list focused, the window active so that its
// keys reach it; the help page exists.
struct Keys
{
    // The order matters: the links exist before the list is shown, and the window is shown and
    // active before the list takes the focus, since focusWidget() reports only a widget in the
    // active window.
    Keys()
    {
        w.AddLink("alpha", "http://a.example/");
        w.AddLink("beta", "http://b.example/");
        w.AddLink("gamma", "http://c.example/");
        w.Show(0);
        TestSupport::WriteAll(w.work.QPath("Help.html"), "<html></html>");
        w.form.show();
        QApplication::setActiveWindow(&w.form);
        w.Select({1});
        w.form.linkList->setFocus();
    }

    // What the window shows after a key, in one line a table row can name.
    QString State()
    {
        // One digit for each link in database order, deleted ones included. Deleting beta
        // therefore gives 101, not 11: the link stays in the database with its flag cleared.
        QStringList active;
        for (const auto& link : w.form.db().links)
            active << (link->active ? QStringLiteral("1") : QStringLiteral("0"));
        QStringList rows;
        for (int row : w.SelectedRows())
            rows << QString::number(row);
        QStringList urls;
        // The file name alone, because the help page lies in a temporary folder whose path differs
        // between runs.
        for (const QUrl& url : host->openedUrls)
            urls << url.fileName();
        const QWidget* focus = QApplication::focusWidget();
        // Each arg() call fills the lowest markers still left: the first takes %1 and %2, the
        // second %3, and the last its seven strings, %4 to %10. The counts go through
        // QString::number because that form of arg() takes strings only.
        return QStringLiteral("focus %1; search \"%2\"; rows %3; selected %4; active %5; boxes %6; "
                              "dialogs %7; saves %8; opened %9; clipboard \"%10\"")
            .arg(focus ? focus->objectName() : QString(), w.form.searchBox->text())
            .arg(w.Rows())
            .arg(rows.join(QLatin1Char(',')), active.join(QString()),
                 host->BoxTexts().join(QLatin1Char('|')),
                 QString::number(host->dialogsShown.size()),
                 QString::number(host->saveDialogs.size()), urls.join(QLatin1Char(',')),
                 host->clipboard);
    }

    Window w;
    // Declared after the window, so it is already there when the constructor body runs and is
    // destroyed before the window.
    ScopedScriptedHost host;
};

} // namespace

class TestWindowKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each key runs its command from wherever the focus is, and only there where it must.
    void keysRunTheirCommands_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("inSearchBox");
        QTest::addColumn<QString>("state");
        // The tail of the state line for keys that change at most the focus. Rows that use it
        // spell out only the focus and the search text.
        const QString untouched = QStringLiteral(
            "rows 3; selected 1; active 111; boxes ; dialogs 0; saves 0; opened ; clipboard \"\"");
        QTest::newRow("Ctrl+F focuses the quick search")
            << "Ctrl+F" << false << "focus searchBox; search \"\"; " + untouched;
        QTest::newRow("Ctrl+A selects every row")
            << "Ctrl+A" << false
            << "focus linkList; search \"\"; rows 3; selected 0,1,2; active 111; boxes ; "
               "dialogs 0; saves 0; opened ; clipboard \"\"";
        QTest::newRow("F2 edits")
            << "F2" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes ; dialogs 1; "
               "saves 0; opened ; clipboard \"\"";
        QTest::newRow("F5 still edits")
            << "F5" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes ; dialogs 1; "
               "saves 0; opened ; clipboard \"\"";
        QTest::newRow("F1 opens the help page")
            << "F1" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes ; dialogs 0; "
               "saves 0; opened Help.html; clipboard \"\"";
        QTest::newRow("Ctrl+Shift+S saves as")
            << "Ctrl+Shift+S" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes ; dialogs 0; "
               "saves 1; opened ; clipboard \"\"";
        // Two rows remain and row 1 is selected again, which is now gamma: the selection moves to
        // the link that took the deleted one's place.
        QTest::newRow("Delete in the list deletes")
            << "Del" << false
            << "focus linkList; search \"\"; rows 2; selected 1; active 101; boxes Delete the "
               "link \"beta\"?; dialogs 0; saves 0; opened ; clipboard \"\"";
        // The same key with the focus in the search box must delete no link and ask nothing.
        QTest::newRow("Delete in the search box is the box's")
            << "Del" << true << "focus searchBox; search \"\"; " + untouched;
        QTest::newRow("Ctrl+C in the list copies the URL")
            << "Ctrl+C" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes ; dialogs 0; "
               "saves 0; opened ; clipboard \"http://b.example/\"";
        QTest::newRow("Ctrl+Z with nothing deleted says so")
            << "Ctrl+Z" << false
            << "focus linkList; search \"\"; rows 3; selected 1; active 111; boxes Nothing to "
               "Undo!; dialogs 0; saves 0; opened ; clipboard \"\"";
    }
    // Runs once for each table row with a fresh Keys, so a deletion or a copied URL in one row
    // cannot show up in the next.
    void keysRunTheirCommands()
    {
        QFETCH(QString, keys);
        QFETCH(bool, inSearchBox);
        QFETCH(QString, state);
        Keys k;
        // The questions a key may ask: the delete question, the link dialog, the Save As dialog.
        k.host->answers.push_back(ModalHost::Button::Ok);
        // Cancelling keeps the link as it was, yet the dialog still counts in State(), which is
        // how F2 and F5 are seen to work.
        k.host->dialogScripts.push_back([](QDialog& dialog) {
            LinkDialogWidgets(dialog).cancel->click();
            return dialog.result();
        });
        k.host->saveAnswers.push_back(QString());
        // The casts give both branches the same type; two different widget pointers have no common
        // type for the conditional operator.
        QWidget* target = inSearchBox ? static_cast<QWidget*>(k.w.form.searchBox)
                                      : static_cast<QWidget*>(k.w.form.linkList);
        target->setFocus();
        QTest::keySequence(target, QKeySequence(keys));
        QCOMPARE(k.State(), state);
        // By the table, a key brings up at most one box or dialog, so some of the answers queued
        // above are left over. This comes after the comparison, which must see the host as the key
        // left it.
        k.host->ClearMisses();
    }

    // The walk a user makes: into the search, a word, Enter; Escape brings the tabs back; a
    // delete, then Ctrl+Z brings the link back.
    void searchAndUndoByKeys()
    {
        Keys k;
        // Remembered before the search, because the strip holds no tabs while results are shown.
        const int tabs = k.w.form.tabStrip->Count();
        QTest::keySequence(k.w.form.linkList, QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(QApplication::focusWidget(), k.w.form.searchBox);
        QTest::keyClicks(k.w.form.searchBox, QStringLiteral("gam"));
        QTest::keyClick(k.w.form.searchBox, Qt::Key_Return);
        // Of the three descriptions only "gamma" contains "gam".
        QCOMPARE(k.w.Rows(), 1);
        QCOMPARE(k.w.Row(0)->description, std::string("gamma"));
        QCOMPARE(k.w.form.tabStrip->Count(), 0);
        QTest::keyClick(k.w.form.searchBox, Qt::Key_Escape);
        QCOMPARE(k.w.form.searchBox->text(), QString());
        QCOMPARE(k.w.form.tabStrip->Count(), tabs);
        QCOMPARE(k.w.Rows(), 3);
        // Escape ends the search but leaves the focus in the box, so the list has to be focused
        // again before the Delete key below.
        QCOMPARE(QApplication::focusWidget(), k.w.form.searchBox);

        k.w.form.linkList->setFocus();
        k.w.Select({0, 2});
        k.host->answers.push_back(ModalHost::Button::Ok);
        QTest::keyClick(k.w.form.linkList, Qt::Key_Delete);
        QCOMPARE(k.host->BoxTexts(), QStringList{"Delete 2 links?"});
        QCOMPARE(k.w.Rows(), 1);
        QTest::keySequence(k.w.form.linkList, QKeySequence(QStringLiteral("Ctrl+Z")));
        // A single Ctrl+Z brings back both links, since they were deleted together.
        QCOMPARE(k.w.Rows(), 3);
        for (const auto& link : k.w.form.db().links)
            QVERIFY(link->active);
    }

    void ctrlQClosesAfterTheSaveQuestion()
    {
        Keys k;
        // Without a change to save there would be no question to answer.
        k.w.form.document.SetModified(true);
        // Cancel must keep the window open. The second round answers No, which closes it, so both
        // outcomes are tested on one window.
        k.host->answers.push_back(ModalHost::Button::Cancel);
        QTest::keySequence(k.w.form.linkList, QKeySequence(QStringLiteral("Ctrl+Q")));
        // Compared before the second Ctrl+Q, while the host has recorded only one question. The
        // box names the file without its folder.
        QCOMPARE(
            k.host->BoxTexts(),
            QStringList{QStringLiteral("Save changes to %1?")
                            .arg(QFileInfo(Paths::ToQt(k.w.form.document.dbPath)).fileName())});
        QVERIFY(k.w.form.isVisible());
        k.host->answers.push_back(ModalHost::Button::No);
        QTest::keySequence(k.w.form.linkList, QKeySequence(QStringLiteral("Ctrl+Q")));
        QVERIFY(!k.w.form.isVisible());
    }

    void listMenuCopiesWhatIsSelected()
    {
        Keys k;
        k.w.Select({0, 2});
        k.w.form.listCopyUrlAction->trigger();
        // URLs are joined by line breaks in list order, with none after the last. Copying both
        // puts each description on the line before its URL.
        QCOMPARE(k.host->clipboard, QStringLiteral("http://a.example/\nhttp://c.example/"));
        k.w.form.listCopyBothAction->trigger();
        QCOMPARE(k.host->clipboard,
                 QStringLiteral("alpha\nhttp://a.example/\ngamma\nhttp://c.example/"));
        k.w.form.listVisitAction->trigger(); // several rows: no visit
        QVERIFY(k.host->openedUrls.empty());
        k.w.Select({2});
        k.w.form.listVisitAction->trigger();
        QCOMPARE(k.host->openedUrls, std::vector<QUrl>{QUrl(QStringLiteral("http://c.example/"))});
    }

    // After an edit of several rows those rows are still the selection, wherever the edit
    // moved them in a sorted list.
    void multiRowEditKeepsTheRowsSelected()
    {
        Keys k;
        k.w.AddLink("delta", "http://d.example/");
        // The list was filled before delta was added, so it is shown again to give four rows.
        k.w.Show(0);
        k.w.form.LinkListColumnClick(2); // by # Visits
        QCOMPARE(k.w.Rows(), 4);
        k.w.Select({0, 2});
        // Kept as pointers, because the edit may move the rows and their numbers would then mean
        // other links.
        const std::vector<Link*> chosen = k.w.form.SelectedLinks();
        k.host->dialogScripts.push_back([](QDialog& dialog) {
            LinkDialogWidgets widgets(dialog);
            // One dialog serves both rows. Only the visits are changed, and both links must end up
            // with 7.
            widgets.visits->setText(QStringLiteral("7"));
            widgets.ok->click();
            return dialog.result();
        });
        k.w.form.EditLinks();
        QCOMPARE(chosen[0]->visits, 7);
        QCOMPARE(chosen[1]->visits, 7);
        std::vector<Link*> selected = k.w.form.SelectedLinks();
        // Both lists are sorted by address before comparing: the test asks which links are
        // selected, not in which order the list gives them.
        std::sort(selected.begin(), selected.end());
        std::vector<Link*> expected = chosen;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(selected, expected);
    }
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
