#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class ColumnDefs;

// Customize Columns: which columns the main list shows and in which order. It edits
// `workingDefs`, a copy the main window makes before each showing and keeps or drops afterwards.
class ColumnsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ColumnsDialog(QWidget* parent = nullptr);

    // Not owned.
    ColumnDefs* workingDefs = nullptr;

    // Hidden captions into ListBox1, shown ones into ListBox2, both in collection order; no row
    // selected afterwards.
    void FillColumnLists();
    void addButtonClick();
    void removeButtonClick();
    // Toward the front / toward the back.
    void SpeedButton3Click();
    void SpeedButton4Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    void SetShown(QListWidget* box, bool visible);
    // Moves the selected shown column by one position (-1 toward the front, +1 toward the back).
    void Move(int step);
};
