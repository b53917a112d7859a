#include "gui/window/TForm1.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"
#include "gui/dialogs/TCustomColumns.h"
#include "gui/list/ZDLinkListModel.h"
#include "gui/list/ZDTabControl.h"
#include "gui/platform/ModalHost.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// Sees every key pressed in the quick-search box before the box handles it.
class KeyDownFilter : public QObject
{
public:
    KeyDownFilter(QObject* parent, std::function<void(int)> onKey)
        : QObject(parent)
        , onKey(std::move(onKey))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            onKey(static_cast<QKeyEvent*>(event)->key());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> onKey;
};

} // namespace

void TForm1::ConnectListEvents()
{
    listModel = new ZDLinkListModel(this);
    ListView1->setModel(listModel);
    ListView1->setUniformRowHeights(true);

    connect(TabControl1, &ZDTabControl::Change, this, &TForm1::TabControl1Change);
    connect(GoToCategory2, &QComboBox::activated, this, &TForm1::GoToCategory2Change);
    connect(viewselect2, &QComboBox::activated, this, &TForm1::viewselect2Change);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &TForm1::ListView1ColumnClick);
    quicksearch->installEventFilter(
        new KeyDownFilter(quicksearch, [this](int key) { quicksearchKeyDown(key); }));
    connect(SearchButton, &QToolButton::clicked, this, &TForm1::SearchButtonClick);
    connect(FlatButton11, &QToolButton::clicked, this, &TForm1::FlatButton11Click);
}

void TForm1::RefreshTabs()
{
    if (!quicksearch->text().isEmpty())
        return;
    std::vector<std::string> captions;
    if (ViewModeIndex() != 0) {
        const int remembered = TabControl1->TabIndex();
        for (const auto& view : views) {
            if (view->active)
                captions.push_back(view->name);
        }
        TabControl1->SetTabCaptions(captions);
        TabControl1->SetTabIndex(remembered);
        return;
    }
    // Every order from 1 up to the largest gets its categories in list order: the same as one
    // stable sort of the categories that have an order above 0.
    std::vector<const ZDcategory*> tabbed;
    for (const auto& category : categories) {
        if (category->active && category->order > 0)
            tabbed.push_back(category.get());
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const ZDcategory* a, const ZDcategory* b) { return a->order < b->order; });
    captions.reserve(tabbed.size() + 1);
    captions.push_back(allLinksName);
    for (const ZDcategory* category : tabbed)
        captions.push_back(category->code);
    TabControl1->SetTabCaptions(captions);
}

int TForm1::FindTab(const std::string& caption) const
{
    for (int i = TabControl1->Count() - 1; i >= 0; --i) {
        if (TabControl1->CaptionBytes(i) == caption)
            return i;
    }
    return -1;
}

void TForm1::RefreshList()
{
    if (TabControl1->isEnabledTo(this)) {
        if (TabControl1->TabIndex() < 0)
            TabControl1->SetTabIndex(1);
        // An empty strip has nothing to select: currentTab keeps its value.
        if (TabControl1->TabIndex() >= 0)
            currentTab = TabControl1->CaptionBytes(TabControl1->TabIndex());
    }
    FillList();
    SortRows();
}

void TForm1::FillList()
{
    std::vector<ZDlink*> rows = ShownLinks();
    // With self-sorting on every added row would sort the list again; sorting once at the end
    // gives the same order.
    if (selfSorting)
        SortLinkRows(rows);
    rowsInOrder = selfSorting;
    // The header keeps its sections (and the widths the user dragged) through the reset; the
    // view would keep its scroll position too, far down a list that may now be short.
    listModel->ResetRows(std::move(rows));
    ListView1->scrollToTop();
    numlinks->setText(QString::number(ActiveLinkCount()));
    UpdateSortIndicator();
}

