/*
 * Orders the rows of the list and runs the quick search. A header click settles the column and
 * direction, then SortRows reorders the model and mirrors both in the header. A search empties and
 * disables the tabs; ClearQuickSearch undoes that, refilling them and choosing a tab before it
 * refreshes the list.
 */
#include "gui/window/TForm1.h"

#include "gui/list/ZDLinkListModel.h"
#include "gui/list/ZDTabControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

void TForm1::ListView1ColumnClick(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    selfSorting = true;
    const std::string oldColumn = sortColumn;
    const auto& shown = listModel->Columns();
    if (column >= 0 && column < static_cast<int>(shown.size()))
        sortColumn = shown[static_cast<size_t>(column)].caption;
    // The same column again flips the direction, 0 to 1 and back, and a new column starts
    // ascending. An index out of range leaves sortColumn alone, so it flips the direction too.
    if (sortColumn == oldColumn)
        sortDescending = sortDescending == 0 ? 1 : 0;
    else
        sortDescending = 0;
    SortRows();
    QApplication::restoreOverrideCursor();
}

int TForm1::ListView1Compare(const ZDlink& a, const ZDlink& b) const
{
    return CompareRows(a, b);
}

void TForm1::SortRows()
{
    // A stable sort placing A after B exactly when ListView1Compare answers 1; the descending
    // order keeps rows with equal keys in their order too.
    listModel->Reorder([this](std::vector<ZDlink*>& rows) { SortLinkRows(rows); });
    rowsInOrder = true;
    // The header shows which column orders the rows, and which way.
    int section = -1;
    const auto& shown = listModel->Columns();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].caption == sortColumn)
            section = static_cast<int>(i);
    }
    QHeaderView* header = ListView1->header();
    // The sort column may be one that is not shown; the section is then -1 and the arrow is
    // hidden, though the rows are sorted all the same.
    header->setSortIndicatorShown(section >= 0);
    if (section >= 0)
        header->setSortIndicator(section,
                                 sortDescending == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TForm1::quicksearchKeyDown(int key)
{
    // Noted before RunQuickSearch empties the strip, because ClearQuickSearch may need it to find
    // the way back.
    previousTabIndex = TabControl1->TabIndex();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunQuickSearch();
        quicksearch->setFocus();
    }
}

void TForm1::RunQuickSearch()
{
    if (quicksearch->text().isEmpty()) {
        ClearQuickSearch();
        return;
    }
    TabControl1->SetTabIndex(0);
    TabControl1->Clear();
    TabControl1->setEnabled(false);
    RefreshList();
}

void TForm1::ClearQuickSearch()
{
    quicksearch->clear();
    TabControl1->setEnabled(true);
    RefreshTabs();
    int tab = FindTab(currentTab);
    // The tab that was open may be gone by now. Its old position is used instead, one further left
    // if that was the last: with 5 tabs, 4 becomes 3 while 2 stays 2.
    if (tab == -1) {
        tab = previousTabIndex;
        if (previousTabIndex >= TabControl1->Count() - 1)
            --tab;
    }
    TabControl1->SetTabIndex(tab);
    RefreshList();
}

void TForm1::SearchButtonClick()
{
    ClearQuickSearch();
}
