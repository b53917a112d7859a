/*
 * Drives a real main window through merges of its link database with another copy: a file replaced
 * on disk, one picked by hand, a sync tool's conflict copy, and a server's copy. A test builds
 * database text with Database(), opens it in a Session, queues the answers for the boxes and
 * dialogs to come, and then causes the change. The queue must be filled first, because the window
 * asks while the test is inside an action or the event loop. Afterwards the test compares the
 * document, the boxes that were shown and the bytes on disk.
 */
#include "common/ApacheServer.h"
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/document/LinkEdit.h"
#include "core/platform/Paths.h"
#include "core/storage/BaseStore.h"
#include "gui/dialogs/MergeConflictsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using Button = ModalHost::Button;

namespace {

const QString kChanged = QStringLiteral("Database changed on disk");
// Tests answer this box by position in this list, so 0 stands for Merge. Reordering the choices
// changes what those queued answers mean.
const QStringList kChangedChoices{QStringLiteral("Merge"), QStringLiteral("Reload (lose mine)"),
                                  QStringLiteral("Keep mine")};

// Filled by position in brace lists. Both members are strings, so swapping them would still
// compile and put URLs where descriptions belong.
struct Row
{
    std::string description;
    std::string url;
};

// A database of links in category "news", which has a tab of its own.
std::string Database(const std::vector<Row>& links)
{
    // The second line is the number of links and has to agree with the records that follow. One
    // link gives 2 + 9 + 7 = 18 lines in all.
    std::vector<std::string> lines{"ZENDREL DATABASE 5.0.0", std::to_string(links.size())};
    for (const Row& link : links) {
        // Nine lines for each link, of which only the description and the URL vary. Two databases
        // built here can therefore disagree about a link with the same URL in its description
        // alone, which keeps the expected conflicts down to one row.
        for (const std::string& line :
             {link.description, link.url, std::string("0"), std::string("news"), std::string(),
              std::string("0"), std::string("1/2/03"), std::string(), std::string("0")})
            lines.push_back(line);
    }
    for (const char* line : {"1", "news", "News", "2", "1", "0", "0"})
        lines.emplace_back(line);
    return TestSupport::CrLf(lines);
}

std::vector<Row> Numbered(int count)
{
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({"Link " + std::to_string(i), "http://" + std::to_string(i) + ".example/"});
    return rows;
}

// Written beside it and renamed over it, as sync tools replace a file.
void ReplaceFromOutside(const QString& path, const std::string& bytes)
{
    const QString incoming = path + QStringLiteral(".incoming");
    TestSupport::WriteAll(incoming, bytes);
    // On POSIX systems a rename within one folder replaces the target in a single step, so the
    // window can't read a half-written database. std::rename is used because QFile::rename refuses
    // to overwrite an existing file. A nonzero result means failure and ends the test program.
    if (std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()))
        qFatal("cannot rename over %s", qPrintable(path));
}

std::vector<std::string> Urls(const Document& doc)
{
    std::vector<std::string> urls;
    for (const auto& link : doc.db().links) {
        if (link->active)
            urls.emplace_back(link->url);
    }
    std::sort(urls.begin(), urls.end());
    return urls;
}

// The document keeps ownership of the link. The result is null when no active link has exactly
// this URL, and the helpers below pass it on unchecked, so they need a URL that is present.
Link* Find(Document& doc, const std::string& url)
{
    for (const auto& link : doc.db().links) {
        if (link->active && std::string(link->url) == url)
            return link.get();
    }
    return nullptr;
}

// Matches a whole line by including the line breaks on both sides, so "One" isn't found inside
// "Window One". The very first line of a file has no break before it and can't be matched.
bool FileHolds(const QString& path, const std::string& line)
{
    return TestSupport::ReadAll(path).find("\r\n" + line + "\r\n") != std::string::npos;
}

