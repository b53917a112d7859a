#pragma once

#include "core/sync/Merge.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// "Merge Conflicts": the fields that both sides of a merge changed, each its own way. A row per
// field (the link, the field, mine, theirs); a tick in the Mine or the Theirs cell says which
// value the merged record keeps. All Mine and All Theirs tick a whole column.
class MergeConflictsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MergeConflictsDialog(QWidget* parent = nullptr);

    // One side per conflict, in their order, starting from what each conflict holds now;
    // nothing when cancelled.
    std::optional<std::vector<MergeSide>> Ask(const std::vector<MergeConflict>& conflicts);

    // The columns of the table.
    enum Column { LinkColumn, FieldColumn, MineColumn, TheirsColumn };

private:
    void SetAll(MergeSide side);
    void Choose(int row, MergeSide side);
    std::vector<MergeSide> Choices() const;

    QLabel* summaryLabel = nullptr;
    QTableWidget* conflictTable = nullptr;
    QPushButton* allMineButton = nullptr;
    QPushButton* allTheirsButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    bool choosing = false;
};
