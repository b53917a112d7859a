/*
 * Runs report exports from the main window through to the written file, with a scripted host
 * answering the dialogs. A case queues a script for the report dialog and, where it gets that far,
 * an answer for the save dialog, and then starts the export by button, action or MakeReport(). The
 * queue must be filled first, because the dialogs open and close inside that call. Afterwards the
 * case reads the file and the host's records of save dialogs, message boxes and opened addresses.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "gui/dialogs/RadioGroup.h"
#include "gui/dialogs/ReportsDialog.h"
#include "gui/window/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Puts one link in each of two categories, so the link names found in a report tell which
// categories it took. A full export leaves out neither of them.
void FillSample(Document& doc)
{
    TestSupport::AddCategory(doc, "news", "News", 1, 1);
    TestSupport::AddCategory(doc, "tech", "Tech", 2, 1);
    TestSupport::AddLink(doc, "News site", "http://n.example/", 0, "news", "", 0, "1/1/24",
                         "1/1/24");
    TestSupport::AddLink(doc, "Tech site", "http://t.example/", 0, "tech", "", 0, "1/1/24",
                         "1/1/24");
}

// The report dialog's two groups: the kind of report, and the links it takes.
RadioGroup& KindGroup(const QDialog& dialog)
{
    return Child<RadioGroup>(dialog, "kindGroup");
}

RadioGroup& ScopeGroup(const QDialog& dialog)
{
    return Child<RadioGroup>(dialog, "scopeGroup");
}

// Picks the items in the report dialog and presses one of its buttons.
ScriptedModalHost::DialogScript Choose(int kind, int scope, bool ok = true)
{
    // The values are captured by copy, because the script runs later, when the dialog opens, and
    // Choose() has returned by then.
    return [kind, scope, ok](QDialog& dialog) {
        KindGroup(dialog).Item(kind)->click();
        ScopeGroup(dialog).Item(scope)->click();
        // The buttons are clicked instead of calling accept() or reject(), so the dialog's own
        // handling runs. A click is handled before click() returns, so result() is already settled
        // on the next line.
        Child<QPushButton>(dialog, ok ? "okButton" : "cancelButton").click();
        return dialog.result();
    };
}

} // namespace

class TestMakeReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogStartsWithListAndExportAll()
    {
        MainWindow form;
        TestWindow(form).Dialogs();
        // The reference needs an existing dialog, so Dialogs() has to come before it.
        ReportsDialog& dialog = *form.reportsDialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("reportsDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Reports"));
        // This is the height without the note on left-out links; a later case compares with the
        // same 256.
        QCOMPARE(dialog.size(), QSize(444, 256));
        QCOMPARE(KindGroup(dialog).title(), QStringLiteral("Select Destination:"));
        QCOMPARE(KindGroup(dialog).Count(), 4);
        QCOMPARE(KindGroup(dialog).Item(3)->text(), QStringLiteral("XBEL bookmark file"));
        QCOMPARE(KindGroup(dialog).Item(1)->text(),
                 QStringLiteral("To HTML Table with Table of Contents"));
        QCOMPARE(KindGroup(dialog).ItemIndex(), 0);
        QCOMPARE(ScopeGroup(dialog).title(), QStringLiteral("Choose Items to Export:"));
        QCOMPARE(ScopeGroup(dialog).Item(0)->text(), QStringLiteral("Export using Current View"));
        // Scope 0 is the current view, so the preselected 1 makes a first report independent of
        // what the list happens to show.
        QCOMPARE(ScopeGroup(dialog).ItemIndex(), 1);
        QVERIFY(Child<QPushButton>(dialog, "okButton").isDefault());
    }

    void eachKindAsksWithItsSettingsWritesAndOpens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("defaultExt");
        // The number is the item's index in the kind group. The first line is enough to tell the
        // bookmark and XBEL formats apart, but list and table both begin with "<HTML>"; those two
        // differ in the pictures checked at the end.
        QTest::newRow("list") << 0 << "Export to HTML List"
                              << "HTML List (*.htm)|*.htm"
                              << "List.htm"
                              << "<HTML>"
                              << "HTM";
        QTest::newRow("table") << 1 << "Export"
                               << "HTML Table with index (*.htm)|*.htm"
                               << "Table.htm"
                               << "<HTML>"
                               << "HTM";
        QTest::newRow("bookmarks") << 2 << "Export Netscape Bookmark File"
                                   << "Netscape Bookmark file (*.htm)|*.htm"
                                   << "bookmark.htm"
                                   << "<!DOCTYPE NETSCAPE-Bookmark-file-1>"
                                   << "HTM";
        QTest::newRow("xbel") << 3 << "Export XBEL Bookmark File"
                              << "XBEL bookmark file (*.xbel)|*.xbel"
                              << "bookmarks.xbel"
                              << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              << "XBEL";
    }
    void eachKindAsksWithItsSettingsWritesAndOpens()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, fileName);
        QFETCH(QString, firstLine);
        QFETCH(QString, defaultExt);
        TestSupport::WorkFolder work;
        // The report goes to a folder other than the one with the pictures, so a picture found in
        // "out" must have been copied there.
        QDir(work.path()).mkdir(QStringLiteral("out"));
        TestSupport::WriteAll(work.QPath(QStringLiteral("up.jpg")), "arrow");
        TestSupport::WriteAll(work.QPath(QStringLiteral("zendrel_back.jpg")), "back");
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).Dialogs();
        // Startup() is not run, so the start folder, where the two pictures lie, is set by hand.
        form.startDir = Paths::FromQt(work.path());
        FillSample(form.document);
        const QString target = QDir::toNativeSeparators(work.QPath(QStringLiteral("out/r.htm")));
        // The two queues follow the order of the dialogs: first the report dialog confirms kind
        // and scope, then the save dialog gives the path.
        host->dialogScripts.push_back(Choose(kind, 1));
        host->saveAnswers.push_back(target);

        // The scripts answer inside this click, so when it returns the whole export is over and
        // the results can be read without waiting.
        form.reportsButton->click();

        QCOMPARE(host->saveDialogs.size(), size_t(1));
        const ModalHost::FileDialogSettings& asked = host->saveDialogs.front();
        QCOMPARE(asked.title, title);
        QCOMPARE(asked.filter, filter);
        QCOMPARE(asked.fileName, fileName);
        QCOMPARE(asked.defaultExt, defaultExt);
        // Each filter has a single entry and the index that selects it is 1, so the index counts
        // from one.
        QCOMPARE(asked.filterIndex, 1);
        // The save dialog opens in the home folder, although startDir points to the work folder.
        QCOMPARE(asked.initialDir, QDir::homePath());
        QVERIFY(!asked.overwritePrompt);
        // The path given is used as it stands: for the XBEL kind too the file is r.htm, whatever
        // the suggested name and extension were.
        const auto lines = TestSupport::Lines(target);
        QVERIFY(!lines.empty());
        QCOMPARE(QString::fromStdString(lines.front()), firstLine);
        // Pictures belong to the table alone. For kind 1 both must be there, and for kinds 0, 2
        // and 3 both must be absent.
        QCOMPARE(QFile::exists(work.QPath(QStringLiteral("out/up.jpg"))), kind == 1);
        QCOMPARE(QFile::exists(work.QPath(QStringLiteral("out/zendrel_back.jpg"))), kind == 1);
        QCOMPARE(host->openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(target)});
        QVERIFY(host->unexpected.isEmpty());
    }

    void aReportNoProgramOpensSaysWhereItWasWritten()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        // Makes the host report that no program could open the file, while it still records the
        // attempt.
        host->openUrlResult = false;
        MainWindow form;
        CreateDialogs(form);
        FillSample(form.document);
        const QString target = QDir::toNativeSeparators(work.QPath(QStringLiteral("list.htm")));
        host->dialogScripts.push_back(Choose(0, 1));
        host->saveAnswers.push_back(target);
        form.MakeReport();
        // A failed opening does not undo the report: the file stays, and the box exists to tell
        // the user where it is.
        QVERIFY(QFile::exists(target));
        QCOMPARE(host->openedUrls, std::vector<QUrl>{QUrl::fromLocalFile(target)});
        QCOMPARE(host->boxes.size(), size_t(1));
        QCOMPARE(host->boxes[0].caption, QStringLiteral("Reports"));
        QCOMPARE(host->boxes[0].text,
                 QStringLiteral("The report was written to %1, but no program on this desktop "
                                "could open it.")
                     .arg(target));
    }

    void cancelInEitherDialogWritesAndOpensNothing()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).Dialogs();
        FillSample(form.document);
        // Cancelling the first dialog must end the run before a path is asked for, so no save
        // answer is queued.
        host->dialogScripts.push_back(Choose(2, 1, false));
        form.MakeReport();
        QVERIFY(host->saveDialogs.empty());

        host->dialogScripts.push_back(Choose(2, 1));
        // An empty path is how the save dialog reports that it was cancelled.
        host->saveAnswers.push_back(QString());
        form.MakeReport();
        // The count covers both runs: the first added nothing, so 1 means that the second run got
        // as far as asking.
        QCOMPARE(host->saveDialogs.size(), size_t(1));
        QVERIFY(host->openedUrls.empty());
        // The work folder has no files at the start, so one found here would have been written by
        // a cancelled run.
        QVERIFY(QDir(work.path()).entryList(QDir::Files).isEmpty());
    }

    void choicesAreKeptAndSetTheScope()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).Dialogs();
        FillSample(form.document);
        // The current tab narrows the current view to one category, which is what scope 0 should
        // pick up.
        form.currentTab = "tech";
        const QString target = work.QPath(QStringLiteral("b.htm"));
        host->dialogScripts.push_back(Choose(2, 0));
        host->saveAnswers.push_back(target);
        form.reportsAction->trigger();
        // The dialog object outlives its closing, so the choices can be read from its groups after
        // the export has ended.
        QCOMPARE(KindGroup(*form.reportsDialog).ItemIndex(), 2);
        QCOMPARE(ScopeGroup(*form.reportsDialog).ItemIndex(), 0);
        const std::string written = TestSupport::ReadAll(target);
        QVERIFY(written.find("Tech site") != std::string::npos);
        QVERIFY(written.find("News site") == std::string::npos);

        // Cancelled: the choices stay as the last report left them.
        host->dialogScripts.push_back([](QDialog& dialog) { return dialog.result(); });
        form.MakeReport();
        QCOMPARE(ScopeGroup(*form.reportsDialog).ItemIndex(), 0);

        // Confirmed unchanged, the kept choice takes the list's scope as it is now.
        form.currentTab = "news";
        // A second file name keeps the results apart, so the text read below cannot come from the
        // first report.
        const QString next = work.QPath(QStringLiteral("c.htm"));
        host->dialogScripts.push_back([](QDialog& dialog) {
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        host->saveAnswers.push_back(next);
        form.MakeReport();
        const std::string again = TestSupport::ReadAll(next);
        // What was kept is the choice "current view", not the category it stood for: the same
        // index 0 gave Tech in b.htm and gives News here.
        QVERIFY(again.find("News site") != std::string::npos);
        QVERIFY(again.find("Tech site") == std::string::npos);
    }

    void saysWhatIsLeftOutAndOffersToIncludeIt_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("include");
        QTest::addColumn<QString>("note");
        QTest::newRow("all, left out")
            << 1 << false << "2 links in a category not marked for export were left out: default.";
        QTest::newRow("all, included")
            << 1 << true << "2 links in a category not marked for export were left out: default.";
        // The search text set in the test leaves one of the two loose links in the current view,
        // so the note counts 1 and uses the singular. The rows with scope 1 disregard the search
        // and count 2.
        QTest::newRow("current view") << 0 << false
                                      << "1 link in a category not marked for export was left "
                                         "out: default.";
    }
    void saysWhatIsLeftOutAndOffersToIncludeIt()
    {
        QFETCH(int, scope);
        QFETCH(bool, include);
        QFETCH(QString, note);
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).Dialogs();
        // Added before the sample so that it comes first; the last part of this case reaches it
        // through categories.front().
        TestSupport::AddCategory(form.document, "default", "default", 0, 0);
        FillSample(form.document);
        for (const char* name : {"Loose one", "Loose two"})
            TestSupport::AddLink(form.document, name, "http://l.example/", 0, "default", "", 0,
                                 "1/1/24", "1/1/24");
        form.searchBox->setText(QStringLiteral("Loose one"));
        const QString target = work.QPath(QStringLiteral("r.htm"));
        // The script writes to these locals by reference, which holds because it runs inside
        // MakeReport() while they are still alive.
        QString shownNote;
        bool offered = false;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            // The note follows the choice of links.
            ScopeGroup(dialog).Item(1 - scope)->click();
            // The other scope was clicked just before, so this click is a real change even when
            // the wanted scope was the preselected one, and the note has to be worked out again.
            ScopeGroup(dialog).Item(scope)->click();
            shownNote = Child<QLabel>(dialog, "leftOutLabel").text();
            auto& box = Child<QCheckBox>(dialog, "includeBox");
            // isVisibleTo() asks whether the box would show if the dialog did, so the answer does
            // not depend on the dialog being on screen. The box must also start unchecked:
            // including the links is the user's decision.
            offered = box.isVisibleTo(&dialog) && !box.isChecked();
            box.setChecked(include);
            KindGroup(dialog).Item(0)->click();
            Child<QPushButton>(dialog, "okButton").click();
            return dialog.result();
        });
        host->saveAnswers.push_back(target);
        form.MakeReport();
        QCOMPARE(shownNote, note);
        QVERIFY(offered);
        const std::string written = TestSupport::ReadAll(target);
        // The category's heading and its link must come or go together, so a heading left behind
        // without links would fail too.
        QCOMPARE(written.find("<H3>default</H3>") != std::string::npos, include);
        QCOMPARE(written.find("Loose one") != std::string::npos, include);

        // Nothing left out: no note, no offer, and the next report starts without them again.
        form.settings.defaultCategoryExport = 1;
        form.db().categories.front()->exportFlag = 1;
        // Starts out false, so the check at the end also fails if the script is not run at all.
        bool quiet = false;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            // The height must be back at 256, so the room taken by the note and the box is given
            // back when they are hidden.
            quiet = !Child<QLabel>(dialog, "leftOutLabel").isVisibleTo(&dialog) &&
                    !Child<QCheckBox>(dialog, "includeBox").isVisibleTo(&dialog) &&
                    dialog.height() == 256;
            // Rejecting ends the run at this dialog, so no save answer has to be queued for it.
            return int(QDialog::Rejected);
        });
        form.MakeReport();
        QVERIFY(quiet);
    }

    void reportThatCannotBeWrittenIsShownAndNotOpened()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow(form).Dialogs();
        FillSample(form.document);
        host->dialogScripts.push_back(Choose(1, 1));
        // The folder "missing" was not made, so the file cannot be created there.
        host->saveAnswers.push_back(work.QPath(QStringLiteral("missing/Table.htm")));
        form.MakeReport();
        QCOMPARE(host->boxes.size(), size_t(1));
        QCOMPARE(host->boxes.front().caption, QStringLiteral("Error"));
        // The box must name the file, and nothing may be opened, since no report exists at that
        // path.
        QVERIFY(host->boxes.front().text.contains(QStringLiteral("Table.htm")));
        QVERIFY(host->openedUrls.empty());
    }
};

QTEST_MAIN(TestMakeReport)
#include "tst_makereport.moc"