// Answers the conflicts dialog: "mine", "theirs", "all mine", "all theirs" or "cancel"; the
// rows it showed go to `shown` (link, field, mine, theirs, and which is ticked).
ScriptedModalHost::DialogScript AnswerConflicts(const QString& how, QStringList* shown = nullptr)
{
    // The script runs after this function has returned, so it holds copies of `how` and of the
    // pointer. The list behind `shown` stays the caller's and must outlive the dialog.
    return [=](QDialog& dialog) {
        auto& table = Child<QTableWidget>(dialog, "conflictTable");
        // The rows are read before anything is clicked or ticked, so they record the choice the
        // dialog opened with.
        if (shown) {
            for (int row = 0; row < table.rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < table.columnCount(); ++column)
                    cells << table.item(row, column)->text();
                // Only the Theirs cell is looked at; whenever it isn't ticked the row is reported
                // as "mine ticked".
                cells << (table.item(row, MergeConflictsDialog::TheirsColumn)->checkState() ==
                                  Qt::Checked
                              ? QStringLiteral("theirs ticked")
                              : QStringLiteral("mine ticked"));
                shown->append(cells.join(QLatin1Char('|')));
            }
        }
        if (how == QLatin1String("cancel")) {
            Child<QPushButton>(dialog, "cancelButton").click();
            return dialog.result();
        }
        // The two "all" buttons only set the ticks, just as the loop does row by row; the OK
        // button below is still needed to accept them. Any other word than those handled here or
        // above falls through to ticking the Mine column.
        if (how == QLatin1String("all mine"))
            Child<QPushButton>(dialog, "allMineButton").click();
        else if (how == QLatin1String("all theirs"))
            Child<QPushButton>(dialog, "allTheirsButton").click();
        else
            for (int row = 0; row < table.rowCount(); ++row)
                table
                    .item(row, how == QLatin1String("theirs") ? MergeConflictsDialog::TheirsColumn
                                                              : MergeConflictsDialog::MineColumn)
                    ->setCheckState(Qt::Checked);
        // click() runs the connected slots before it returns, so the dialog's result is already
        // set when it is read on the next line.
        Child<QPushButton>(dialog, "okButton").click();
        return dialog.result();
    };
}

// A started main window on links.zdd in a fresh folder, on the "news" tab.
struct Session
{
    // The order of these members matters. `db` takes its path from `work`, and `form` is built
    // after `host` and destroyed before it, so the scripted host is there for the window's whole
    // life.
    TestSupport::WorkFolder work;
    ScopedScriptedHost host;
    MainWindow form;
    QString db = work.QPath("links.zdd");

