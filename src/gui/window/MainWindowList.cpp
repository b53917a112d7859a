#include "gui/window/MainWindow.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"
#include "core/views/ListFilter.h"
#include "core/views/RowOrder.h"
#include "gui/dialogs/ColumnsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// The order of the list's rows as the options hold it now.
RowOrder ListOrder(const Settings& settings)
{
    return RowOrder(settings.columnDefs, settings.sortColumn, settings.sortDescending == 1);
}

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

// Tells when a widget changed its size.
class ResizeFilter : public QObject
{
public:
    ResizeFilter(QObject* parent, std::function<void()> onResize)
        : QObject(parent)
        , onResize(std::move(onResize))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            onResize();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onResize;
};

// Marks the column sizes the program sets, for as long as it lives.
class SizingColumns
{
public:
    explicit SizingColumns(bool& flag_)
        : flag(flag_)
        , was(flag_)
    {
        flag = true;
    }
    ~SizingColumns() { flag = was; }
    SizingColumns(const SizingColumns&) = delete;
    SizingColumns& operator=(const SizingColumns&) = delete;

private:
    bool& flag;
    bool was;
};

} // namespace

void MainWindow::ConnectListEvents()
{
    listModel = std::make_unique<LinkListModel>();
    linkList->setModel(listModel.get());
    linkList->setUniformRowHeights(true);

    connect(tabStrip, &TabStrip::Change, this, &MainWindow::TabStripChange);
    connect(goToBox, &QComboBox::activated, this, &MainWindow::GoToBoxChange);
    connect(viewModeBox, &QComboBox::activated, this, &MainWindow::ViewModeBoxChange);
    connect(linkList->header(), &QHeaderView::sectionClicked, this,
            &MainWindow::LinkListColumnClick);
    searchBox->installEventFilter(
        new KeyDownFilter(searchBox, [this](int key) { SearchBoxKeyDown(key); }));
    linkList->viewport()->installEventFilter(new ResizeFilter(this, [this] { FillLastColumn(); }));
    connect(linkList->header(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (sizingColumns)
                    return;
                if (section == linkList->header()->count() - 1)
                    lastColumnWidth = size;
                else
                    FillLastColumn();
            });
    connect(clearSearchButton, &QToolButton::clicked, this, &MainWindow::ClearSearchButtonClick);
    connect(findAction, &QAction::triggered, this, [this] {
        searchBox->setFocus(Qt::ShortcutFocusReason);
        searchBox->selectAll();
    });
    connect(columnsButton, &QToolButton::clicked, this, &MainWindow::ColumnsButtonClick);
}

void MainWindow::RefreshTabs()
{
    if (!searchBox->text().isEmpty())
        return;
    std::vector<std::string> captions;
    if (ViewModeIndex() != 0) {
        const int remembered = tabStrip->TabIndex();
        for (const auto& view : db().views) {
            if (view->active)
                captions.push_back(view->name);
        }
        tabStrip->SetTabCaptions(captions);
        tabStrip->SetTabIndex(remembered);
        return;
    }
    // Every order from 1 up to the largest gets its categories in list order: the same as one
    // stable sort of the categories that have an order above 0.
    std::vector<const Category*> tabbed;
    for (const auto& category : db().categories) {
        if (category->active && category->order > 0)
            tabbed.push_back(category.get());
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const Category* a, const Category* b) { return a->order < b->order; });
    captions.reserve(tabbed.size() + 1);
    captions.push_back(db().allLinksName);
    for (const Category* category : tabbed)
        captions.push_back(category->code);
    tabStrip->SetTabCaptions(captions);
}

int MainWindow::FindTab(const std::string& caption) const
{
    for (int i = tabStrip->Count() - 1; i >= 0; --i) {
        if (tabStrip->CaptionBytes(i) == caption)
            return i;
    }
    return -1;
}

