#pragma once

#include "core/model/ColumnDef.h"
#include "core/model/Link.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <functional>
#include <vector>

// The rows of the main list: one non-owning pointer per shown link (8 bytes a row, nothing else
// per row), one column per visible column definition. Every change is announced with the
// narrowest signal that fits: a row insert, a row removal (or one reset when many scattered rows
// go), a row's dataChanged, a layout change for a reorder, a reset for a refill.
class LinkListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit LinkListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The columns, copied from the visible definitions in their order. Resets the model; the rows
    // stay.
    void SetColumns(std::vector<ColumnDef> shown);
    const std::vector<ColumnDef>& Columns() const { return columns; }

    // Replaces every row at once (one reset, no per-row signal).
    void ResetRows(std::vector<Link*> newRows);
    void Clear() { ResetRows({}); }

    const std::vector<Link*>& Rows() const { return rows; }
    // The link of a row, or nullptr when the row does not exist.
    Link* LinkAt(int row) const;
    // The first row showing this link, or -1.
    int RowOf(const Link* link) const;

    // Inserts one row at `at` (clamped to the end).
    void InsertRow(size_t at, Link* link);
    void AppendRow(Link* link) { InsertRow(rows.size(), link); }
    // Removes every row whose link is in `gone`, in one pass over the rows. A single run of rows
    // goes as one row removal; rows spread over many places go with one reset.
    void RemoveRows(const std::vector<Link*>& gone);
    // Announces that the cells of every row showing this link changed.
    void UpdateRow(const Link* link);

    // What the links do not hold: the text of the "Status" column, and the icon shown before the
    // description (a null icon: none). Asked only for the rows the view paints.
    void SetStatusSource(std::function<QString(const Link&)> source);
    void SetIconSource(std::function<QIcon(const Link&)> source);
    // Announces that every row's cells of the column captioned so changed ("": the icons).
    void RefreshColumn(const std::string& caption);

    // Reorders the rows with `sorter`, keeping persistent indexes (the selection, the current
    // row) on their links.
    void Reorder(const std::function<void(std::vector<Link*>&)>& sorter);

private:
    std::vector<Link*> rows;
    std::vector<ColumnDef> columns;
    std::function<QString(const Link&)> statusSource;
    std::function<QIcon(const Link&)> iconSource;
};