bool TForm1::RowBelongsAfter(const ZDlink& a, const ZDlink& b) const
{
    // The comparison answers 1 both ways for equal keys in descending order; a row belongs
    // after another only when the reverse does not hold as well.
    return CompareRows(a, b) == 1 && CompareRows(b, a) == 0;
}

void TForm1::AddLinkRow(ZDlink& link)
{
    const std::vector<ZDlink*>& rows = listModel->Rows();
    if (!selfSorting) {
        rowsInOrder = rowsInOrder && (rows.empty() || !RowBelongsAfter(*rows.back(), link));
        listModel->AppendRow(&link);
        UpdateSortIndicator();
        return;
    }
    if (!rowsInOrder) {
        listModel->AppendRow(&link);
        SortRows();
        return;
    }
    listModel->InsertRow(SortedInsertPosition(rows, link), &link);
}

void TForm1::RebuildColumns()
{
    std::vector<ZDColumnDef> shown;
    for (int i = 0; i < columnDefs.Count(); ++i) {
        if (columnDefs.Get(i).visible)
            shown.push_back(columnDefs.Get(i));
    }
    listModel->SetColumns(shown);
    widened = {};
    QHeaderView* header = ListView1->header();
    for (size_t i = 0; i < shown.size(); ++i)
        header->resizeSection(static_cast<int>(i), shown[i].width);
}

void TForm1::RebuildMainView()
{
    RefreshTabs();
    if (startTabIndex < 0 || startTabIndex > TabControl1->Count())
        startTabIndex = 1;
    TabControl1->SetTabIndex(startTabIndex);
    RefreshList();
    FillGoToBox();
    UpdateCaption();
    ZDdocument::RebuildMainView();
    RebuildColumns();
    SortRows();
}

void TForm1::FillGoToBox()
{
    GoToCategory2->clear();
    for (const auto& category : categories) {
        if (category->active)
            GoToCategory2->addItem(Text::ToQString(category->code),
                                   QByteArray::fromStdString(category->code));
    }
    // A filled box shows no choice until the user makes one.
    GoToCategory2->setCurrentIndex(-1);
}

void TForm1::SelectShownTab()
{
    if (!quicksearch->text().isEmpty() || !TabControl1->isEnabledTo(this))
        return;
    if (const int tab = FindTab(currentTab); tab >= 0)
        TabControl1->SetTabIndex(tab);
}

void TForm1::ShowRipCategories(size_t categoriesBefore)
{
    if (categories.size() == categoriesBefore)
        return;
    // The rows stay as they are: every new link the mode shows got its row as it came in.
    RefreshTabs();
    SelectShownTab();
    FillGoToBox();
}

void TForm1::OnLinkAppended()
{
    numlinks->setText(QString::number(numlinks->text().toInt() + 1));
}

void TForm1::StoreColumnWidths()
{
    const QHeaderView* header = ListView1->header();
    const auto& shown = listModel->Columns();
    for (int i = 0; i < header->count() && i < static_cast<int>(shown.size()); ++i) {
        const int index = columnDefs.IndexOfCaption(shown[static_cast<size_t>(i)].caption);
        if (index < 0)
            continue;
        // A column widened only to show the sort arrow keeps the width the user gave it.
        const bool arrowOnly = i == widened.section && header->sectionSize(i) == widened.to;
        columnDefs.Get(index).width = arrowOnly ? widened.from : header->sectionSize(i);
    }
}

void TForm1::TabControl1Change()
{
    GoToCategory2->setCurrentIndex(-1);
    RefreshList();
}

void TForm1::GoToCategory2Change(int index)
{
    if (index < 0)
        return;
    const std::string code = GoToCategory2->itemData(index).toByteArray().toStdString();
    quicksearch->clear();
    TabControl1->setEnabled(true);
    RefreshTabs();
    const int tab = FindTab(code);
    if (tab == -1) {
        // The rows stay, and so does the tab that shows them.
        SelectShownTab();
        return;
    }
    TabControl1->SetTabIndex(tab);
    currentTab = code;
    RefreshList();
}

