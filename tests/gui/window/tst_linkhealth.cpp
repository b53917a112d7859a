/*
 * Drives the link check and the duplicate search of a real main window, with a local HTTP server
 * answering and scripts standing in for the user. A test fills a window with links, queues button
 * answers and dialog scripts on a scripted host, and then starts the command. That call returns
 * only after its modal boxes and dialogs are over, so everything the user would do has to be
 * queued beforehand, in the order the dialogs open. What the scripts saw is kept in local
 * variables and compared afterwards, together with the selection, the document's modified flag and
 * the requests the server recorded. The server is shared by all tests, so several of them mark
 * their addresses with a query of their own.
 */
#include "EditingFixture.h"
#include "common/DialogChild.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScriptedModalHost.h"
#include "core/health/LinkChecker.h"
#include "gui/dialogs/DuplicatesDialog.h"
#include "gui/dialogs/LinkCheckProgressDialog.h"
#include "gui/dialogs/LinkCheckResultsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <set>

using EditingFixture::Window;

namespace {

// Lets the check run until the progress dialog closes by itself.
int WaitForTheCheck(QDialog& dialog)
{
    // The spy is set up before the result is read, so a finish in between is not missed. A check
    // that ended before this script ran has already left a nonzero result, and waiting for its
    // signal would only run into the 20 s limit. -1 is neither Accepted nor Rejected, so it marks
    // a timeout.
    QSignalSpy finished(&dialog, &QDialog::finished);
    if (dialog.result() == 0 && !finished.wait(20000))
        return -1;
    return dialog.result();
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data fills
// the table for the slot of the same name without that ending, which then runs once for each row.
class TestLinkHealth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. If listening fails here, Qt Test skips the test functions, so
    // they can rely on a running server.
    void initTestCase()
    {
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
    }
    // Runs before each test and each data row, so the recorded requests start empty. A request
    // still under way from an earlier test can arrive after this.
    void init() { server->requests.clear(); }

    void checksTheSelectedRowsAndSelectsWhatIsNotOk()
    {
        Window window;
        // The references are kept while more links are added, and their addresses are compared
        // with the selection at the end.
        Link& live = window.AddLink("Live", Url("/ok"));
        Link& gone = window.AddLink("Gone", Url("/missing"));
        Link& renamed = window.AddLink("Renamed", Url("/moved"), 0, "news");
        window.AddLink("Archive", "ftp://files.example/pub");
        window.AddLink("Not selected", Url("/missing?other"));
        window.Show();
        // Row 4 stays out of the selection. Its address would also be reported as missing, so a
        // check that went beyond the selection would show up in the results and in the server's
        // requests.
        window.Select({0, 1, 2, 3});
        QVERIFY(!window.form.document.modified);

        ScopedScriptedHost host;
        // The answer is the index of the button in the question box, counted from 0.
        host->choiceAnswers.push_back(0); // check
        host->dialogScripts.push_back(WaitForTheCheck);
        QStringList shown;
        // The second script gets the results dialog, because scripts are used in the order they
        // were queued. It reads the list before the click, which closes the dialog and sets the
        // result returned here.
        host->dialogScripts.push_back([&](QDialog& dialog) {
            const QTreeWidget& list = Child<QTreeWidget>(dialog, "resultList");
            for (int i = 0; i < list.topLevelItemCount(); ++i)
                shown << list.topLevelItem(i)->text(0) + " | " + list.topLevelItem(i)->text(2);
            Child<QPushButton>(dialog, "selectButton").click();
            return dialog.result();
        });
        window.form.checkLinksAction->trigger();

        QCOMPARE(host->dialogsShown,
                 (std::vector<QString>{"linkCheckProgressDialog", "linkCheckResultsDialog"}));
        // Four links were selected but two are listed: the live page and the ftp address are not
        // reported as problems.
        QCOMPARE(shown,
                 (QStringList{"Gone | 404 Not Found", "Renamed | moved to " + UrlText("/ok")}));
        QCOMPARE(window.form.SelectedLinks(), (std::vector<Link*>{&gone, &renamed}));
        // The current row moves to the first of the selected problems, "Gone" in row 1.
        QCOMPARE(window.form.linkList->currentIndex().row(), 1);
        // Only the selected rows were asked, and nothing changed.
        for (const auto& request : server->requests)
            QVERIFY(!request.target.contains("other"));
        QCOMPARE(live.url, Url("/ok"));
        QVERIFY(!window.form.document.modified);
        QVERIFY(!window.form.saveButton->isEnabled());
    }

    void withoutSelectionEveryShownRowIsChecked()
    {
        Window window;
        window.AddLink("Default page", Url("/missing?default"));
        window.AddLink("News page", Url("/missing?news"), 0, "news");
        window.AddLink("Other news", Url("/ok?news"), 0, "news");
        // Two of the three links are in this tab. The link on the default page is dead too, so
        // including it would change both the total and the dead count below.
        window.Show(2); // the "news" tab
        QCOMPARE(window.Rows(), 2);

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(0); // check
        host->dialogScripts.push_back(WaitForTheCheck);
        QString summary;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            summary = Child<QLabel>(dialog, "summaryLabel").text();
            return int(QDialog::Rejected);
        });
        window.form.CheckLinks();
        QCOMPARE(summary, QStringLiteral("Checked 2 of 2 links: 1 dead, 0 moved."));
        QCOMPARE(int(server->requests.size()), 2);
        // Closing the results without the select button leaves the selection empty.
        QVERIFY(window.form.SelectedLinks().empty());
    }

    void cancelStopsTheCheckAtOnce()
    {
        Window window;
        // The server holds these requests without an answer, so the check cannot finish by itself
        // and the cancel always comes in the middle.
        for (int i = 0; i < 6; ++i)
            window.AddLink("Slow " + std::to_string(i),
                           Url("/silent?cancelled=" + std::to_string(i)));
        window.Show();

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(0); // check
        // Two requests are open at the server while the other four links still wait. The script
        // cancels only then, so the test covers both open and waiting links.
        host->dialogScripts.push_back([this](QDialog& dialog) {
            if (!QTest::qWaitFor([this] { return server->inFlight == 2; }, 5000))
                return -1;
            Child<QPushButton>(dialog, "cancelButton").click();
            return dialog.result();
        });
        QString summary;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            summary = Child<QLabel>(dialog, "summaryLabel").text();
            return int(QDialog::Rejected);
        });
        window.form.CheckLinks();
        // An interrupted request does not count as checked, hence 0 of 6 although two were sent.
        QCOMPARE(summary,
                 QStringLiteral("Checked 0 of 6 links: 0 dead, 0 moved. The check was cancelled."));
        // The server notices closed connections only when events are handled, so this is retried
        // for a while instead of compared once.
        QTRY_COMPARE(server->OpenConnections(), 0);
        // Only this test's addresses: a request of an earlier test that comes late is not counted.
        int asked = 0;
        for (const auto& request : server->requests)
            asked += request.target.startsWith("/silent?cancelled=") ? 1 : 0;
        // The four waiting links must not be sent once the cancel has freed the two places.
        QCOMPARE(asked, 2);
    }

    void theWindowStaysUsableWhileTheCheckRuns()
    {
        Window window;
        // This link never gets an answer and keeps the check running, while the other two finish
        // and bring Done() to 2.
        window.AddLink("Slow", Url("/silent?usable"));
        Link& gone = window.AddLink("Gone", Url("/missing?usable"));
        Link& deletedMeanwhile = window.AddLink("Deleted meanwhile", Url("/missing?deleted"));
        window.Show();

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(0); // check
        bool usable = false;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            // The checker is looked up inside the script because it is set only while the check
            // runs. After CheckLinks returns it is null again.
            const LinkChecker* checker = window.form.runningCheck;
            if (!checker || !QTest::qWaitFor([checker] { return checker->Done() == 2; }, 5000))
                return -1;
            // The list takes the user's choices; a second check cannot start meanwhile.
            usable =
                window.form.linkList->isEnabled() && !window.form.checkLinksAction->isEnabled();
            // This link was already found missing when it is marked as deleted, so the results
            // have to leave it out by looking at its state when they are shown.
            deletedMeanwhile.active = false;
            Child<QPushButton>(dialog, "cancelButton").click();
            return dialog.result();
        });
        QStringList shown;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            const QTreeWidget& list = Child<QTreeWidget>(dialog, "resultList");
            for (int i = 0; i < list.topLevelItemCount(); ++i)
                shown << list.topLevelItem(i)->text(0);
            return int(QDialog::Rejected);
        });
        window.form.CheckLinks();
        QVERIFY(usable);
        // "Slow" is absent because it was never finished, and "Deleted meanwhile" because it is no
        // longer active.
        QCOMPARE(shown, QStringList{"Gone"});
        QVERIFY(gone.active);
        QVERIFY(window.form.checkLinksAction->isEnabled());
        QVERIFY(window.form.runningCheck == nullptr);
    }

    void aDatabaseClearedDuringTheCheckEndsIt()
    {
        Window window;
        for (int i = 0; i < 4; ++i)
            window.AddLink("Slow " + std::to_string(i),
                           Url("/silent?cleared=" + std::to_string(i)));
        window.Show();

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(0); // check
        host->dialogScripts.push_back([&](QDialog& dialog) {
            if (!QTest::qWaitFor([this] { return server->inFlight == 2; }, 5000))
                return -1;
            // What New, Open and closing the window do to the links.
            QSignalSpy finished(&dialog, &QDialog::finished);
            // The dialog may close during this call or later from the event loop. The spy is
            // therefore looked at first, since waiting for a signal already sent would time out.
            window.form.document.ClearDatabase();
            if (finished.isEmpty() && !finished.wait(5000))
                return -1;
            return dialog.result();
        });
        window.form.CheckLinks();
        // No results dialog may follow, as the links it would list are gone. That is also why no
        // second script is queued.
        QCOMPARE(host->dialogsShown, std::vector<QString>{"linkCheckProgressDialog"});
        QTRY_COMPARE(server->OpenConnections(), 0);
        QVERIFY(window.form.checkLinksAction->isEnabled());
    }

    // Each row gives the selected rows, the button pressed, and the expected question, buttons and
    // number of links. The answer is an index into that row's buttons: 1 means Cancel with two
    // buttons but "Check Shown Tab" with three.
    void asksFirstWithTheCountAndTheChoiceOfLinks_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("asked"); // links asked after the answer; -1: no check
        const QStringList two{"Check", "Cancel"};
        const QStringList three{"Check Selected Rows", "Check Shown Tab", "Cancel"};
        QTest::newRow("no selection")
            << QList<int>{} << 0 << "Check 3 links? This may take about 1 minute." << two << 3;
        QTest::newRow("no selection, cancelled")
            << QList<int>{} << 1 << "Check 3 links? This may take about 1 minute." << two << -1;
        // Selecting all rows is the same choice as the whole tab, so the question offers only two
        // buttons.
        QTest::newRow("every row selected")
            << QList<int>{0, 1, 2} << 0 << "Check 3 links? This may take about 1 minute." << two
            << 3;
        const QString one = "Check 1 link? This may take about 1 minute.\n\nOr check all 3 links "
                            "of the shown tab (about 1 minute).";
        QTest::newRow("the selected row") << QList<int>{1} << 0 << one << three << 1;
        QTest::newRow("the shown tab") << QList<int>{1} << 1 << one << three << 3;
        QTest::newRow("cancelled") << QList<int>{1} << 2 << one << three << -1;
    }
    void asksFirstWithTheCountAndTheChoiceOfLinks()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(QStringList, buttons);
        QFETCH(int, asked);
        Window window;
        // The row's own addresses: a request of an earlier row that comes late is not counted.
        const std::string tag =
            QByteArray(QTest::currentDataTag()).toPercentEncoding().toStdString();
        // The row name contains spaces and a comma, so it is percent-encoded to fit into a query
        // and to be found unchanged in the request target.
        for (int i = 0; i < 3; ++i)
            window.AddLink("Page " + std::to_string(i),
                           Url("/ok?row=" + tag + "&asked=" + std::to_string(i)));
        window.Show();
        std::vector<Link*> rows;
        for (const int row : selected)
            rows.push_back(window.Row(row));
        window.form.SelectLinkRows(rows);

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(answer);
        // Stays -1 when no check starts, which matches the -1 in the table for cancelled rows.
        int checked = -1;
        if (asked >= 0) {
            host->dialogScripts.push_back([&](QDialog& dialog) {
                const int result = WaitForTheCheck(dialog);
                // The total is read before the script returns, while the finished check may still
                // be reached through the window.
                checked = window.form.runningCheck ? window.form.runningCheck->Total() : -1;
                return result;
            });
            host->dialogScripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        }
        window.form.CheckLinks();
        QCOMPARE(host->boxes.size(), size_t(1));
        QCOMPARE(host->boxes[0].text, question);
        QCOMPARE(host->boxes[0].caption, QStringLiteral("Check Links"));
        QCOMPARE(host->boxes[0].choices, buttons);
        QCOMPARE(checked, asked);
        // Each link of the choice asked (once, or again where it ran out of time on a loaded
        // machine), none other.
        std::set<QByteArray> asking;
        // The closing '&' keeps "no selection" from also matching "no selection, cancelled", whose
        // encoded name begins the same way. The set counts a repeated request for the same address
        // once.
        for (const auto& request : server->requests) {
            if (request.target.contains("row=" + QByteArray::fromStdString(tag) + '&'))
                asking.insert(request.target);
        }
        QCOMPARE(int(asking.size()), std::max(asked, 0));
    }

    void theQuestionsEstimateFollowsTheLimits()
    {
        // 16 at once, 10 s each at most: 200 links take up to about 3 minutes.
        Window window;
        // 200 links at 16 at once make 12.5 rounds, so 125 to 130 s, which is rounded up to 3
        // minutes. Answer 1 is Cancel here, so no request is sent and no dialog script is needed.
        for (int i = 0; i < 200; ++i)
            window.AddLink("Page " + std::to_string(i), "http://192.0.2.1/" + std::to_string(i));
        window.Show();
        ScopedScriptedHost host;
        host->choiceAnswers.push_back(1);
        window.form.CheckLinks();
        QCOMPARE(host->BoxTexts(), QStringList{"Check 200 links? This may take about 3 minutes."});
    }

    void findDuplicatesSelectsTheCopies()
    {
        Window window;
        window.AddLink("First", "http://example.com/page");
        // Differs from the first link in the case of scheme and host, the explicit default port
        // and the fragment, and still counts as a copy. A different query, as in the next link,
        // makes a different page.
        Link& copy = window.AddLink("Copy", "HTTP://Example.com:80/page#top", 0, "news");
        window.AddLink("Other query", "http://example.com/page?x=1");
        Link& deleted = window.AddLink("Deleted copy", "http://example.com/page");
        // Has exactly the first link's address but is deleted, so it must be neither grouped nor
        // selected.
        deleted.active = false;
        window.Show();

        ScopedScriptedHost host;
        host->dialogScripts.push_back([](QDialog& dialog) {
            if (Child<QTreeWidget>(dialog, "groupList").topLevelItemCount() != 1)
                return -1;
            Child<QPushButton>(dialog, "selectButton").click();
            return dialog.result();
        });
        window.form.findDuplicatesAction->trigger();
        QCOMPARE(host->dialogsShown, (std::vector<QString>{"duplicatesDialog"}));
        QCOMPARE(window.form.SelectedLinks(), (std::vector<Link*>{&copy}));
        QVERIFY(!window.form.document.modified);
    }

    // The copy kept is the oldest, however the list is sorted: here the bare copies sort first
    // by their empty description. Copies that differ only by https or a www. are found loosely,
    // and the dialog opens so when there are no others.
    void findDuplicatesKeepsTheOldestWhateverTheSort_data()
    {
        QTest::addColumn<QString>("copyUrl");
        QTest::addColumn<bool>("loose");
        QTest::newRow("same address") << QStringLiteral("http://example.com/a") << false;
        QTest::newRow("https and www.") << QStringLiteral("https://www.example.com/a") << true;
    }

    void findDuplicatesKeepsTheOldestWhateverTheSort()
    {
        QFETCH(QString, copyUrl);
        QFETCH(bool, loose);
        Window window;
        Link& original = window.AddLink("Described original", "http://example.com/a", 3, "news");
        Link& copy = window.AddLink("", copyUrl.toStdString());
        window.Show();
        // Sorting by the first column puts the empty description on top. The copy is now in row 0,
        // so keeping whichever link is shown first would keep the wrong one.
        window.form.LinkListColumnClick(0);
        QCOMPARE(window.Row(0), &copy);

        ScopedScriptedHost host;
        // Starts as the opposite of the expected value, so the comparison fails if the script
        // never runs.
        bool ticked = !loose;
        QString firstShown;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            ticked = Child<QCheckBox>(dialog, "looseBox").isChecked();
            const QTreeWidget& list = Child<QTreeWidget>(dialog, "groupList");
            // The first child of the group is the link to keep, and the select button takes the
            // others.
            if (list.topLevelItemCount() == 1)
                firstShown = list.topLevelItem(0)->child(0)->text(0);
            Child<QPushButton>(dialog, "selectButton").click();
            return dialog.result();
        });
        window.form.FindDuplicates();
        QCOMPARE(ticked, loose);
        QCOMPARE(firstShown, QStringLiteral("Described original"));
        QCOMPARE(window.form.SelectedLinks(), (std::vector<Link*>{&copy}));
        QVERIFY(original.active);
    }

    void noDuplicatesIsSaidInABox()
    {
        Window window;
        window.AddLink("One", "http://example.com/a");
        window.AddLink("Two", "http://example.com/b");
        window.Show();
        // Nothing is queued, since the message is a plain box and the duplicates dialog must not
        // open at all.
        ScopedScriptedHost host;
        window.form.FindDuplicates();
        QCOMPARE(host->BoxTexts(), (QStringList{"No duplicate links found."}));
        QCOMPARE(host->boxes.front().caption, QStringLiteral("Find Duplicates"));
        QVERIFY(host->dialogsShown.empty());
    }

private:
    // Builds a full address on the running server, so it can be used only after initTestCase has
    // created it.
    std::string Url(const std::string& path) const
    {
        return server->Url(QString::fromStdString(path)).toStdString();
    }
    QString UrlText(const std::string& path) const { return QString::fromStdString(Url(path)); }

    std::unique_ptr<LoopbackHttpServer> server;
};

// The test class is declared in this source file, so the moc output has to be included here as
// well. Without it the class's meta-object code would be missing when linking.
QTEST_MAIN(TestLinkHealth)
#include "tst_linkhealth.moc"
