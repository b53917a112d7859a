#pragma once

#include "core/model/ColumnDefs.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// Customize Columns: which columns the main list shows and in which order. It edits a copy of
// the definitions it is given and hands the edited set back on Ok.
class ColumnsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ColumnsDialog(QWidget* parent = nullptr);

    // Nothing when the user cancels.
    std::optional<ColumnDefs> edit(const ColumnDefs& columns);

private:
    // Hidden captions into availableList, shown ones into shownList, both in collection order;
    // no row selected afterwards.
    void FillColumnLists();
    void SetShown(QListWidget* box, bool visible);
    // Moves the selected shown column by one position (-1 toward the front, +1 toward the back).
    void Move(int step);

    ColumnDefs working;
    QLabel* availableLabel = nullptr;
    QLabel* shownLabel = nullptr;
    QListWidget* availableList = nullptr;
    QListWidget* shownList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QToolButton* upButton = nullptr;
    QToolButton* downButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