    // With `open` false the database is written but the window isn't started, so that a test can
    // put more files in the folder before calling Start().
    explicit Session(const std::vector<Row>& links, bool open = true)
    {
        TestSupport::WriteAll(db, Database(links));
        if (open)
            Start();
    }
    void Start()
    {
        if (!form.Startup())
            qFatal("start-up failed");
        // The tab is looked up by its category name, so the tests don't depend on where it stands
        // in the strip.
        const int news = form.FindTab("news");
        form.tabStrip->SetTabIndex(news);
        form.TabStripChange();
    }
    // The link goes into "news", the category of the tab that Start() selects, so it belongs in
    // the visible list. Nothing is saved here.
    void AddLink(const char* description, const char* url)
    {
        form.LinkRipper().Append(
            std::make_unique<Link>(description, url, 0, "news", "", 0, "", ""));
    }
    // Changes the description alone, as only that flag is set on the edit. The URL stays the same,
    // which lets the tests find the link again and set its new description against the other
    // side's. The change isn't saved.
    void Describe(const std::string& url, const char* description)
    {
        LinkEdit edit;
        edit.description = QString::fromUtf8(description);
        edit.setDescription = true;
        form.document.ApplyLinkEdit({Find(form.document, url)}, edit);
    }
    void Select(const std::string& url) { form.SelectLinkRows({Find(form.document, url)}); }
    // Keeps the window's order, unlike Urls(), which sorts.
    std::vector<std::string> SelectedUrls() const
    {
        std::vector<std::string> urls;
        for (const Link* link : form.SelectedLinks())
            urls.emplace_back(link->url);
        return urls;
    }
    // Reads the rows in the order of the list model, so a comparison checks the sort as well as
    // the content.
    std::vector<std::string> RowDescriptions() const
    {
        std::vector<std::string> shown;
        for (const Link* link : form.listModel->Rows())
            shown.emplace_back(link->description);
        return shown;
    }
    // Lets the watcher see what happened on disk and its pause pass.
    void Settle() { QTest::qWait(800); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// its namesake, which then runs once for each row with a new Session. Only the data folder is
// shared between them.
class TestWindowMerge : public QObject
{
    Q_OBJECT

    // The trash that merged conflict copies go to: the test's own.
    QTemporaryDir dataHome;

private Q_SLOTS:
    // Qt Test calls this before the other slots, so the variable is set before a window exists.
    // The desktop trash lies in the Trash folder under XDG_DATA_HOME, which is where
    // conflictCopyAtStart looks for the merged copy.
    void initTestCase()
    {
        QVERIFY(dataHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    }

    // Both sides' links in the list; the tab, the selection and the sort stay; the save writes
    // the merge, without asking about the file it merged.
    void outsideChangeMergedIntoUnsavedWork()
    {
        Session s({{"One", "http://one.example/"}, {"Two", "http://two.example/"}});
        s.form.LinkListColumnClick(0);
        s.form.LinkListColumnClick(0); // descending
        // The sort is read back after the clicks instead of being assumed, since the test is only
        // about the merge leaving it alone.
        const std::string sortColumn = s.form.settings.sortColumn;
        const int descending = s.form.settings.sortDescending;
        s.AddLink("Mine", "http://mine.example/");
        s.Select("http://two.example/");
        // Queued before the file changes, because the box comes up from within the event loop that
        // the wait below runs.
        s.host->choiceAnswers.push_back(0);
        ReplaceFromOutside(s.db, Database({{"One", "http://one.example/"},
                                           {"Two", "http://two.example/"},
                                           {"Theirs", "http://theirs.example/"}}));
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(1), 5000);
        QCOMPARE(s.host->boxes[0].caption, kChanged);
        QCOMPARE(s.host->boxes[0].choices, kChangedChoices);

        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://mine.example/", "http://one.example/",
                                           "http://theirs.example/", "http://two.example/"}));
        QCOMPARE(s.form.currentTab, std::string("news"));
        QCOMPARE(s.form.tabStrip->TabIndex(), s.form.FindTab("news"));
        QCOMPARE(s.SelectedUrls(), std::vector<std::string>{"http://two.example/"});
        QCOMPARE(s.form.settings.sortColumn, sortColumn);
        QCOMPARE(s.form.settings.sortDescending, descending);
        // Descending by description: "Two" precedes "Theirs" because w sorts after h, then come
        // "One" and "Mine". The link that was merged in is sorted into place, not appended.
        QCOMPARE(s.RowDescriptions(), (std::vector<std::string>{"Two", "Theirs", "One", "Mine"}));
        QVERIFY(s.form.document.modified);
        QVERIFY(s.form.statusBar()->currentMessage().contains(QStringLiteral("1 link added")));

