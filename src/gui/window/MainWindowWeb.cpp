/*
 * Joins the main window to what is fetched or remembered about links. The list model pulls status
 * texts and icons through callbacks, and a recorded check or an arrived icon makes it refresh a
 * column. Check outcomes sit in one store, opened on demand for the current database path and
 * shared by the status texts, the recording of checks and the dead link filter. Fetching titles
 * runs a nested event loop until the fetcher is idle, the user cancels or the document is about to
 * be cleared.
 */
#include "gui/window/MainWindow.h"

#include "core/health/HealthStore.h"
#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/web/PageFetcher.h"
#include "core/web/PageTitles.h"
#include "gui/list/IconCache.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTreeView>

#include <unordered_map>

// What the web says about the links: the kept outcomes of link checks (the Status column, Show
// Dead Links), the pages' titles, the sites' icons.

void MainWindow::ConnectWebEvents()
{
    connect(showDeadLinksAction, &QAction::triggered, this, &MainWindow::ShowDeadLinks);
    connect(fetchTitlesAction, &QAction::triggered, this, &MainWindow::FetchTitles);
    ConnectWebCells();
}

void MainWindow::ConnectWebCells()
{
    // The store is looked up at each call, so the callback follows a change of database instead of
    // holding on to a replaced store.
    listModel->SetStatusSource(
        [this](const Link& link) { return Health().StatusText(link.url.str(), HealthNow()); });
    icons = std::make_unique<IconCache>(QFontMetrics(linkList->font()).height());
    icons->SetFetching(settings.fetchIcons == 1);
    connect(icons.get(), &IconCache::Arrived, this, [this] { listModel->RefreshColumn(""); });
    listModel->SetIconSource([this](const Link& link) {
        // Read again for each icon asked for, so that a changed setting takes effect without
        // building a new cache.
        icons->SetFetching(settings.fetchIcons == 1);
        return icons->IconFor(link.url);
    });
}

HealthStore& MainWindow::Health()
{
    const QString path = Paths::ToQt(document.dbPath);
    const QString file = path.isEmpty() ? QString() : HealthStore::FileFor(path);
    // A store for another file is replaced here, so a reference kept from an earlier call dangles
    // once the database path has changed.
    if (!health || health->Path() != file)
        health = std::make_unique<HealthStore>(path);
    return *health;
}

void MainWindow::RememberCheck(const std::vector<std::string>& urls, const LinkChecker& checker)
{
    HealthStore& store = Health();
    store.RecordAll(urls, checker.Results(), HealthNow());
    // A failed save is shown but does not stop the column from being refreshed.
    const Status saved = store.Save();
    if (!saved)
        ShowError(saved);
    listModel->RefreshColumn("Status");
}

void MainWindow::KeepDeadLinks(std::vector<Link*>& rows)
{
    const HealthStore& store = Health();
    // Shortens the caller's vector in place; the rows are plain pointers, so no link is deleted.
    std::erase_if(rows,
                  [&store](const Link* link) { return !store.LastCheckFailed(link->url.str()); });
}

void MainWindow::ShowDeadLinks()
{
    // As a quick search does: the tabs go away, and Clear Search brings them back.
    searchBox->clear();
    deadLinksShown = true;
    tabStrip->SetTabIndex(0);
    tabStrip->Clear();
    tabStrip->setEnabled(false);
    RefreshList();
}

void MainWindow::FetchTitles()
{
    // Without a selection, the rows of the whole list are taken.
    std::vector<Link*> chosen = SelectedLinks();
    if (chosen.empty())
        chosen = listModel->Rows();
    const std::vector<Link*> wanting = PageTitles::LinksWanting(chosen);
    if (wanting.empty()) {
        ModalHost::Current().Inform(this, QStringLiteral("No selected link lacks a description."),
                                    QStringLiteral("Fetch Titles"));
        return;
    }
    PageFetcher fetcher;
    QProgressDialog progress(QStringLiteral("Fetching titles\u2026"), QStringLiteral("Cancel"), 0,
                             static_cast<int>(wanting.size()), this);
    progress.setObjectName(QStringLiteral("fetchTitlesProgress"));
    progress.setWindowTitle(QStringLiteral("Fetch Titles"));
    progress.setMinimumDuration(0);
    progress.setValue(0);
    std::unordered_map<int, Link*> linkOf;
    int done = 0;
    int filled = 0;
    // The loop is the context of the connections below and is declared after the locals they
    // capture, so it is destroyed first and the handlers go with it.
    QEventLoop loop;
    connect(&fetcher, &PageFetcher::Fetched, &loop, [&](int id, const PageFetcher::Page& page) {
        // An id that is not in the map yields a null pointer, which is turned away below; the
        // progress bar has moved on by then.
        Link* link = linkOf[id];
        ++done;
        progress.setValue(done);
        if (!page.Ok() || !link)
            return;
        const PageDetails details = ParsePageDetails(
            std::string_view(page.body.constData(), static_cast<size_t>(page.body.size())),
            std::string_view(page.contentType.constData(),
                             static_cast<size_t>(page.contentType.size())));
        // Failed pages and those where nothing is applied count in done but not in filled, so the
        // bar can be full with few titles found.
        if (PageTitles::Apply(*link, details)) {
            ++filled;
            document.SetModified(true);
            UpdateLinkRow(link);
        }
    });
    connect(&fetcher, &PageFetcher::Idle, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        fetcher.Cancel();
        loop.quit();
    });
    // A database cleared meanwhile (New, Open) ends the fetch: its links are gone.
    const auto cleared = connect(&document, &Document::aboutToClear, &loop, [&] {
        fetcher.Cancel();
        // Emptied so that no dead pointer can be found by id, and so that the closing status line
        // is left out.
        linkOf.clear();
        loop.quit();
    });
    for (Link* link : wanting)
        linkOf[fetcher.Fetch(QUrl(Text::ToQString(link->url).trimmed(), QUrl::TolerantMode))] =
            link;
    // The window still handles events during the nested loop, so the action is off to keep a
    // second fetch from starting inside the first.
    fetchTitlesAction->setEnabled(false);
    loop.exec();
    disconnect(cleared);
    fetchTitlesAction->setEnabled(true);
    progress.reset();
    // "1 of 1 title fetched.", "1 of 2 titles fetched.": the noun goes with the titles sought.
    if (!linkOf.empty())
        SayInStatusLine(QStringLiteral("%1 of %2 fetched.")
                            .arg(filled)
                            .arg(QString::fromStdString(CountText::Counted(
                                static_cast<long long>(wanting.size()), "title", "titles"))),
                        10000);
}
