/*
 * Runs a main window against a loopback HTTP server to test what it fetches from the web: link
 * checks, page titles and notes, and site icons. A slot fills a Window with links, queues in a
 * scripted host what each dialog will be answered, triggers an action, then compares rows, cells,
 * counted requests and the saved file. The server and the temporary home folder are made in
 * initTestCase and shared by the slots after it, so requests pile up across them unless a slot
 * clears them.
 */
#include "EditingFixture.h"
#include "common/DialogChild.h"
#include "common/LinkDialogWidgets.h"
#include "common/LoopbackHttpServer.h"
#include "common/ScriptedModalHost.h"
#include "core/health/HealthStore.h"
#include "core/storage/DatabaseFile.h"
#include "gui/list/IconCache.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using EditingFixture::Window;

namespace {

using Route = LoopbackHttpServer::Route;

Route Page(const QByteArray& body)
{
    Route route = Route::Answer(200);
    route.body = body;
    route.contentType = "text/html; charset=utf-8";
    return route;
}

// Dialog script that lets the running check end by itself. A result of 0 is read as not finished
// yet, so a dialog that already ended with another code skips the wait, which would otherwise sit
// out a signal already sent. A timeout of 20 seconds gives -1.
int WaitForTheCheck(QDialog& dialog)
{
    QSignalSpy finished(&dialog, &QDialog::finished);
    if (dialog.result() == 0 && !finished.wait(20000))
        return -1;
    return dialog.result();
}

// Gives the position among the columns the list model has now, which is the number index() needs,
// or -1 when the caption is not among them. It differs from a position in settings.columnDefs,
// which also holds hidden columns.
int Column(const Window& window, const char* caption)
{
    const auto& columns = window.form.listModel->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].caption == caption)
            return static_cast<int>(i);
    }
    return -1;
}

// Rows come in the order shown, so a comparison checks order as well as content.
QStringList Descriptions(const Window& window)
{
    QStringList rows;
    for (int row = 0; row < window.Rows(); ++row)
        rows << QString::fromStdString(window.Row(row)->description.str());
    return rows;
}

} // namespace

class TestWebWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // State and cache go into the temporary folder, and this is set before the first Window
        // exists, so the user's own folders stay out of the test.
        qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
        // The entity in the title must arrive decoded: "An &amp; article" is expected as "An &
        // article" in the tests below.
        server->SetRoute("/article", Page("<title>An &amp; article</title>"
                                          "<meta name=description content='What it says'>"));
        server->SetRoute("/shared", Page("<meta property=og:title content='Shared title'>"));
    }

    void theStatusColumnAndDeadLinksAfterACheck()
    {
        Window window;
        window.AddLink("Live", Url("/ok"));
        window.AddLink("Gone", Url("/missing"));
        // The query makes this a different URL with the same 404 answer, so its result is kept
        // apart from that of /missing.
        window.AddLink("News gone", Url("/missing?news"), 0, "news");
        window.AddLink("Unasked", Url("/missing?unasked"));
        window.form.document.dbPath = window.work.Path(QStringLiteral("links.zdd"));
        QVERIFY(SaveDatabase(window.form.document).ok());
        // Taken after the save and before the check, to compare byte for byte at the end.
        const std::string before = TestSupport::ReadAll(window.work.QPath("links.zdd"));
        // The Status column, shown as the Columns dialog shows it.
        const int status = window.form.settings.columnDefs.IndexOfCaption("Status");
        QVERIFY(status >= 0);
        window.form.settings.columnDefs.Get(status).visible = true;
        window.form.RebuildColumns();
        window.Show();
        // Row 3 stays out of the selection. It would fail too, but must not be asked.
        window.Select({0, 1, 2});

        ScopedScriptedHost host;
        host->choiceAnswers.push_back(0); // Check Selected Rows
        // Scripts are used in order: the first sits through the check, the second closes the
        // dialog that follows.
        host->dialogScripts.push_back(WaitForTheCheck);
        host->dialogScripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
        window.form.checkLinksAction->trigger();

        const int column = Column(window, "Status");
        QVERIFY(column >= 0);
        const auto cell = [&](int row) {
            return window.form.listModel->index(row, column).data().toString();
        };
        QCOMPARE(cell(0), QStringLiteral("ok: 200, just now"));
        QCOMPARE(cell(1), QStringLiteral("failed once: 404, just now"));
        // An unchecked link has an empty status, neither ok nor failed.
        QCOMPARE(cell(3), QString());

        window.form.showDeadLinksAction->trigger();
        // "Unasked" is missing here although its page gives 404 as well: only links whose check
        // failed are listed.
        QCOMPARE(Descriptions(window), (QStringList{"Gone", "News gone"}));
        QVERIFY(!window.form.tabStrip->isEnabled());
        window.form.clearSearchButton->click();
        QCOMPARE(window.Rows(), 4);
        QVERIFY(window.form.tabStrip->isEnabled());

        // Kept outside the database, whose file is as it was; a window opened later sees it.
        QVERIFY(QFile::exists(HealthStore::FileFor(window.work.QPath("links.zdd"))));
        QCOMPARE(TestSupport::ReadAll(window.work.QPath("links.zdd")), before);
        QVERIFY(!window.form.document.modified);
        // A second store built from the same path has only what was written to disk, so these
        // answers prove the results were saved.
        const HealthStore kept(window.work.QPath("links.zdd"));
        QVERIFY(kept.LastCheckFailed(Url("/missing?news")));
        QVERIFY(!kept.LastCheckFailed(Url("/ok")));
    }

    void aNewLinksPageFillsWhatIsEmpty_data()
    {
        QTest::addColumn<QString>("typedDescription");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("notes");
        QTest::newRow("title and description") << QString() << "/article"
                                               << "An & article"
                                               << "What it says";
        QTest::newRow("og:title") << QString() << "/shared"
                                  << "Shared title" << QString();
        QTest::newRow("a typed description stays") << "Mine"
                                                   << "/article"
                                                   << "Mine"
                                                   << "What it says";
        QTest::newRow("a page that is not there fills nothing")
            << QString() << "/missing" << QString() << QString();
    }

    void aNewLinksPageFillsWhatIsEmpty()
    {
        QFETCH(QString, typedDescription);
        QFETCH(QString, path);
        QFETCH(QString, description);
        QFETCH(QString, notes);
        Window window;
        window.Show();
        ScopedScriptedHost host;
        QString shownDescription;
        QString shownNotes;
        bool busyShown = false;
        // Runs inside the click on addButton below. QVERIFY cannot be used in a lambda that
        // returns int, so the script copies what it sees into the locals and the slot checks them
        // afterwards.
        host->dialogScripts.push_back([&](QDialog& dialog) {
            LinkDialogWidgets boxes(dialog);
            boxes.description->setText(typedDescription);
            boxes.url->setText(QString::fromStdString(Url(path.toStdString())));
            // setText() does not emit editingFinished, so the signal that starts the fetch is sent
            // by hand.
            Q_EMIT boxes.url->editingFinished(); // the field is left
            QLabel& busy = Child<QLabel>(dialog, "fetchingLabel");
            // isHidden() tells whether the label itself was hidden, whatever the state of its
            // parents. It is read before events run, so a quick answer cannot hide the label
            // first.
            busyShown = !busy.isHidden();
            if (!QTest::qWaitFor([&busy] { return busy.isHidden(); }, 5000))
                return -1;
            shownDescription = boxes.description->text();
            shownNotes = boxes.notes->toPlainText();
            boxes.ok->click();
            return dialog.result();
        });
        window.form.addButton->click();
        QVERIFY(busyShown);
        QCOMPARE(shownDescription, description);
        QCOMPARE(shownNotes, notes);
        QCOMPARE(window.form.db().links.size(), size_t(1));
        QCOMPARE(QString::fromStdString(window.form.db().links[0]->description.str()), description);
    }

    void fetchTitlesFillsOnlyEmptyDescriptions()
    {
        Window window;
        window.AddLink("", Url("/article"));
        window.AddLink("Kept", Url("/shared"));
        window.AddLink("", Url("/shared?2"));
        window.AddLink("", "ftp://files.example/");
        window.Show();
        ScopedScriptedHost host;
        // Earlier slots used the same server; without this their requests would be counted below.
        server->requests.clear();
        window.form.fetchTitlesAction->trigger();
        QCOMPARE(Descriptions(window), (QStringList{"An & article", "Kept", "Shared title", ""}));
        // One request for /article and one for /shared?2. The link with a description and the ftp
        // link cause none.
        QCOMPARE(int(server->requests.size()), 2);
        QVERIFY(window.form.document.modified);
    }

    void iconsArriveWithoutTheListWaiting()
    {
        // A server of its own, so the request count at the end covers this slot alone.
        LoopbackHttpServer site;
        QVERIFY(site.Listen());
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(0xffc02020);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        Route icon = Route::Answer(200);
        icon.body = png;
        icon.contentType = "image/png";
        site.SetRoute("/favicon.ico", icon);
        Window window;
        window.AddLink("One", site.Url("/a").toStdString());
        window.AddLink("Two", site.Url("/b").toStdString());
        window.form.settings.fetchIcons = 1;
        window.form.document.dbPath = window.work.Path(QStringLiteral("links.zdd"));
        QVERIFY(SaveDatabase(window.form.document).ok());
        const std::string before = TestSupport::ReadAll(window.work.QPath("links.zdd"));
        window.Show();
        const QModelIndex first = window.form.listModel->index(0, Column(window, "Description"));
        // No icon yet right after showing: the list appeared without waiting for the site.
        QVERIFY(first.data(Qt::DecorationRole).isNull());
        // No events run between the check above and this spy, so the change cannot slip by before
        // the wait.
        QSignalSpy changed(window.form.listModel.get(), &QAbstractItemModel::dataChanged);
        QVERIFY(changed.wait(5000));
        QVERIFY(!first.data(Qt::DecorationRole).isNull());
        QVERIFY(!window.form.listModel->index(1, 0).data(Qt::DecorationRole).isNull());
        QCOMPARE(int(site.requests.size()), 2); // the page and its icon, once for both links
        // Icons live in the cache, never in the database.
        QVERIFY(!window.form.document.modified);
        QCOMPARE(TestSupport::ReadAll(window.work.QPath("links.zdd")), before);
    }

private:
    // Needs the server that initTestCase starts, so it can be called only from slots that run
    // after it.
    std::string Url(const std::string& path) const
    {
        return server->Url(QString::fromStdString(path)).toStdString();
    }

    // Declared before the server, so it is destroyed, and its folder removed, after the server is
    // gone.
    QTemporaryDir home;
    std::unique_ptr<LoopbackHttpServer> server;
};

QTEST_MAIN(TestWebWindow)
#include "tst_webwindow.moc"
