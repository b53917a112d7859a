/*
 * Checks the dialogs for link checking and for duplicates against a real LinkChecker and a local
 * HTTP server. The progress tests start a checker and let the event loop carry its requests while
 * they watch the labels. The results and duplicates tests call ChooseLinks, which shows the dialog
 * through the scripted host, and compare the links it returns. One server serves all the tests, so
 * a test that changes its delay has to put it back.
 */
#include "common/DialogChild.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScriptedModalHost.h"
#include "core/health/LinkChecker.h"
#include "core/model/Link.h"
#include "gui/dialogs/DuplicatesDialog.h"
#include "gui/dialogs/LinkCheckProgressDialog.h"
#include "gui/dialogs/LinkCheckResultsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Only the description, address and category can be chosen; the rest is fixed. Each Link has its
// own allocation, so raw pointers to it stay valid when the vector of owners grows.
std::unique_ptr<Link> MakeLink(const char* description, const std::string& url,
                               const char* category = "c")
{
    return std::make_unique<Link>(description, url, 0, category, "", 0, "", "");
}

QString LabelText(const QDialog& dialog, const char* name)
{
    return Child<QLabel>(dialog, name).text();
}

void Press(const QDialog& dialog, const char* button)
{
    Child<QPushButton>(dialog, button).click();
}

} // namespace

class TestHealthDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // If listening fails, Qt Test skips the test functions, so none of them runs without a server.
    void initTestCase()
    {
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
    }

    void progressClosesByItselfWhenDone()
    {
        // Slows the answers a little, so that the run is still going when the dialog opens.
        server->delayMs = 50;
        LinkChecker checker;
        LinkCheckProgressDialog progress(checker);
        checker.Start({server->Url("/ok").toStdString(), server->Url("/missing").toStdString(),
                       server->Url("/moved-dead").toStdString()});
        progress.open();
        // The spy is attached after open(), which works because the network answers arrive only
        // once wait() runs the event loop.
        QSignalSpy finished(&progress, &QDialog::finished);
        QVERIFY(finished.wait(10000));
        // The server is shared, so the delay must not carry over into the following tests.
        server->delayMs = 0;
        QCOMPARE(progress.result(), int(QDialog::Accepted));
        QCOMPARE(LabelText(progress, "checkedLabel"), QStringLiteral("Checked 3 of 3 links"));
        // Both /missing and /moved-dead count as dead: a redirect is judged by where it ends.
        QCOMPARE(LabelText(progress, "deadLabel"), QStringLiteral("Dead so far: 2"));
        // Matches 0:00 up to 0:09, which leaves room for a slow machine.
        QVERIFY(LabelText(progress, "elapsedLabel").startsWith(QStringLiteral("Elapsed: 0:0")));
    }

    // Freezes a run part way: /missing and /ok are answered but /silent is not, so the count rests
    // at 2 of 3 with one dead and the dialog has to stay open.
    void progressShowsHowFarWhileRunning()
    {
        LinkChecker checker(LinkChecker::Settings{4, 4, 60000, 5});
        LinkCheckProgressDialog progress(checker);
        checker.Start({server->Url("/missing").toStdString(), server->Url("/ok").toStdString(),
                       server->Url("/silent").toStdString()});
        progress.open();
        QTRY_COMPARE(checker.Done(), 2);
        // Polls, because the label may be updated later than the checker's own count.
        QTRY_COMPARE(LabelText(progress, "checkedLabel"), QStringLiteral("Checked 2 of 3 links"));
        QCOMPARE(LabelText(progress, "deadLabel"), QStringLiteral("Dead so far: 1"));
        QVERIFY(progress.isVisible());
        // The silent request would otherwise keep the run alive until its time limit.
        Press(progress, "cancelButton");
    }

    void cancelStopsEveryRequestAndCloses()
    {
        std::vector<std::string> urls;
        // Twelve distinct addresses, told apart by the query, are more than the checker asks for
        // at once, so some are still waiting when Cancel comes.
        for (int i = 0; i < 12; ++i)
            urls.push_back(server->Url("/silent?n=" + QString::number(i)).toStdString());
        LinkChecker checker(LinkChecker::Settings{6, 6, 60000, 5});
        LinkCheckProgressDialog progress(checker);
        checker.Start(urls);
        progress.open();
        // Waits until the server holds six unanswered requests, so that Cancel has both running
        // and waiting ones to stop.
        QTRY_COMPARE(server->inFlight, 6);

        QTest::mouseClick(&Child<QPushButton>(progress, "cancelButton"), Qt::LeftButton);
        QCOMPARE(progress.result(), int(QDialog::Rejected));
        QVERIFY(!progress.isVisible());
        // The checker has to be idle as soon as the click returns, hence plain comparisons here.
        // The server learns of the closed connections only through its own socket events, so that
        // check polls.
        QVERIFY(!checker.IsRunning());
        QCOMPARE(checker.InFlight(), 0);
        QTRY_COMPARE(server->OpenConnections(), 0);
    }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "0:00";
        // 7999 ms is cut to 7 whole seconds, not rounded to 8.
        QTest::newRow("seconds, rounded down") << qint64(7999) << "0:07";
        // 725 seconds are 12 times 60 plus 5. Minutes get no leading zero, seconds always have two
        // digits.
        QTest::newRow("minutes") << qint64(725000) << "12:05";
        // 3723 seconds are 3600 plus 2 times 60 plus 3. Once there are hours, the minutes are
        // padded to two digits as well.
        QTest::newRow("hours") << qint64(3723000) << "1:02:03";
    }

    void elapsedText()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(LinkCheckProgressDialog::ElapsedText(milliseconds), text);
    }

    // Checks five links of different fates and expects rows for three: the dead, the moved and the
    // unreachable one. The live link and the ftp link appear only in the summary's counts.
    void resultsListOnlyWhatIsNotOk()
    {
        std::vector<std::unique_ptr<Link>> owned;
        owned.push_back(MakeLink("Live", server->Url("/ok").toStdString()));
        owned.push_back(MakeLink("Gone", server->Url("/missing").toStdString()));
        owned.push_back(MakeLink("Archive", "ftp://127.0.0.1/pub"));
        owned.push_back(MakeLink("Renamed", server->Url("/moved").toStdString()));
        owned.push_back(MakeLink("Nowhere", "http://nowhere.invalid/"));
        std::vector<Link*> links;
        std::vector<std::string> urls;
        // Links and addresses are filled in step, so the position of an address in the checker's
        // run is also the position of its link.
        for (const auto& link : owned) {
            links.push_back(link.get());
            urls.emplace_back(link->url);
        }
        LinkChecker checker;
        QSignalSpy finished(&checker, &LinkChecker::Finished);
        checker.Start(urls);
        // The checker must be finished before ChooseLinks reads its results.
        QVERIFY(finished.wait(10000));

        ScopedScriptedHost host;
        LinkCheckResultsDialog results;
        // Kept apart in a lambda returning void, because QCOMPARE leaves a failing function with a
        // bare return. The script that calls it goes on and still closes the dialog after a
        // failure.
        const auto inResults = [&](QDialog& dialog) {
            QCOMPARE(LabelText(dialog, "summaryLabel"),
                     QStringLiteral("Checked 5 of 5 links: 2 dead, 1 moved, 1 not checked (not "
                                    "http or https)."));
            QTreeWidget& list = Child<QTreeWidget>(dialog, "resultList");
            QCOMPARE(list.topLevelItemCount(), 3);
            QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Gone"));
            QCOMPARE(list.topLevelItem(0)->text(2), QStringLiteral("404 Not Found"));
            QCOMPARE(list.topLevelItem(1)->text(0), QStringLiteral("Renamed"));
            QCOMPARE(list.topLevelItem(1)->text(2),
                     QStringLiteral("moved to ") + server->Url("/ok"));
            QCOMPARE(list.topLevelItem(2)->text(1), QStringLiteral("http://nowhere.invalid/"));
            QCOMPARE(list.topLevelItem(2)->text(2), QStringLiteral("host not found"));

            // Nothing chosen: Copy and Select in List take every row.
            Press(dialog, "copyButton");
            QCOMPARE(QApplication::clipboard()->text(),
                     QStringLiteral("Gone\t%1\t404 Not Found\nRenamed\t%2\tmoved to %3\nNowhere\t"
                                    "http://nowhere.invalid/\thost not found\n")
                         .arg(server->Url("/missing"), server->Url("/moved"), server->Url("/ok")));
        };
        host->dialogScripts.push_back([&](QDialog& dialog) {
            inResults(dialog);
            Press(dialog, "selectButton");
            return dialog.result();
        });
        // With no row selected the button returns all three listed links, in their original order.
        QCOMPARE(results.ChooseLinks(links, checker),
                 (std::vector<Link*>{links[1], links[3], links[4]}));

        host->dialogScripts.push_back([](QDialog& dialog) {
            // Row 2 is "Nowhere", which is links[4]: the row number is not the link's position,
            // since "Live" and "Archive" have no rows.
            Child<QTreeWidget>(dialog, "resultList").topLevelItem(2)->setSelected(true);
            Press(dialog, "selectButton");
            return dialog.result();
        });
        QCOMPARE(results.ChooseLinks(links, checker), (std::vector<Link*>{links[4]}));
        QCOMPARE(results.result(), int(QDialog::Accepted));
    }

    // The five links form two groups. A has links 0, 2 and 4, B has links 1 and 3: letter case in
    // scheme and host, the default port 80, a missing root path and the fragment make no
    // difference to the address.
    void duplicatesChooseCopiesOrWhatIsPicked()
    {
        std::vector<std::unique_ptr<Link>> owned;
        owned.push_back(MakeLink("A first", "http://a.example/"));
        owned.push_back(MakeLink("B first", "http://b.example/x?q=1"));
        owned.push_back(MakeLink("A again", "HTTP://A.example:80"));
        owned.push_back(MakeLink("B again", "http://B.example/x?q=1#top"));
        owned.push_back(MakeLink("A third", "http://a.example/#x"));
        std::vector<Link*> links;
        for (const auto& link : owned)
            links.push_back(link.get());

        ScopedScriptedHost host;
        DuplicatesDialog dialog;
        const auto list = [](QDialog& shown) -> QTreeWidget& {
            return Child<QTreeWidget>(shown, "groupList");
        };
        host->dialogScripts.push_back([&](QDialog& shown) {
            // Called on the spot. The inner lambda returns void, as QCOMPARE needs, while the
            // script itself has to return the dialog's result.
            [&] {
                QCOMPARE(list(shown).topLevelItemCount(), 2);
                QCOMPARE(list(shown).topLevelItem(0)->text(1), QStringLiteral("http://a.example/"));
                QCOMPARE(list(shown).topLevelItem(0)->childCount(), 3);
                QCOMPARE(list(shown).topLevelItem(1)->child(1)->text(0), QStringLiteral("B again"));
                QVERIFY(LabelText(shown, "summaryLabel")
                            .startsWith(QStringLiteral("2 addresses are shared by 5 links.")));
            }();
            Press(shown, "selectButton");
            return shown.result();
        });
        // Nothing chosen: the copies after the first of each address.
        QCOMPARE(dialog.ChooseLinks(links), (std::vector<Link*>{links[2], links[4], links[3]}));

        // A chosen branch stands for all its links, a chosen link for itself.
        host->dialogScripts.push_back([&](QDialog& shown) {
            // The branch gives links 1 and 3 including B's first link, and the child gives link 4.
            // B is selected first, yet link 4 leads the answer, so the order follows the list and
            // not the selection.
            list(shown).topLevelItem(1)->setSelected(true);
            list(shown).topLevelItem(0)->child(2)->setSelected(true);
            Press(shown, "selectButton");
            return shown.result();
        });
        QCOMPARE(dialog.ChooseLinks(links), (std::vector<Link*>{links[4], links[1], links[3]}));

        host->dialogScripts.push_back([&](QDialog& shown) {
            Press(shown, "copyButton");
            Press(shown, "closeButton");
            return shown.result();
        });
        // Closing gives no answer at all, which the caller can tell apart from a chosen list.
        QVERIFY(!dialog.ChooseLinks(links));
        // Copy takes whole groups, first links included, spelled as stored, with a blank line
        // between groups.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("http://a.example/\nHTTP://A.example:80\nhttp://a.example/#x\n\n"
                                "http://b.example/x?q=1\nhttp://B.example/x?q=1#top\n"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));

        // The tick finds again with http and https, and a leading www., as one address; the
        // summary says which copy stays.
        owned.push_back(MakeLink("A loosely", "https://www.A.example/"));
        links.push_back(owned.back().get());
        // Filled by the script and checked after the dialog has closed: the count before the tick,
        // the count after it, and the summary.
        QStringList seen;
        host->dialogScripts.push_back([&](QDialog& shown) {
            seen << QString::number(list(shown).topLevelItem(0)->childCount());
            Child<QCheckBox>(shown, "looseBox").setChecked(true);
            seen << QString::number(list(shown).topLevelItem(0)->childCount())
                 << LabelText(shown, "summaryLabel");
            Press(shown, "selectButton");
            return shown.result();
        });
        // The loose match puts link 5 among A's copies, after 2 and 4 and before B's copy 3. Link
        // 0 stays out, being the one that is kept.
        QCOMPARE(dialog.ChooseLinks(links),
                 (std::vector<Link*>{links[2], links[4], links[5], links[3]}));
        QCOMPARE(seen.mid(0, 2), (QStringList{"3", "4"}));
        QVERIFY2(seen[2].startsWith(QStringLiteral("2 addresses are shared by 6 links.")) &&
                     seen[2].contains(QStringLiteral("the oldest in the database is kept")),
                 qPrintable(seen[2]));
    }

private:
    // Created in initTestCase and used by the tests that need live addresses.
    std::unique_ptr<LoopbackHttpServer> server;
};

QTEST_MAIN(TestHealthDialogs)
#include "tst_healthdialogs.moc"