        QVERIFY(s.form.SaveClick());
        // Still the one box from the merge, so saving raised no question about the file on disk
        // having changed.
        QCOMPARE(s.host->boxes.size(), size_t(1));
        for (const char* url : {"http://mine.example/", "http://theirs.example/"})
            QVERIFY2(FileHolds(s.db, url), url);
        QVERIFY(!s.form.document.modified);
        // The save itself changes the watched file. Waiting here shows that the window doesn't
        // take its own write for a change from outside.
        s.Settle();
        QCOMPARE(s.host->boxes.size(), size_t(1));
    }

    // The words in "how" must be ones that AnswerConflicts knows; "saved" is the description
    // expected in the file afterwards.
    void conflictAnsweredInTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("saved"); // empty: nothing merged
        QTest::newRow("tick mine") << "mine"
                                   << "Mine's one";
        QTest::newRow("tick theirs") << "theirs"
                                     << "Their one";
        QTest::newRow("all mine") << "all mine"
                                  << "Mine's one";
        QTest::newRow("all theirs") << "all theirs"
                                    << "Their one";
        QTest::newRow("cancel") << "cancel"
                                << "";
    }
    // The file was opened with the description "One". The window changes it to "Mine's one" and
    // the outside file to "Their one", so both sides changed the same field and a choice is
    // needed. The link "New" exists on one side only and comes in without a question.
    void conflictAnsweredInTheDialog()
    {
        QFETCH(QString, how);
        QFETCH(QString, saved);
        Session s(std::vector<Row>{{"One", "http://one.example/"}});
        s.Describe("http://one.example/", "Mine's one");
        QStringList shown;
        s.host->choiceAnswers.push_back(0);
        QString saidMeanwhile;
        // Wraps the answering script to catch the status line while the dialog is still up, since
        // a later message may replace it. The locals are captured by reference and must stay in
        // scope until the dialog has run.
        s.host->dialogScripts.push_back(
            [&, answer = AnswerConflicts(how, &shown)](QDialog& dialog) {
                saidMeanwhile = s.form.statusBar()->currentMessage();
                return answer(dialog);
            });
        const std::string theirs =
            Database({{"Their one", "http://one.example/"}, {"New", "http://new.example/"}});
        ReplaceFromOutside(s.db, theirs);
        QTRY_COMPARE_WITH_TIMEOUT(s.host->dialogsShown.size(), size_t(1), 5000);
        QCOMPARE(saidMeanwhile, QStringLiteral("The merge waits for a choice on 1 conflict."));
        QCOMPARE(s.host->dialogsShown[0], QStringLiteral("mergeConflictsDialog"));
        // The link by its description and URL; the field; both values; mine ticked first.
        QCOMPARE(shown, QStringList{QStringLiteral("Mine's one \u2014 http://one.example/|"
                                                   "Description|Mine's one|Their one|mine "
                                                   "ticked")});
        QVERIFY(s.form.document.modified);
        if (saved.isEmpty()) {
            // Nothing merged, and that file is not asked about again.
            QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://one.example/"});
            QCOMPARE(std::string(Find(s.form.document, "http://one.example/")->description),
                     std::string("Mine's one"));
            s.host->dialogScripts.clear();
            s.Settle();
            QCOMPARE(s.host->boxes.size(), size_t(1));
            // Calling the merge off leaves the outside file byte for byte as it was; the window
            // hasn't written its own version over it.
            QCOMPARE(TestSupport::ReadAll(s.db), theirs);
            s.form.document.SetModified(false);
            return;
        }
        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://new.example/", "http://one.example/"}));
        QVERIFY(s.form.SaveClick());
        // Either "Mine's one" or "Their one", depending on the row. The check for the new link
        // that follows holds for both, because the choice concerns only the conflicting field.
        QVERIFY(FileHolds(s.db, saved.toStdString()));
        QVERIFY(FileHolds(s.db, "http://new.example/"));
    }

    // Keep mine and Reload are tested with the box's other cases (tst_diskchanges); here Keep
    // mine after a merge was called off leaves the merge undone on the next change too.
    void mergeWith_data()
    {
        QTest::addColumn<bool>("baseKnown");
        QTest::addColumn<std::vector<std::string>>("expected");
        // Mine holds one and two; the other file one and three; its base (when known) one and
        // two. Three-way, the other side deleted two; as a union nothing is deleted.
        QTest::newRow("a file never seen: a union")
            << false
            << std::vector<std::string>{"http://one.example/", "http://three.example/",
                                        "http://two.example/"};
        QTest::newRow("its base known: three-way")
            << true << std::vector<std::string>{"http://one.example/", "http://three.example/"};
    }
    void mergeWith()
    {
        QFETCH(bool, baseKnown);
        QFETCH(std::vector<std::string>, expected);
        Session s({{"One", "http://one.example/"}, {"Two", "http://two.example/"}});
        const QString other = s.work.QPath("other.zdd");
        // Stores a base for the other file's path without that text ever being in the file. Set
        // against this base, the missing "Two" counts as deleted there, and as the window left
        // "Two" untouched the merge drops it. Without a base, a link that is missing on one side
        // is simply kept.
        if (baseKnown)
            QVERIFY(BaseStore::RememberRead(
                Paths::FromQt(other),
                Database({{"One", "http://one.example/"}, {"Two", "http://two.example/"}})));
        TestSupport::WriteAll(
            other, Database({{"One", "http://one.example/"}, {"Three", "http://three.example/"}}));
        const std::string mineOnDisk = TestSupport::ReadAll(s.db);
        s.host->openAnswers.push_back({other});
        // The action does the whole merge before trigger() returns, so the checks below need no
        // waiting.
        s.form.mergeWithAction->trigger();
        QCOMPARE(s.host->openDialogs.size(), size_t(1));
        QCOMPARE(s.host->openDialogs[0].filter, QStringLiteral("Zendrel Database (*.zdd)|*.zdd"));
        QCOMPARE(Urls(s.form.document), expected);
        QVERIFY(s.form.document.modified);
        QCOMPARE(s.form.currentTab, std::string("news"));
        // Saved without a question: the open file did not change.
        QVERIFY(s.form.SaveClick());
        QVERIFY(s.host->boxes.empty());
        // Guards against a save that does nothing: the bytes must differ from those taken before
        // the merge.
        QVERIFY(TestSupport::ReadAll(s.db) != mineOnDisk);
        QVERIFY(FileHolds(s.db, "http://three.example/"));
    }

    // A copy left by a sync tool is offered at start; merged, it goes to the trash; Not now is
    // not asked again in this run, however often the folder changes.
    void conflictCopyAtStart_data()
    {
        QTest::addColumn<int>("answer");     // 0 Merge, 1 Not now
        QTest::addColumn<bool>("whileOpen"); // the copy comes after the start
        QTest::newRow("Merge") << 0 << false;
        QTest::newRow("Not now") << 1 << false;
        QTest::newRow("a copy that comes later, Merge") << 0 << true;
    }
    void conflictCopyAtStart()
    {
        QFETCH(int, answer);
        QFETCH(bool, whileOpen);
        Session s({{"One", "http://one.example/"}}, false);
        // The window first runs for a while with no copy in the folder. That no box appears shows
        // that the later one is caused by the copy.
        if (whileOpen) {
            s.Start();
            s.Settle();
            QVERIFY(s.host->boxes.empty());
        }
        const QString name = QStringLiteral("links.sync-conflict-20261221-101010-ABC1234.zdd");
        const QString copy = s.work.QPath(name);
        const std::string copyBytes =
            Database({{"One", "http://one.example/"}, {"Laptop", "http://laptop.example/"}});
        TestSupport::WriteAll(copy, copyBytes);
        const QString trashed = dataHome.filePath(QStringLiteral("Trash/files/") + name);
        // The trash folder outlives the single rows. A file left by an earlier row would break the
        // "Not now" check that nothing was trashed, and could make the next copy of the same name
        // land under another one.
        QDir(dataHome.filePath(QStringLiteral("Trash"))).removeRecursively();
        // Early enough in both cases: either the window hasn't started yet, or it has had no turn
        // of the event loop since the copy was written.
        s.host->choiceAnswers.push_back(answer);
        if (!whileOpen)
            s.Start();
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(1), 5000);
        QVERIFY2(s.host->boxes[0].text.startsWith(name), qPrintable(s.host->boxes[0].text));
        QCOMPARE(s.host->boxes[0].choices,
                 (QStringList{QStringLiteral("Merge"), QStringLiteral("Not now")}));
        if (answer == 0) {
            QCOMPARE(Urls(s.form.document),
                     (std::vector<std::string>{"http://laptop.example/", "http://one.example/"}));
            QVERIFY(s.form.document.modified);
            QVERIFY(!QFile::exists(copy));
            // The copy is moved with its content intact, so it can still be recovered after the
            // merge.
            QCOMPARE(TestSupport::ReadAll(trashed), copyBytes);
            QVERIFY(s.form.SaveClick());
            QVERIFY(FileHolds(s.db, "http://laptop.example/"));
        } else {
            QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://one.example/"});
            QVERIFY(QFile::exists(copy));
            QVERIFY(!QFile::exists(trashed));
        }
        // Another file in the folder: asked again only about what was not answered.
        TestSupport::WriteAll(s.work.QPath("notes.txt"), "x");
        // Gives the window time to notice the new file. The count of boxes must stay at one
        // whether the copy was merged or put off.
        s.Settle();
        QCOMPARE(s.host->boxes.size(), size_t(1));
        s.form.document.SetModified(false);
    }

    // A merge that would delete most links asks first; No is the default and merges nothing.
    void mergeThatDeletesTooMuchAsksFirst_data()
    {
        QTest::addColumn<int>("answer"); // 0 Merge Anyway, 1 Do Not Merge
        QTest::newRow("Do Not Merge") << 1;
        QTest::newRow("Merge Anyway") << 0;
    }
    // The window holds 30 links from the file plus one unsaved, 31 in all. The outside file keeps
    // the first 5, so a merge would delete 25. Merging anyway leaves those 5 and "Mine", which
    // makes 6; declining leaves all 31.
    void mergeThatDeletesTooMuchAsksFirst()
    {
        QFETCH(int, answer);
        const std::vector<Row> all = Numbered(30);
        Session s(all);
        s.AddLink("Mine", "http://mine.example/");
        s.host->choiceAnswers.push_back(0);
        // Answers are used in the order they were queued: the first picks Merge in the box about
        // the changed file, the second replies to the warning about deletions.
        s.host->choiceAnswers.push_back(answer);
        ReplaceFromOutside(s.db, Database(std::vector<Row>(all.begin(), all.begin() + 5)));
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(2), 5000);
        QCOMPARE(s.host->boxes[1].text,
                 QStringLiteral("This merge would delete 25 of the 31 links of this database. "
                                "Merge anyway?"));
        QCOMPARE(s.host->boxes[1].choices.back(), QStringLiteral("Do Not Merge"));
        QCOMPARE(Urls(s.form.document).size(), size_t(answer == 0 ? 6 : 31));
        QVERIFY(s.form.document.modified);
        // Neither answer may lead to a third box, even after the watcher's pause has passed.
        s.Settle();
        QCOMPARE(s.host->boxes.size(), size_t(2));
        s.form.document.SetModified(false);
    }

    // File > Sync with Server against Apache: a field changed here and on the server, settled
    // in the dialog; both files hold the choice, the status line the summary.
    void syncWithServerSettlesAConflictInTheDialog()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        ApacheServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        Session s(std::vector<Row>{{"One", "http://one.example/"}});
        const QString url = server.Url(QStringLiteral("links.zdd"));
        // Used for both syncs, and types the password each time because the box for keeping it is
        // unticked. It refers to `url` and `server` by reference, so both must outlive the
        // dialogs.
        auto fill = [&](QDialog& dialog) {
            Child<QLineEdit>(dialog, "urlEdit").setText(url);
            Child<QLineEdit>(dialog, "userEdit").setText(server.user);
            Child<QLineEdit>(dialog, "passwordEdit").setText(server.password);
            Child<QCheckBox>(dialog, "keepPasswordBox").setChecked(false);
            Child<QPushButton>(dialog, "syncButton").click();
            return dialog.result();
        };
        s.host->dialogScripts.push_back(fill);
        s.form.syncServerAction->trigger();
        // The first sync puts the window's database on the server, which gives both sides a common
        // starting point for the conflict below. If a box did come up, its text becomes the
        // failure message.
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(u'|')));
        const QString remote = server.FilePath(QStringLiteral("links.zdd"));
        QVERIFY(FileHolds(remote, "http://one.example/"));

        // Another machine renames the link on the server and adds one; this window renames it
        // its own way.
        TestSupport::WriteAll(remote, Database({{"Server one", "http://one.example/"},
                                                {"Server new", "http://server.example/"}}));
        server.HandOver();
        s.Describe("http://one.example/", "Window one");
        s.Select("http://one.example/");
        QStringList shown;
        // Two dialogs follow one another in the second sync, the server form and then the
        // conflicts, so their scripts are queued in that order.
        s.host->dialogScripts.push_back(fill);
        s.host->dialogScripts.push_back(AnswerConflicts(QStringLiteral("theirs"), &shown));
        s.form.syncServerAction->trigger();
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(u'|')));
        // One row only: the link added on the server is no conflict, and the two renamings concern
        // a single field.
        QCOMPARE(shown.size(), qsizetype(1));
        QVERIFY2(shown[0].contains(QStringLiteral("|Description|Window one|Server one|")),
                 qPrintable(shown[0]));
        QCOMPARE(std::string(Find(s.form.document, "http://one.example/")->description),
                 std::string("Server one"));
        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://one.example/", "http://server.example/"}));
        // The renaming was never saved by the test, so an unmodified document here means that the
        // sync saved the merged result itself.
        QVERIFY(!s.form.document.modified);
        QCOMPARE(s.form.currentTab, std::string("news"));
        QCOMPARE(s.SelectedUrls(), std::vector<std::string>{"http://one.example/"});
        for (const QString& file : {s.db, remote}) {
            QVERIFY2(FileHolds(file, "Server one"), qPrintable(file));
            QVERIFY2(FileHolds(file, "http://server.example/"), qPrintable(file));
        }
        const QString said = s.form.statusBar()->currentMessage();
        // The added link is "Server new" and the changed one is "One", which took the server's
        // description. The conflict is counted although it was settled in the dialog.
        QVERIFY2(said.startsWith(QStringLiteral("1 link added, 1 changed, 0 deleted, 1 "
                                                "conflict.")),
                 qPrintable(said));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestWindowMerge)
#include "tst_windowmerge.moc"
