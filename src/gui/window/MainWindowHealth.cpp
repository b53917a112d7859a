/*
 * Runs the link check and the search for duplicates, and turns what the user picks in their result
 * dialogs into a selection in the list. CheckLinks asks which links to take, runs the checker
 * behind a progress dialog, stores the outcome and then shows the results. FindDuplicates looks
 * through the rows on show. Neither changes a link here; both end in SelectLinkRows, which matches
 * links to rows by pointer.
 */
#include "gui/window/MainWindow.h"

#include "core/health/DuplicateFinder.h"
#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "gui/dialogs/DuplicatesDialog.h"
#include "gui/dialogs/LinkCheckProgressDialog.h"
#include "gui/dialogs/LinkCheckResultsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <unordered_set>

void MainWindow::ConnectHealthEvents()
{
    connect(checkLinksAction, &QAction::triggered, this, &MainWindow::CheckLinks);
    connect(findDuplicatesAction, &QAction::triggered, this, &MainWindow::FindDuplicates);
}

namespace {

// The longest a check of this many links may take: each link waits at most its time limit, and
// that many run at once.
int MinutesAtMost(size_t links, const LinkChecker::Settings& limits)
{
    // Computed in floating point, so no part of a second is lost before rounding up. With 100
    // links, a limit of 10000 ms and 8 jobs this is 125 seconds, which is told as 3 minutes. A job
    // count of 0 is taken as 1 to avoid dividing by zero.
    const double seconds =
        static_cast<double>(links) * limits.timeoutMs / 1000.0 / std::max(1, limits.jobs);
    return std::max(1, static_cast<int>(std::ceil(seconds / 60.0)));
}

QString LinksText(size_t count)
{
    return QString::fromStdString(
        CountText::Counted(static_cast<long long>(count), "link", "links"));
}

QString MinutesText(int minutes)
{
    return QString::fromStdString(CountText::Counted(minutes, "minute", "minutes"));
}

} // namespace

// Fills chosen and answers true only when the user agreed to a check; on false chosen is left as
// it was.
bool MainWindow::AskWhichLinksToCheck(std::vector<Link*>& chosen)
{
    // Default limits, which fit the estimate to CheckLinks because it sets none on its checker
    // either.
    const LinkChecker::Settings limits;
    const std::vector<Link*> shown = listModel->Rows();
    const std::vector<Link*> selected = SelectedLinks();
    const QString caption = QStringLiteral("Check Links");
    const auto question = [&](size_t count) {
        return QStringLiteral("Check %1? This may take about %2.")
            .arg(LinksText(count), MinutesText(MinutesAtMost(count, limits)));
    };
    ModalHost& host = ModalHost::Current();
    // With no row or every row selected there is only one set to offer, so the question has two
    // buttons. An empty list ends without a question.
    if (selected.empty() || selected.size() == shown.size()) {
        if (shown.empty())
            return false;
        if (host.Choose(this, question(shown.size()), caption,
                        {QStringLiteral("Check"), QStringLiteral("Cancel")}) != 0)
            return false;
        chosen = shown;
        return true;
    }
    const QString text =
        question(selected.size()) +
        QStringLiteral("\n\nOr check all %1 of the shown tab (about %2).")
            .arg(LinksText(shown.size()), MinutesText(MinutesAtMost(shown.size(), limits)));
    // Choose answers with the position of the button, so the cases must follow the order of this
    // list. Any other answer counts as cancel.
    switch (host.Choose(this, text, caption,
                        {QStringLiteral("Check Selected Rows"), QStringLiteral("Check Shown Tab"),
                         QStringLiteral("Cancel")})) {
    case 0:
        chosen = selected;
        return true;
    case 1:
        chosen = shown;
        return true;
    default:
        return false;
    }
}

void MainWindow::CheckLinks()
{
    // The window stays usable during a check, so this can be called again while progress.Run is
    // still going.
    if (runningCheck)
        return;
    std::vector<Link*> chosen;
    if (!AskWhichLinksToCheck(chosen) || chosen.empty())
        return;
    // The checker gets copies of the addresses, in the order of chosen.
    std::vector<std::string> urls;
    urls.reserve(chosen.size());
    for (const Link* link : chosen)
        urls.emplace_back(link->url);

    // The check only reads the links: nothing is marked modified, nothing is written. The
    // window stays usable meanwhile (the list scrolls, rows can be chosen); links deleted in the
    // meantime stay in memory, and a database cleared away abandons the check.
    LinkChecker checker;
    // Declared after the checker it refers to, so it is destroyed first.
    LinkCheckProgressDialog progress(checker, this);
    runningCheck = &checker;
    checkAbandoned = false;
    checkLinksAction->setEnabled(false);
    checker.Start(urls);
    progress.Run();
    // However the dialog went away, no request outlives it.
    checker.Cancel();
    // The pointer leads to a local object and must be cleared before this method returns, on the
    // abandoned path too.
    runningCheck = nullptr;
    checkLinksAction->setEnabled(true);
    // The database was cleared meanwhile, so the pointers in chosen can no longer be relied on and
    // nothing below may use them.
    if (checkAbandoned)
        return;
    RememberCheck(urls, checker);

    LinkCheckResultsDialog results(this);
    if (const auto picked = results.ChooseLinks(chosen, checker))
        SelectLinkRows(*picked);
}

void MainWindow::FindDuplicates()
{
    // The copy kept is the oldest, whatever the list's sort shows first.
    const std::vector<Link*> links =
        DuplicateFinder::InDatabaseOrder(db().links, listModel->Rows());
    DuplicateFinder::Options loose;
    loose.loose = true;
    // The loose search runs only when the exact one finds nothing; the message needs both to come
    // back empty.
    const bool exact = !DuplicateFinder::FindGroups(links).empty();
    if (!exact && DuplicateFinder::FindGroups(links, loose).empty()) {
        ModalHost::Current().Inform(this, QStringLiteral("No duplicate links found."),
                                    QStringLiteral("Find Duplicates"));
        return;
    }
    // Only addresses that differ in their scheme or a www.: the dialog opens with them.
    DuplicatesDialog dialog(this);
    if (const auto picked = dialog.ChooseLinks(links, !exact))
        SelectLinkRows(*picked);
}

// Replaces the selection with the rows of these links. Links without a row are passed over, and if
// none has one the selection ends up empty.
void MainWindow::SelectLinkRows(const std::vector<Link*>& chosen)
{
    // A hash set keeps this to one lookup per row, however many links are wanted.
    const std::unordered_set<const Link*> wanted(chosen.begin(), chosen.end());
    const std::vector<Link*>& rows = listModel->Rows();
    const int lastColumn = std::max(0, listModel->columnCount() - 1);
    QItemSelection selection;
    int first = -1;
    for (size_t row = 0; row < rows.size();) {
        if (!wanted.count(rows[row])) {
            ++row;
            continue;
        }
        // Neighbouring rows are joined into one range, which keeps the selection small: wanted
        // rows 2, 3, 4 and 7 become the ranges 2 to 4 and 7 to 7.
        size_t end = row;
        while (end + 1 < rows.size() && wanted.count(rows[end + 1]))
            ++end;
        selection.select(listModel->index(static_cast<int>(row), 0),
                         listModel->index(static_cast<int>(end), lastColumn));
        if (first < 0)
            first = static_cast<int>(row);
        row = end + 1;
    }
    QItemSelectionModel* model = linkList->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first >= 0) {
        const QModelIndex current = listModel->index(first, 0);
        // NoUpdate moves only the current row; any selecting flag would disturb the selection just
        // made.
        model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        linkList->scrollTo(current);
    }
    linkList->setFocus();
}
