#include "gui/window/TForm1.h"

#include "core/health/DuplicateFinder.h"
#include "core/health/LinkChecker.h"
#include "gui/dialogs/TDuplicates.h"
#include "gui/dialogs/TLinkCheckProgress.h"
#include "gui/dialogs/TLinkCheckResults.h"
#include "gui/list/ZDLinkListModel.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>

#include <unordered_set>

void TForm1::ConnectHealthEvents()
{
    connect(CheckLinks1, &QAction::triggered, this, &TForm1::CheckLinks);
    connect(FindDuplicates1, &QAction::triggered, this, &TForm1::FindDuplicates);
}

void TForm1::CheckLinks()
{
    if (runningCheck)
        return;
    std::vector<ZDlink*> chosen = SelectedLinks();
    if (chosen.empty())
        chosen = listModel->Rows();
    if (chosen.empty())
        return;
    std::vector<std::string> urls;
    urls.reserve(chosen.size());
    for (const ZDlink* link : chosen)
        urls.emplace_back(link->url);

    // The check only reads the links: nothing is marked modified, nothing is written. The
    // window stays usable meanwhile (the list scrolls, rows can be chosen); links deleted in the
    // meantime stay in memory, and a database cleared away abandons the check.
    LinkChecker checker;
    TLinkCheckProgress progress(checker, this);
    runningCheck = &checker;
    checkAbandoned = false;
    CheckLinks1->setEnabled(false);
    checker.Start(urls);
    ModalHost::Current().RunModeless(progress);
    // However the dialog went away, no request outlives it.
    checker.Cancel();
    runningCheck = nullptr;
    CheckLinks1->setEnabled(true);
    if (checkAbandoned)
        return;

    TLinkCheckResults results(this);
    results.SetResults(chosen, checker);
    if (ModalHost::Current().ExecDialog(results) == QDialog::Accepted)
        SelectLinkRows(results.linksToSelect);
}

void TForm1::FindDuplicates()
{
    const auto groups = DuplicateFinder::FindGroups(listModel->Rows());
    if (groups.empty()) {
        ModalHost::Current().Inform(this, QStringLiteral("No duplicate links found."),
                                    QStringLiteral("Find Duplicates"));
        return;
    }
    TDuplicates dialog(this);
    dialog.SetGroups(groups);
    if (ModalHost::Current().ExecDialog(dialog) == QDialog::Accepted)
        SelectLinkRows(dialog.linksToSelect);
}

void TForm1::SelectLinkRows(const std::vector<ZDlink*>& chosen)
{
    const std::unordered_set<const ZDlink*> wanted(chosen.begin(), chosen.end());
    const std::vector<ZDlink*>& rows = listModel->Rows();
    const int lastColumn = std::max(0, listModel->columnCount() - 1);
    QItemSelection selection;
    int first = -1;
    for (size_t row = 0; row < rows.size();) {
        if (!wanted.count(rows[row])) {
            ++row;
            continue;
        }
        size_t end = row;
        while (end + 1 < rows.size() && wanted.count(rows[end + 1]))
            ++end;
        selection.select(listModel->index(static_cast<int>(row), 0),
                         listModel->index(static_cast<int>(end), lastColumn));
        if (first < 0)
            first = static_cast<int>(row);
        row = end + 1;
    }
    QItemSelectionModel* model = ListView1->selectionModel();
    model->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (first >= 0) {
        const QModelIndex current = listModel->index(first, 0);
        model->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
        ListView1->scrollTo(current);
    }
    ListView1->setFocus();
}
