/*
 * Serves the main list's cells from a vector of link pointers and a vector of column definitions.
 * Changes to either vector are made between the matching Qt model signals, so attached views and
 * their persistent indexes stay in step. Status text and icons come from callbacks, other cell
 * text from RowOrder. The callbacks' columns are recognised by caption, so renaming "Status" or
 * "Description" would cut them off.
 */
#include "gui/list/LinkListModel.h"

#include "core/platform/Text.h"
#include "core/views/RowOrder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// Above this many separate runs, per-run removals would cost more than one reset.
constexpr size_t kMaxRemovalRuns = 16;

} // namespace

LinkListModel::LinkListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int LinkListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int LinkListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns.size());
}

QVariant LinkListModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::DecorationRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Link& link = *rows[static_cast<size_t>(index.row())];
    const ColumnDef& column = columns[static_cast<size_t>(index.column())];
    if (role == Qt::DecorationRole) {
        if (!iconSource || column.caption != "Description")
            return {};
        const QIcon icon = iconSource(link);
        // An invalid variant, unlike a null icon, tells the delegate that there is no decoration
        // to leave room for.
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    if (column.caption == "Status")
        return statusSource ? statusSource(link) : QString();
    return Text::ToQString(RowOrder::CellText(column, link));
}

QVariant LinkListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns.size()))
        return {};
    return Text::ToQString(columns[static_cast<size_t>(section)].caption);
}

void LinkListModel::SetColumns(std::vector<ColumnDef> shown)
{
    beginResetModel();
    columns = std::move(shown);
    endResetModel();
}

void LinkListModel::ResetRows(std::vector<Link*> newRows)
{
    beginResetModel();
    rows = std::move(newRows);
    endResetModel();
}

Link* LinkListModel::LinkAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return nullptr;
    return rows[static_cast<size_t>(row)];
}

int LinkListModel::RowOf(const Link* link) const
{
    const auto at = std::find(rows.begin(), rows.end(), link);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

void LinkListModel::InsertRow(size_t at, Link* link)
{
    // Clamped before the announcement, so the row number given to views is the one actually
    // inserted.
    at = std::min(at, rows.size());
    const int row = static_cast<int>(at);
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), link);
    endInsertRows();
}

void LinkListModel::RemoveRows(const std::vector<Link*>& gone)
{
    if (gone.empty() || rows.empty())
        return;
    // Links are matched by address without being dereferenced, and repeats in the argument
    // collapse in the set.
    const std::unordered_set<const Link*> doomed(gone.begin(), gone.end());
    // One pass to find the runs of rows that go.
    std::vector<std::pair<size_t, size_t>> runs; // first, last
    bool manyRuns = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!doomed.count(rows[i]))
            continue;
        // Extends the last run when row i follows it directly: removing rows 2, 3, 4 and 7 gives
        // (2, 4) and (7, 7). A 17th run stops the scan and leads to the reset path.
        if (!runs.empty() && runs.back().second + 1 == i) {
            runs.back().second = i;
        } else if (runs.size() < kMaxRemovalRuns) {
            runs.emplace_back(i, i);
        } else {
            manyRuns = true;
            break;
        }
    }
    if (runs.empty())
        return;
    if (manyRuns) {
        beginResetModel();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&doomed](const Link* link) { return doomed.count(link) != 0; }),
                   rows.end());
        endResetModel();
        return;
    }
    // From the back, so the earlier runs keep their row numbers.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // Qt takes an inclusive last row, while erase takes an exclusive end, hence the + 1 below.
        beginRemoveRows(QModelIndex(), static_cast<int>(run->first), static_cast<int>(run->second));
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(run->first),
                   rows.begin() + static_cast<std::ptrdiff_t>(run->second + 1));
        endRemoveRows();
    }
}

void LinkListModel::UpdateRow(const Link* link)
{
    // Without columns the last column would be -1, which makes no valid index.
    if (columns.empty())
        return;
    const int last = static_cast<int>(columns.size()) - 1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == link) {
            const int row = static_cast<int>(i);
            Q_EMIT dataChanged(index(row, 0), index(row, last), {Qt::DisplayRole});
        }
    }
}

void LinkListModel::Reorder(const std::function<void(std::vector<Link*>&)>& sorter)
{
    // Emitted before the persistent indexes are read, because selection models and views may
    // create theirs in response to this signal.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const Link*> kept;
    kept.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        kept.push_back(rows[static_cast<size_t>(index.row())]);

    // The sorter may only permute the rows: layout signals announce no change in their number, and
    // each kept link must be found again below.
    sorter(rows);

    if (!before.isEmpty()) {
        // Only the links that persistent indexes point at need their new row.
        std::unordered_map<const Link*, int> newRow;
        for (const Link* link : kept)
            newRow.emplace(link, -1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto at = newRow.find(rows[i]);
            // The first matching row wins if a link is shown more than once.
            if (at != newRow.end() && at->second < 0)
                at->second = static_cast<int>(i);
        }
        QModelIndexList after;
        after.reserve(before.size());
        // Pairs each old index with its new one, position by position: a selected link that moves
        // from row 5 to row 0 keeps its column and becomes (0, column).
        for (qsizetype i = 0; i < before.size(); ++i)
            after << index(newRow[kept[static_cast<size_t>(i)]], before[i].column());
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void LinkListModel::SetStatusSource(std::function<QString(const Link&)> source)
{
    statusSource = std::move(source);
    RefreshColumn("Status");
}

void LinkListModel::SetIconSource(std::function<QIcon(const Link&)> source)
{
    iconSource = std::move(source);
    RefreshColumn("");
}

void LinkListModel::RefreshColumn(const std::string& caption)
{
    // The empty caption stands for the icons, which are drawn in the Description column. The
    // reference binds to a temporary string and extends its life to the end of the function.
    const std::string& wanted = caption.empty() ? std::string("Description") : caption;
    for (size_t i = 0; i < columns.size(); ++i) {
        // With no rows the last index would be row -1, so nothing is announced.
        if (columns[i].caption != wanted || rows.empty())
            continue;
        const int column = static_cast<int>(i);
        Q_EMIT dataChanged(index(0, column), index(static_cast<int>(rows.size()) - 1, column),
                           {caption.empty() ? Qt::DecorationRole : Qt::DisplayRole});
    }
}