void MainWindow::RefreshList()
{
    if (tabStrip->isEnabledTo(this)) {
        if (tabStrip->TabIndex() < 0)
            tabStrip->SetTabIndex(1);
        // An empty strip has nothing to select: currentTab keeps its value.
        if (tabStrip->TabIndex() >= 0)
            currentTab = tabStrip->CaptionBytes(tabStrip->TabIndex());
    }
    FillList();
    SortRows();
}

void MainWindow::FillList()
{
    std::vector<Link*> rows = ShownLinks(db(), deadLinksShown ? ListScope() : ShownScope());
    if (deadLinksShown)
        KeepDeadLinks(rows);
    // With self-sorting on every added row would sort the list again; sorting once at the end
    // gives the same order.
    if (selfSorting)
        ListOrder(settings).SortLinkRows(rows);
    rowsInOrder = selfSorting;
    // The header keeps its sections (and the widths the user dragged) through the reset; the
    // view would keep its scroll position too, far down a list that may now be short.
    listModel->ResetRows(std::move(rows));
    linkList->scrollToTop();
    linkCountLabel->setText(QString::number(db().ActiveLinkCount()));
    UpdateSortIndicator();
}

bool MainWindow::RowBelongsAfter(const Link& a, const Link& b) const
{
    // The comparison answers 1 both ways for equal keys in descending order; a row belongs
    // after another only when the reverse does not hold as well.
    const RowOrder order = ListOrder(settings);
    return order.CompareRows(a, b) == 1 && order.CompareRows(b, a) == 0;
}

void MainWindow::AddLinkRow(Link& link)
{
    const std::vector<Link*>& rows = listModel->Rows();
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
    listModel->InsertRow(ListOrder(settings).SortedInsertPosition(rows, link), &link);
}

void MainWindow::RebuildColumns()
{
    std::vector<ColumnDef> shown;
    for (int i = 0; i < settings.columnDefs.Count(); ++i) {
        if (settings.columnDefs.Get(i).visible)
            shown.push_back(settings.columnDefs.Get(i));
    }
    const SizingColumns sizing(sizingColumns);
    listModel->SetColumns(shown);
    widened = {};
    QHeaderView* header = linkList->header();
    for (size_t i = 0; i < shown.size(); ++i)
        header->resizeSection(static_cast<int>(i), shown[i].width);
    lastColumnWidth = shown.empty() ? 0 : shown.back().width;
    FillLastColumn();
}

void MainWindow::FillLastColumn()
{
    QHeaderView* header = linkList->header();
    const int last = header->count() - 1;
    if (last < 0)
        return;
    int width =
        std::max(lastColumnWidth, linkList->viewport()->width() - header->sectionPosition(last));
    if (widened.section == last)
        width = std::max(width, widened.to);
    if (header->sectionSize(last) == width)
        return;
    const SizingColumns sizing(sizingColumns);
    header->resizeSection(last, width);
}

void MainWindow::RebuildMainView()
{
    RefreshTabs();
    if (settings.startTabIndex < 0 || settings.startTabIndex > tabStrip->Count())
        settings.startTabIndex = 1;
    tabStrip->SetTabIndex(settings.startTabIndex);
    RefreshList();
    FillGoToBox();
    UpdateCaption();
    settings.columnDefs.SortByPosition();
    document.SetModified(false);
    RebuildColumns();
    SortRows();
}

void MainWindow::FillGoToBox()
{
    // In the order the rule dialog lists the categories: by name, case ignored, equal names in
    // the order of the categories.
    std::vector<std::pair<QString, const std::string*>> codes;
    for (const auto& category : db().categories) {
        if (category->active)
            codes.emplace_back(Text::ToQString(category->code), &category->code);
    }
    std::stable_sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    goToBox->clear();
    for (const auto& [shown, code] : codes)
        goToBox->addItem(shown, QByteArray::fromStdString(*code));
    // A filled box shows no choice until the user makes one.
    goToBox->setCurrentIndex(-1);
    FitGoToPopup();
}

