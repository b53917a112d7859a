#pragma once

#include "core/model/ZDColumnDef.h"
#include "core/model/ZDlink.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

// The rows of the main list: one non-owning pointer per shown link (8 bytes a row, nothing else
// per row), one column per visible column definition. Every change is announced with the
// narrowest signal that fits: a row insert, a row removal (or one reset when many scattered rows
// go), a row's dataChanged, a layout change for a reorder, a reset for a refill.
class ZDLinkListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ZDLinkListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The columns, copied from the visible definitions in their order. Resets the model; the rows
    // stay.
    void SetColumns(std::vector<ZDColumnDef> shown);
    const std::vector<ZDColumnDef>& Columns() const { return columns; }

    // Replaces every row at once (one reset, no per-row signal).
    void ResetRows(std::vector<ZDlink*> newRows);
    void Clear() { ResetRows({}); }

    const std::vector<ZDlink*>& Rows() const { return rows; }
    // The link of a row, or nullptr when the row does not exist.
    ZDlink* LinkAt(int row) const;
    // The first row showing this link, or -1.
    int RowOf(const ZDlink* link) const;

    // Inserts one row at `at` (clamped to the end).
    void InsertRow(size_t at, ZDlink* link);
    void AppendRow(ZDlink* link) { InsertRow(rows.size(), link); }
    // Removes every row whose link is in `gone`, in one pass over the rows. A single run of rows
    // goes as one row removal; rows spread over many places go with one reset.
    void RemoveRows(const std::vector<ZDlink*>& gone);
    // Announces that the cells of every row showing this link changed.
    void UpdateRow(const ZDlink* link);

    // Reorders the rows with `sorter`, keeping persistent indexes (the selection, the current
    // row) on their links.
    void Reorder(const std::function<void(std::vector<ZDlink*>&)>& sorter);

private:
    std::vector<ZDlink*> rows;
    std::vector<ZDColumnDef> columns;
};