void TForm1::viewselect2Change(int index)
{
    (void)index;
    quicksearch->clear();
    TabControl1->setEnabled(true);
    RefreshTabs();
    GoToCategory2->setEnabled(ViewModeIndex() == 0);
    TabControl1->SetTabIndex(1);
    RefreshTabs();
    RefreshList();
}

// Read from the selection's ranges directly: QItemSelectionModel::selectedRows() tests every row
// against every range, which takes seconds for ten thousand scattered rows.
std::vector<ZDlink*> TForm1::SelectedLinks() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<ZDlink*> chosen;
    chosen.reserve(rows.size());
    for (int row : rows) {
        if (ZDlink* link = listModel->LinkAt(row))
            chosen.push_back(link);
    }
    return chosen;
}

ZDlink* TForm1::SelectedLink() const
{
    const std::vector<ZDlink*> chosen = SelectedLinks();
    return chosen.empty() ? nullptr : chosen.front();
}

void TForm1::RemoveLinkRows(const std::vector<ZDlink*>& gone)
{
    listModel->RemoveRows(gone);
}

void TForm1::UpdateLinkRow(ZDlink* link)
{
    listModel->UpdateRow(link);
    // Only a row that now stands out of order with its neighbours breaks the order.
    const std::vector<ZDlink*>& rows = listModel->Rows();
    const int row = listModel->RowOf(link);
    if (rowsInOrder && row >= 0) {
        const auto at = static_cast<size_t>(row);
        if ((at > 0 && RowBelongsAfter(*rows[at - 1], *link)) ||
            (at + 1 < rows.size() && RowBelongsAfter(*link, *rows[at + 1])))
            rowsInOrder = false;
    } else {
        rowsInOrder = false;
    }
    UpdateSortIndicator();
}

void TForm1::ListView1ColumnClick(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    selfSorting = true;
    const std::string oldColumn = sortColumn;
    const auto& shown = listModel->Columns();
    if (column >= 0 && column < static_cast<int>(shown.size()))
        sortColumn = shown[static_cast<size_t>(column)].caption;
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
    UpdateSortIndicator();
}

void TForm1::UpdateSortIndicator()
{
    // The header marks the column the rows are in the order of, and which way; rows refilled
    // or added out of that order leave no column marked.
    int section = -1;
    const auto& shown = listModel->Columns();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].caption == sortColumn)
            section = static_cast<int>(i);
    }
    if (!rowsInOrder)
        section = -1;
    QHeaderView* header = ListView1->header();
    // A column widened for the arrow gets its own width back once the arrow leaves it.
    if (widened.section >= 0 && widened.section != section) {
        if (widened.section < header->count() && header->sectionSize(widened.section) == widened.to)
            header->resizeSection(widened.section, widened.from);
        widened = {};
    }
    header->setSortIndicatorShown(section >= 0);
    if (section < 0)
        return;
    header->setSortIndicator(section,
                             sortDescending == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The arrow takes room from the caption: a narrow column ("fav") is widened until its whole
    // caption shows beside it.
    const int needed = header->sectionSizeHint(section);
    const int width = header->sectionSize(section);
    if (width < needed && widened.section != section) {
        widened = {section, width, needed};
        header->resizeSection(section, needed);
    }
}

void TForm1::quicksearchKeyDown(int key)
{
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

void TForm1::FlatButton11Click()
{
    if (!CustomColumns)
        return;
    ZDColumnDefCol copy;
    columnDefs.CopyTo(copy);
    CustomColumns->workingDefs = &copy;
    CustomColumns->FillColumnLists();
    const int result = ModalHost::Current().ExecDialog(*CustomColumns);
    CustomColumns->workingDefs = nullptr;
    if (result != QDialog::Accepted)
        return;
    columnDefs = std::move(copy);
    RebuildColumns();
    RefreshList();
}