void MainWindow::FitGoToPopup()
{
    // The pop-up is as wide as its longest entry (within the screen), however narrow the box.
    QAbstractItemView* list = goToBox->view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < goToBox->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(goToBox->itemText(i)));
    const int margins =
        2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list) +
        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) +
        metrics.averageCharWidth() * 2 + 8;
    int room = widest + margins;
    if (const QScreen* shown = goToBox->screen())
        room = std::min(room, shown->availableGeometry().width() / 2);
    list->setMinimumWidth(std::max(room, goToBox->width()));
}

void MainWindow::SelectShownTab()
{
    if (!searchBox->text().isEmpty() || !tabStrip->isEnabledTo(this))
        return;
    if (const int tab = FindTab(currentTab); tab >= 0)
        tabStrip->SetTabIndex(tab);
}

void MainWindow::ShowRipCategories(size_t categoriesBefore)
{
    if (db().categories.size() == categoriesBefore)
        return;
    // The rows stay as they are: every new link the mode shows got its row as it came in.
    RefreshTabs();
    SelectShownTab();
    FillGoToBox();
}

void MainWindow::ShowAppendedLink(Link& link)
{
    if (IsLinkShown(db(), static_cast<int>(db().links.size()) - 1, ShownScope()))
        AddLinkRow(link);
    linkCountLabel->setText(QString::number(linkCountLabel->text().toInt() + 1));
}

void MainWindow::StoreColumnWidths()
{
    const QHeaderView* header = linkList->header();
    const auto& shown = listModel->Columns();
    for (int i = 0; i < header->count() && i < static_cast<int>(shown.size()); ++i) {
        const int index = settings.columnDefs.IndexOfCaption(shown[static_cast<size_t>(i)].caption);
        if (index < 0)
            continue;
        // A column widened only to show the sort arrow keeps the width the user gave it, and so
        // does the last one, which fills the list's width.
        const bool arrowOnly = i == widened.section && header->sectionSize(i) == widened.to;
        if (i == header->count() - 1)
            settings.columnDefs.Get(index).width = lastColumnWidth;
        else
            settings.columnDefs.Get(index).width =
                arrowOnly ? widened.from : header->sectionSize(i);
    }
}

void MainWindow::TabStripChange()
{
    goToBox->setCurrentIndex(-1);
    RefreshList();
}

void MainWindow::GoToBoxChange(int index)
{
    if (index < 0)
        return;
    const std::string code = goToBox->itemData(index).toByteArray().toStdString();
    searchBox->clear();
    tabStrip->setEnabled(true);
    RefreshTabs();
    const int tab = FindTab(code);
    if (tab == -1) {
        // The rows stay, and so does the tab that shows them.
        SelectShownTab();
        return;
    }
    tabStrip->SetTabIndex(tab);
    currentTab = code;
    RefreshList();
}

void MainWindow::ViewModeBoxChange(int index)
{
    (void)index;
    searchBox->clear();
    tabStrip->setEnabled(true);
    RefreshTabs();
    goToBox->setEnabled(ViewModeIndex() == 0);
    tabStrip->SetTabIndex(1);
    RefreshTabs();
    RefreshList();
}

