/*
 * Checks how the window and its dialogs look and read: column widths, controls that follow the
 * edges, colours, icons, window places, counted messages and menu keys. The layout tests resize a
 * shown window and wait for the event loop to bring the new geometry before comparing. For the
 * counted messages, CountedMessage takes a name and a number and produces the text by the matching
 * route, from a plain function call to a dialog or window run under a scripted host. The program
 * has its own main, because the size of the virtual screen must be settled before the application
 * object exists.
 */
#include "EditingFixture.h"
#include "common/DialogChild.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScriptedModalHost.h"
#include "core/export/LeftOut.h"
#include "core/health/DuplicateFinder.h"
#include "core/health/LinkChecker.h"
#include "core/import/Ripper.h"
#include "core/storage/OptionsFile.h"
#include "core/sync/SettleMerge.h"
#include "gui/dialogs/DuplicatesDialog.h"
#include "gui/dialogs/LinkCheckResultsDialog.h"
#include "gui/dialogs/MergeConflictsDialog.h"
#include "gui/list/ListLook.h"
#include "gui/platform/Mnemonics.h"
#include "gui/platform/QtModalHost.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using EditingFixture::Window;

// Lets these types travel through QVariant, which addColumn and QFETCH need for the icon test. The
// macro has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(ModalHost::Buttons)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// The right edge of the last column: where it begins plus its width. Columns at 0, 100 and 250,
// the last 50 wide, give 300. This holds as long as the last column also stands last on screen.
int ColumnsWidth(const QHeaderView& header)
{
    return header.sectionPosition(header.count() - 1) + header.sectionSize(header.count() - 1);
}

// Closes the next dialog at once, leaving the text of its summary line in `summary`.
void ReadSummary(ScriptedModalHost& host, QString& summary)
{
    // The script keeps a reference to `summary`, so the caller's string must live until the dialog
    // has run, and the script must be queued before the dialog opens. Rejecting keeps the dialog
    // from choosing anything.
    host.dialogScripts.push_back([&summary](QDialog& dialog) {
        summary = Child<QLabel>(dialog, "summaryLabel").text();
        return int(QDialog::Rejected);
    });
}

std::unique_ptr<Link> NumberedLink(const std::string& url, int i)
{
    return std::make_unique<Link>("d", url + std::to_string(i), 0, "default", "", 0, "", "");
}

