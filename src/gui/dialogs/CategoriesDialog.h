#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CategoryDialog;
class Category;
class Document;

// The Categories dialog. Add, Edit and Delete change the document's categories at once; closing
// undoes nothing.
class CategoriesDialog : public QDialog
{
    Q_OBJECT

public:
    CategoriesDialog(Document& document, CategoryDialog& categoryDialog, QWidget* parent = nullptr);

    enum Column { CodeColumn = 0, OrderColumn = 1, ExportColumn = 2 };

    // Shows one row per active category, in list order, unsorted, until the user closes the
    // dialog; afterwards the rows sort by Order.
    void run();
    // The column the rows are sorted by. It outlives each opening: Export at start, a header
    // click sets it, and every close sets Order.
    int SortKey() const { return sortKey; }

private:
    void FillRows();
    Category* RowCategory(int row) const;
    int SelectedRow() const;
    void AddCategory();
    void EditSelectedCategory();
    void DeleteSelectedCategory();
    void SortBy(int column);
    // Negative when row a sorts before row b by sortKey, 0 when their keys are equal.
    int Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const;
    void SortRows();
    void AddRow(Category& category, const QString& orderText);

    Document& document;
    CategoryDialog& categoryDialog;
    int sortKey = ExportColumn;
    QTreeWidget* categoryList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* editButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* closeButton = nullptr;
};