// Read from the selection's ranges directly: QItemSelectionModel::selectedRows() tests every row
// against every range, which takes seconds for ten thousand scattered rows.
std::vector<Link*> MainWindow::SelectedLinks() const
{
    std::vector<int> rows;
    for (const QItemSelectionRange& range : linkList->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<Link*> chosen;
    chosen.reserve(rows.size());
    for (int row : rows) {
        if (Link* link = listModel->LinkAt(row))
            chosen.push_back(link);
    }
    return chosen;
}

Link* MainWindow::SelectedLink() const
{
    const std::vector<Link*> chosen = SelectedLinks();
    return chosen.empty() ? nullptr : chosen.front();
}

void MainWindow::RemoveLinkRows(const std::vector<Link*>& gone)
{
    listModel->RemoveRows(gone);
}

void MainWindow::UpdateLinkRow(Link* link)
{
    listModel->UpdateRow(link);
    // Only a row that now stands out of order with its neighbours breaks the order.
    const std::vector<Link*>& rows = listModel->Rows();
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

void MainWindow::LinkListColumnClick(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    selfSorting = true;
    const std::string oldColumn = settings.sortColumn;
    const auto& shown = listModel->Columns();
    if (column >= 0 && column < static_cast<int>(shown.size()))
        settings.sortColumn = shown[static_cast<size_t>(column)].caption;
    if (settings.sortColumn == oldColumn)
        settings.sortDescending = settings.sortDescending == 0 ? 1 : 0;
    else
        settings.sortDescending = 0;
    SortRows();
    QApplication::restoreOverrideCursor();
}

int MainWindow::LinkListCompare(const Link& a, const Link& b) const
{
    return ListOrder(settings).CompareRows(a, b);
}

void MainWindow::SortRows()
{
    // A stable sort placing A after B exactly when LinkListCompare answers 1; the descending
    // order keeps rows with equal keys in their order too.
    const RowOrder order = ListOrder(settings);
    listModel->Reorder([&order](std::vector<Link*>& rows) { order.SortLinkRows(rows); });
    rowsInOrder = true;
    UpdateSortIndicator();
}

void MainWindow::UpdateSortIndicator()
{
    // The header marks the column the rows are in the order of, and which way; rows refilled
    // or added out of that order leave no column marked.
    int section = -1;
    const auto& shown = listModel->Columns();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].caption == settings.sortColumn)
            section = static_cast<int>(i);
    }
    if (!rowsInOrder)
        section = -1;
    QHeaderView* header = linkList->header();
    const SizingColumns sizing(sizingColumns);
    // A column widened for the arrow gets its own width back once the arrow leaves it.
    if (widened.section >= 0 && widened.section != section) {
        if (widened.section < header->count() && header->sectionSize(widened.section) == widened.to)
            header->resizeSection(widened.section, widened.from);
        widened = {};
    }
    header->setSortIndicatorShown(section >= 0);
    if (section < 0) {
        FillLastColumn();
        return;
    }
    header->setSortIndicator(section, settings.sortDescending == 1 ? Qt::DescendingOrder
                                                                   : Qt::AscendingOrder);
    // The arrow takes room from the caption: a narrow column ("fav") is widened until its whole
    // caption shows beside it.
    const int needed = header->sectionSizeHint(section);
    const int width = header->sectionSize(section);
    if (width < needed && widened.section != section) {
        widened = {section, width, needed};
        header->resizeSection(section, needed);
    }
    FillLastColumn();
}

void MainWindow::SearchBoxKeyDown(int key)
{
    previousTabIndex = tabStrip->TabIndex();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunQuickSearch();
        searchBox->setFocus();
    } else if (key == Qt::Key_Escape && !searchBox->text().isEmpty()) {
        // Escape ends the search: the tabs and their rows come back.
        ClearQuickSearch();
        searchBox->setFocus();
    }
}

void MainWindow::RunQuickSearch()
{
    deadLinksShown = false;
    if (searchBox->text().isEmpty()) {
        ClearQuickSearch();
        return;
    }
    tabStrip->SetTabIndex(0);
    tabStrip->Clear();
    tabStrip->setEnabled(false);
    RefreshList();
}

void MainWindow::ClearQuickSearch()
{
    deadLinksShown = false;
    searchBox->clear();
    tabStrip->setEnabled(true);
    RefreshTabs();
    int tab = FindTab(currentTab);
    if (tab == -1) {
        tab = previousTabIndex;
        if (previousTabIndex >= tabStrip->Count() - 1)
            --tab;
    }
    tabStrip->SetTabIndex(tab);
    RefreshList();
}

void MainWindow::ClearSearchButtonClick()
{
    ClearQuickSearch();
}

void MainWindow::ColumnsButtonClick()
{
    if (!columnsDialog)
        return;
    std::optional<ColumnDefs> edited = columnsDialog->edit(settings.columnDefs);
    if (!edited)
        return;
    settings.columnDefs = std::move(*edited);
    RebuildColumns();
    RefreshList();
}