// What the window and its dialogs say with `count` of what the message counts.
QString CountedMessage(const QString& message, int count)
{
    const auto plain = [](const std::string& text) { return QString::fromStdString(text); };
    // The messages down to "left out" come from functions that only build text, so they return
    // before a host or a window is set up.
    if (message == "merge")
        return plain(MergeSummary(MergeCounts{count, count, count, 0}, count));
    if (message == "html rip")
        return plain(Ripper::HtmlImportMessage(count, count));
    if (message == "browser rip")
        return plain(Ripper::BrowserImportMessage(count, count));
    if (message == "clipboard rip")
        return plain(Ripper::ClipboardImportMessage(count));
    if (message == "favorites rip")
        return plain(Ripper::FavoritesImportMessage(count));
    if (message == "left out") {
        // The categories are named c0, c1 and so on, which is how the expected text can end in
        // "c0, c1." for two.
        Reports::LeftOut leftOut;
        leftOut.links = static_cast<size_t>(count);
        for (int i = 0; i < count; ++i)
            leftOut.categories.push_back("c" + std::to_string(i));
        return plain(Reports::LeftOutMessage(leftOut));
    }

    ScopedScriptedHost host;
    QString summary;
    // `owned` keeps the links alive while the dialogs work on the plain pointers in `links`.
    std::vector<std::unique_ptr<Link>> owned;
    std::vector<Link*> links;
    if (message == "duplicates") {
        // Halving the index gives each address to two links: for a count of 2 the addresses end in
        // 0, 0, 1, 1, which makes 2 addresses shared by 4 links.
        for (int i = 0; i < 2 * count; ++i)
            owned.push_back(NumberedLink("http://site.example/", i / 2));
        for (const auto& link : owned)
            links.push_back(link.get());
        ReadSummary(*host, summary);
        DuplicatesDialog().ChooseLinks(links);
        // Only the first sentence holds the counts, so the text is cut after its full stop.
        // Without a full stop, indexOf gives -1 and the result is empty, which fails the
        // comparison.
        return summary.left(summary.indexOf(QLatin1Char('.')) + 1);
    }
    if (message == "conflicts") {
        std::vector<MergeConflict> conflicts(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            MergeConflict& conflict = conflicts[static_cast<size_t>(i)];
            // A key of its own for each conflict, so that every entry stands for a different field
            // to settle.
            conflict.key = "http://site.example/" + std::to_string(i);
            conflict.field = "Description";
            conflict.mine = "mine";
            conflict.theirs = "theirs";
        }
        ReadSummary(*host, summary);
        MergeConflictsDialog().Ask(conflicts);
        return summary;
    }
    if (message == "check results") {
        // Addresses the check passes over: no request goes out.
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i) {
            owned.push_back(NumberedLink("ftp://127.0.0.1/", i));
            links.push_back(owned.back().get());
            urls.emplace_back(owned.back()->url);
        }
        LinkChecker checker;
        QSignalSpy finished(&checker, &LinkChecker::Finished);
        checker.Start(urls);
        // The wait runs the event loop for at most ten seconds. On a timeout the text returned
        // matches no expected row, so the test fails with a readable reason instead of hanging.
        if (!finished.wait(10000))
            return QStringLiteral("the check did not finish");
        ReadSummary(*host, summary);
        LinkCheckResultsDialog().ChooseLinks(links, checker);
        return summary;
    }

    Window w;
    if (message == "delete") {
        // Two links shown, the first `count` of them selected.
        w.AddLink("link 0", "http://a.example/");
        w.AddLink("link 1", "http://b.example/");
        w.Show();
        // Deletion works on the selection, so the count is set by what is selected, not by how
        // many links there are. With nothing selected no box is expected, and no answer is queued.
        if (count == 1)
            w.Select({0});
        else if (count == 2)
            w.Select({0, 1});
        else
            w.Select({});
        // Cancel is enough, since only the wording of the question is looked at.
        if (count > 0)
            host->answers.push_back(ModalHost::Button::Cancel);
        w.form.DeleteLinks();
        // Without a box this is an empty string, the text expected at none. A second box would run
        // on after the first and spoil the comparison.
        return host->BoxTexts().join(QString());
    }
    if (message == "check links") {
        for (int i = 0; i < count; ++i)
            w.AddLink("link " + std::to_string(i), "http://192.0.2.1/" + std::to_string(i));
        w.Show();
        // Nothing is selected, and the question then counts the links shown: two links give "Check
        // 2 links?".
        w.Select({});
        // Cancelling ends it at the question, so no check of these addresses is started.
        if (count > 0)
            host->choiceAnswers.push_back(1); // Cancel
        w.form.CheckLinks();
        return host->BoxTexts().join(QString());
    }
    if (message == "fetch titles") {
        // The pages come from a server on this machine, so the titles can be fetched without a
        // network. If it cannot listen, the returned text fails the row and says why.
        LoopbackHttpServer server;
        if (!server.Listen())
            return QStringLiteral("no loopback server");
        LoopbackHttpServer::Route page = LoopbackHttpServer::Route::Answer(200);
        page.body = "<title>A title</title>";
        page.contentType = "text/html; charset=utf-8";
        server.SetRoute("/titled", page);
        // One link has its description already; the others get theirs from their pages.
        w.AddLink("Kept", server.Url("/titled").toStdString());
        // The number in the query gives each link an address of its own, while the one route
        // "/titled" answers them all. An empty description is what makes a link count as lacking
        // one.
        for (int i = 0; i < count; ++i)
            w.AddLink("", server.Url("/titled?" + QString::number(i)).toStdString());
        w.Show();
        w.Select({});
        w.form.fetchTitlesAction->trigger();
        // The outcome may be told in a box or on the status line, so both are read and joined.
        // They are read straight after the trigger, which relies on the fetch being over when it
        // returns.
        return host->BoxTexts().join(QString()) + w.form.statusBar()->currentMessage();
    }
    // A misspelt name in the table ends here and shows up as a failed comparison rather than
    // passing as an empty message.
    return QStringLiteral("no such message: ") + message;
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However wide the window, the columns reach the list's right edge; the widths kept are
    // the user's, the last column's too.
    void lastColumnFillsTheList()
    {
        Window w;
        w.AddLink("a", "http://a/");
        w.Show(0);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QHeaderView* header = w.form.linkList->header();
        const int last = header->count() - 1;
        // Goes from wide to narrow, so the last column has to give room back as well as take it.
        for (const QSize size : {QSize(1400, 1000), QSize(1100, 700), w.form.DesignSize()}) {
            w.form.resize(size);
            // The resize reaches the list through later layout events, so the comparison is
            // retried until they have been handled.
            QTRY_COMPARE(ColumnsWidth(*header), w.form.linkList->viewport()->width());
            QVERIFY(header->sectionSize(last) >= 30);
        }
        // The user widens a column: the last one gives the room back, down to its own width.
        header->resizeSection(1, 260);
        QCOMPARE(ColumnsWidth(*header), w.form.linkList->viewport()->width());
        // At 900 there is nothing left to fill, so the last column stops at its own 30 instead of
        // being squeezed further.
        header->resizeSection(1, 900);
        QCOMPARE(header->sectionSize(last), 30);
        w.form.StoreColumnWidths();
        // A reference, so the comparisons after the second StoreColumnWidths see the widths
        // written by it.
        const ColumnDefs& defs = w.form.settings.columnDefs;
        QCOMPARE(defs.Get(defs.IndexOfCaption("URL")).width, 900);
        QCOMPARE(defs.Get(defs.IndexOfCaption("fav")).width, 30);
        // Dragging the last column itself is the user's width.
        header->resizeSection(1, 200);
        header->resizeSection(last, 120);
        w.form.StoreColumnWidths();
        QCOMPARE(defs.Get(defs.IndexOfCaption("fav")).width, 120);
    }

    // The tab strip lies on the bottom edge and Help and About on the right one, at every size;
    // the rest stays where the form has it.
    void controlsFollowTheEdges()
    {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        for (const QSize size : {w.form.DesignSize(), QSize(1400, 1000)}) {
            w.form.resize(size);
            // The client area gets its new width only once the layout has run; the positions below
            // would be the old ones before that.
            QTRY_COMPARE(w.form.client->width(), size.width());
            const QRect client = w.form.client->rect();
            QCOMPARE(w.form.tabStrip->geometry().bottom(), client.bottom());
            // QRect::bottom() is the last pixel row inside, so one more is the row where the tab
            // strip has to begin, with no gap and no overlap.
            QCOMPARE(w.form.linkList->geometry().bottom() + 1, w.form.tabStrip->y());
            // The gap between About and the right edge stays at 8 pixels, written as the
            // difference of two positions along the width.
            QCOMPARE(client.right() - w.form.aboutButton->geometry().right(), 875 - 867);
            // right() is the last column inside Help; adding 2 leaves exactly one free pixel
            // between the buttons.
            QCOMPARE(w.form.helpButton->geometry().right() + 2, w.form.aboutButton->x());
            QCOMPARE(w.form.exitButton->pos(), QPoint(720, 0));
        }
        // Relies on 1400 being the last size in the loop. Help moves right by the growth in width,
        // 1400 - 875 = 525, from 816 to 1341.
        QCOMPARE(w.form.helpButton->pos(), QPoint(1400 - 875 + 816, 0));
        // A status line (Fetch Titles' count, a merge's) takes the client area's bottom: the tabs
        // move up above it, the list with them.
        const int clientHeight = w.form.client->height();
        w.form.statusBar()->showMessage(QStringLiteral("0 of 1 titles fetched."));
        // The status line takes its height from the client area during layout, hence the wait
        // before the edges are compared again.
        QTRY_VERIFY(w.form.client->height() < clientHeight);
        QCOMPARE(w.form.tabStrip->geometry().bottom(), w.form.client->rect().bottom());
        QCOMPARE(w.form.linkList->geometry().bottom() + 1, w.form.tabStrip->y());
    }

    // A dark desktop palette reaches the list while the window runs.
    void listFollowsTheDesktopPalette()
    {
        Window w;
        // Blue is the starting colour. The checks below could not show a change if the list began
        // with another one.
        QCOMPARE(w.form.linkList->palette().color(QPalette::Text), QColor(Qt::blue));
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
        dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
        // Set on the form, not on the list: a palette passes down to child widgets, and the list
        // has to react to it when it arrives.
        w.form.setPalette(dark);
        const QColor text = w.form.linkList->palette().color(QPalette::Text);
        QVERIFY(text != QColor(Qt::blue));
        // The exact colour is left open. It only has to differ from the blue and stand out against
        // the dark base by a ratio of at least 4.5.
        QVERIFY(ListLook::ContrastRatio(text, dark.color(QPalette::Base)) >= 4.5);
        QVERIFY(w.form.linkList->alternatingRowColors());
    }

    void toolButtonsHaveSharpIconsAtBothScales()
    {
        Window w;
        for (QToolButton* button :
             w.form.client->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // This button is left out of the icon check and looked at separately below.
            if (button == w.form.clearSearchButton)
                continue;
            for (const qreal scale : {1.0, 2.0}) {
                // QIcon may hand back a smaller pixmap than asked for, but does not enlarge one.
                // At scale 2 the width must be 32 device pixels, so an icon that holds only a 16
                // pixel image fails.
                const QPixmap pixmap = button->icon().pixmap(QSize(16, 16), scale);
                QVERIFY2(pixmap.width() == qRound(16 * scale),
                         qPrintable(QStringLiteral("%1 at %2: %3 wide")
                                        .arg(button->objectName())
                                        .arg(scale)
                                        .arg(pixmap.width())));
            }
        }
        // A real button, not a flat caption.
        QVERIFY(!w.form.clearSearchButton->autoRaise());
    }

    // A second window on the same folder stands clear of the first; a window started after
    // both closed takes the first place again.
    void secondWindowOpensOffset()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        // Gives the first window a known saved place to start from, well inside the screen, with
        // room for the later ones to step away from it.
        QVERIFY(WindowParamsFile::Write(work.Path("wparams.dat"), QRect(200, 150, 900, 600)).ok());
        // Each window on a database of its own, in the same folder.
        auto start = [&work](MainWindow& window, const char* database) {
            return window.Startup(work.Path(""), work.Path(database)).ok();
        };
        // Declared outside the block so that it outlives the three windows and can be compared
        // with the place of the later one.
        QPoint first;
        {
            MainWindow one;
            QVERIFY(start(one, "one.zdd"));
            first = one.pos();
            MainWindow two;
            QVERIFY(start(two, "two.zdd"));
            // Each window already open adds one step to the right and down: the second stands one
            // step from the first, the third two.
            QCOMPARE(two.pos(), first + QPoint(MainWindow::kWindowStep, MainWindow::kWindowStep));
            QCOMPARE(two.size(), one.size());
            MainWindow three;
            QVERIFY(start(three, "three.zdd"));
            QCOMPARE(three.pos(),
                     first + 2 * QPoint(MainWindow::kWindowStep, MainWindow::kWindowStep));
            three.FormClose();
            two.FormClose();
            one.FormClose();
        }
        // Written again so that the next window starts from the same saved place, whatever the
        // three stored when they closed.
        QVERIFY(WindowParamsFile::Write(work.Path("wparams.dat"), QRect(200, 150, 900, 600)).ok());
        // The lock a window left when its program was killed holds nothing.
        TestSupport::WriteAll(work.QPath(".window-0.lock"),
                              "2147480000\nzendrel\n" + QSysInfo::machineHostName().toStdString() +
                                  "\n");
        MainWindow again;
        QVERIFY(start(again, "one.zdd"));
        QCOMPARE(again.pos(), first);
    }

    // Every message that holds a count reads right at none, one and two of what it counts. A
    // message the program never builds at none (the conflicts are only asked when there are
    // some, a check only runs on links) has no row for it; at none the others say what the
    // program says instead, or nothing.
    void countsReadRightInEveryNumber_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Names the row after its message and count, such as "delete, 2", so a failure shows which
        // number reads wrong.
        const auto row = [](const char* message, int count, const QString& text) {
            QTest::addRow("%s, %d", message, count)
                << QString::fromLatin1(message) << count << text;
        };
        // An empty text means that nothing is said: with no link selected, the question must not
        // appear at all.
        row("delete", 0, QString());
        row("delete", 1, "Delete the link \"link 0\"?");
        row("delete", 2, "Delete 2 links?");
        row("check links", 0, QString());
        row("check links", 1, "Check 1 link? This may take about 1 minute.");
        row("check links", 2, "Check 2 links? This may take about 1 minute.");
        row("check results", 1,
            "Checked 1 of 1 link: 0 dead, 0 moved, 1 not checked (not http or https).");
        row("check results", 2,
            "Checked 2 of 2 links: 0 dead, 0 moved, 2 not checked (not http or https).");
        row("fetch titles", 0, "No selected link lacks a description.");
        row("fetch titles", 1, "1 of 1 title fetched.");
        row("fetch titles", 2, "2 of 2 titles fetched.");
        // This dialog is opened even without duplicates, so its wording at none can be read. Both
        // the noun and the verb change with the number: "1 address is", "2 addresses are".
        row("duplicates", 0, "0 addresses are shared by 0 links.");
        row("duplicates", 1, "1 address is shared by 2 links.");
        row("duplicates", 2, "2 addresses are shared by 4 links.");
        row("conflicts", 1,
            "One field was changed on both sides, each in its own way. Tick the value to keep.");
        row("conflicts", 2,
            "2 fields were changed on both sides, each in its own way. Tick the values to keep.");
        row("merge", 0, "0 links added, 0 changed, 0 deleted, 0 conflicts.");
        row("merge", 1, "1 link added, 1 changed, 1 deleted, 1 conflict.");
        row("merge", 2, "2 links added, 2 changed, 2 deleted, 2 conflicts.");
        row("html rip", 0, "No new links found.");
        row("html rip", 1, "1 New link imported from 1 HTML file.");
        row("html rip", 2, "2 New links imported from 2 HTML files.");
        row("browser rip", 0, "No new links found.");
        row("browser rip", 1, "1 New link imported from 1 browser profile.");
        row("browser rip", 2, "2 New links imported from 2 browser profiles.");
        row("clipboard rip", 0, "No new links found in clipboard.");
        row("clipboard rip", 1, "1 New link imported from the clipboard.");
        row("clipboard rip", 2, "2 New links imported from the clipboard.");
        row("favorites rip", 0, "No new links found in Favorites folder.");
        row("favorites rip", 1, "1 New link imported from MSIE Favorites folder.");
        row("favorites rip", 2, "2 New links imported from MSIE Favorites folder.");
        row("left out", 0, QString());
        // The singular concerns the category as well as the link: "a category" for one,
        // "categories" for two, followed by their names.
        row("left out", 1, "1 link in a category not marked for export was left out: c0.");
        row("left out", 2, "2 links in categories not marked for export were left out: c0, c1.");
    }
    void countsReadRightInEveryNumber()
    {
        QFETCH(QString, message);
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(CountedMessage(message, count), text);
    }

    // Each box carries the icon of its kind.
    void messageBoxesShowTheIconOfTheirKind_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<ModalHost::Buttons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        // Boxes that offer a choice are questions. With Ok alone the caption decides, and "Value
        // Error" must give a warning although it contains the word "Error", which on its own gives
        // the critical icon.
        QTest::newRow("a question")
            << "Delete" << ModalHost::Buttons::OkCancel << QMessageBox::Question;
        QTest::newRow("the save question")
            << "Save" << ModalHost::Buttons::YesNoCancel << QMessageBox::Question;
        QTest::newRow("an error") << "Error" << ModalHost::Buttons::Ok << QMessageBox::Critical;
        QTest::newRow("bad input")
            << "Value Error" << ModalHost::Buttons::Ok << QMessageBox::Warning;
        QTest::newRow("a count") << "Import HTML files" << ModalHost::Buttons::Ok
                                 << QMessageBox::Information;
    }
    void messageBoxesShowTheIconOfTheirKind()
    {
        QFETCH(QString, caption);
        QFETCH(ModalHost::Buttons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        // Asks for the icon directly, so no box has to be opened.
        QCOMPARE(QtModalHost::IconFor(caption, buttons), icon);
    }

    void mnemonicsAreGivenWhereMissing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("given");
        // Letters are given in menu order: Open takes O, Options finds it taken and moves on to p,
        // Save takes S.
        QTest::newRow("first letters")
            << QStringList{"Open", "Options", "Save"} << QStringList{"&Open", "O&ptions", "&Save"};
        // Check comes first but may not take C, because Categories already has it further down.
        // Keys already given must therefore be gathered before new ones are handed out.
        QTest::newRow("one already given")
            << QStringList{"Check", "&Categories"} << QStringList{"C&heck", "&Categories"};
        // The second entry has only the letter e, which is taken regardless of case. The F of "F2"
        // after the tab is shortcut text and must not be used, so the entry stays without a key.
        QTest::newRow("a shown key is no candidate")
            << QStringList{"E", "e\tF2"} << QStringList{"&E", "e\tF2"};
        // A doubled ampersand stands for a literal one in the shown text, so it neither counts as
        // a key already given nor gets changed.
        QTest::newRow("an ampersand in the text")
            << QStringList{"A && B"} << QStringList{"&A && B"};
    }
    void mnemonicsAreGivenWhereMissing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, given);
        QMenu menu;
        for (const QString& text : texts)
            menu.addAction(text);
        // Works on the whole menu at once, after the actions are in, since a letter can be chosen
        // only with the other entries known.
        Mnemonics::GiveAll(menu);
        QStringList shown;
        for (const QAction* action : menu.actions())
            shown << action->text();
        QCOMPARE(shown, given);
    }
};

int main(int argc, char* argv[])
{
    // A screen large enough for the windows at their places.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    // One screen of 1600 by 1200 holds the largest size used here, 1400 by 1000. A ratio of 1
    // keeps a logical pixel equal to a device pixel.
    TestSupport::WriteAll(config, "{\"screens\": [{\"name\": \"one\", \"x\": 0, \"y\": 0, "
                                  "\"width\": 1600, \"height\": 1200, \"logicalDpi\": 96, "
                                  "\"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    // Must come before the QApplication below, which picks its platform plugin from this variable
    // while it is constructed. This is also why the usual QTEST_MAIN is not used.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowLook test;
    // Returns the number of failed tests as the exit code, so zero means that all passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowlook.moc"
