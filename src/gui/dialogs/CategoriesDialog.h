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
    CategoriesDialog(Document& document, CategoryDialog& catAdd, QWidget* parent = nullptr);

    enum Column { CodeColumn = 0, OrderColumn = 1, ExportColumn = 2 };

    // The column the rows are sorted by. It outlives each opening: 2 at start, a header click
    // sets it, and the main window sets 1 after every close.
    int sortKey = ExportColumn;

    // One row per active category, in list order, unsorted.
    void FillRows();
    Category* RowCategory(int row) const;
    int SelectedRow() const;

    void Add_ButtonClick();
    void Edit_ButtonClick();
    void EditSelectedCategory();
    void Remove_ButtonClick();
    void ListView1ColumnClick(int column);
    // Negative when row a sorts before row b by sortKey, 0 when their keys are equal.
    int ListView1Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const;
    void SortRows();
    void Button3Click();

    QTreeWidget* ListView1 = nullptr;
    QPushButton* Add_Button = nullptr;
    QPushButton* Edit_Button = nullptr;
    QPushButton* Remove_Button = nullptr;
    QPushButton* Button3 = nullptr;

private:
    void AddRow(Category& category, const QString& orderText);
    Document& document;
    CategoryDialog& catAdd;
};
