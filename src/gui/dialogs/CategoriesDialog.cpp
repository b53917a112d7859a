/*
 * Lists the document's active categories and applies each add, edit and delete to the document at
 * once, marking it modified. run() fills the rows afresh and holds the dialog until it is closed.
 * Meanwhile the slots change a record and its row side by side instead of refilling the list. Each
 * row points to its record, while sorting and selection work on the rows alone. Adding and editing
 * end with a sort by sortKey, which a header click or the end of run() sets.
 */
#include "gui/dialogs/CategoriesDialog.h"

#include "core/document/Document.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/CategoryDialog.h"
#include "gui/platform/ModalHost.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A row of the list refers to its category record; the record is never owned by the row.
class CategoryRow : public QTreeWidgetItem
{
public:
    // Each record has its own allocation, so this pointer stays good when the document's container
    // of categories grows.
    explicit CategoryRow(Category& category_)
        : category(&category_)
    {
    }
    Category* category;
};

// A blank sorts before a star, so sorting by this column puts the categories that are not exported
// first.
QString ExportText(int flag)
{
    return flag != 0 ? QStringLiteral("*") : QStringLiteral(" ");
}

int OrderValue(const QTreeWidgetItem& row)
{
    // The cell's text is read back as a number so that 9 sorts before 10; as texts they would
    // stand the other way round.
    int value = 0;
    CountText::ParseCount(Text::FromQString(row.text(CategoriesDialog::OrderColumn)), value);
    return value;
}

} // namespace

// Only references are kept, so the document and the category dialog must outlive this one. The
// same category dialog serves every add and edit.
CategoriesDialog::CategoriesDialog(Document& document_, CategoryDialog& categoryDialog_,
                                   QWidget* parent)
    : QDialog(parent)
    , document(document_)
    , categoryDialog(categoryDialog_)
{
    setObjectName(QStringLiteral("categoriesDialog"));
    setWindowTitle(QStringLiteral("Categories"));
    if (parent)
        setFont(parent->font());

    categoryList = new QTreeWidget(this);
    categoryList->setObjectName(QStringLiteral("categoryList"));
    categoryList->setGeometry(8, 8, 360, 181);
    categoryList->setColumnCount(3);
    categoryList->setHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Order"), QStringLiteral("Export")});
    categoryList->setColumnWidth(CodeColumn, 240);
    categoryList->setColumnWidth(ExportColumn, 42);
    // Order takes what is left beside a vertical scroll bar, so no horizontal one is needed.
    const int scrollBar =
        categoryList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, categoryList);
    // With a frame of 1 and a scroll bar of 16, for example, Order gets 360 - 2 - 16 - 240 - 42 =
    // 60 pixels.
    categoryList->setColumnWidth(
        OrderColumn, categoryList->width() - 2 * categoryList->frameWidth() - scrollBar - 240 - 42);
    categoryList->setRootIsDecorated(false);
    categoryList->setItemsExpandable(false);
    categoryList->setUniformRowHeights(true);
    categoryList->setAllColumnsShowFocus(true);
    categoryList->setSelectionMode(QAbstractItemView::SingleSelection);
    categoryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    categoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt's own sorting would compare the Order cells as texts and move rows as they are filled in.
    // SortRows does the ordering instead, when it is called.
    categoryList->setSortingEnabled(false);
    // The header emits sectionClicked only for clickable sections, and SortBy depends on that
    // signal.
    categoryList->header()->setSectionsClickable(true);
    categoryList->header()->setSectionsMovable(false);
    categoryList->header()->setStretchLastSection(false);
    // The selected row keeps its active colours while another window has the focus, such as the
    // category dialog opened over this one.
    QPalette palette = categoryList->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    categoryList->setPalette(palette);

    auto button = [this](const char* name, const QString& caption, const QString& hint, int left) {
        auto* item = new QPushButton(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        item->setGeometry(left, 197, 75, 25);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the list
        // would then press one of them.
        item->setAutoDefault(false);
        return item;
    };
    addButton =
        button("addButton", QStringLiteral("Add"),
               QStringLiteral("Use this button to add categories you can put links into."), 8);
    editButton = button("editButton", QStringLiteral("Edit"),
                        QStringLiteral("Use this to edit the description of a category.  You "
                                       "cannot edit a category code."),
                        88);
    deleteButton =
        button("deleteButton", QStringLiteral("Delete"), QStringLiteral("Remove a category."), 168);
    closeButton = button("closeButton", QStringLiteral("Close"), QString(), 293);
    setFixedSize(376, 229);

    connect(addButton, &QPushButton::clicked, this, &CategoriesDialog::AddCategory);
    connect(editButton, &QPushButton::clicked, this, &CategoriesDialog::EditSelectedCategory);
    connect(deleteButton, &QPushButton::clicked, this, &CategoriesDialog::DeleteSelectedCategory);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The item and column of the signal are dropped; the slot goes by the selection, which the
    // first press of the double click has already set.
    connect(categoryList, &QTreeWidget::itemDoubleClicked, this,
            &CategoriesDialog::EditSelectedCategory);
    connect(categoryList->header(), &QHeaderView::sectionClicked, this, &CategoriesDialog::SortBy);
}

void CategoriesDialog::AddRow(Category& category, const QString& orderText)
{
    auto* row = new CategoryRow(category);
    row->setText(CodeColumn, Text::ToQString(category.code));
    // The text comes from the caller: FillRows gives the stored number, AddCategory what the user
    // typed.
    row->setText(OrderColumn, orderText);
    row->setText(ExportColumn, ExportText(category.exportFlag));
    categoryList->addTopLevelItem(row);
}

void CategoriesDialog::run()
{
    FillRows();
    ModalHost::Current().ExecDialog(*this);
    // Set after closing, so it rules the next opening: the first add or edit there sorts by Order
    // without a header click. In the first opening the key is still Export.
    sortKey = OrderColumn;
}

void CategoriesDialog::FillRows()
{
    categoryList->clear();
    // Deleted categories remain in the document with active false and are passed over here.
    for (const auto& category : document.db().categories) {
        if (category->active)
            AddRow(*category, QString::number(category->order));
    }
}

Category* CategoriesDialog::RowCategory(int row) const
{
    // The cast holds because AddRow alone creates rows, as CategoryRow. topLevelItem gives null
    // for an index out of range, -1 included.
    auto* item = static_cast<CategoryRow*>(categoryList->topLevelItem(row));
    return item ? item->category : nullptr;
}

int CategoriesDialog::SelectedRow() const
{
    // SingleSelection keeps this list to one item at most, so the front one is the selected row.
    const QList<QTreeWidgetItem*> selected = categoryList->selectedItems();
    return selected.isEmpty() ? -1 : categoryList->indexOfTopLevelItem(selected.front());
}

void CategoriesDialog::AddCategory()
{
    const std::optional<CategoryFields> added = categoryDialog.add();
    if (!added)
        return;

    document.SetModified(true);
    // The record joins the document before its row is made, since the row keeps a pointer to it.
    // CategoryDialog has already refused a code that exists.
    document.db().categories.push_back(std::make_unique<Category>(
        added->code, "not used anymore", added->order, added->exported ? 1 : 0));
    AddRow(*document.db().categories.back(), added->orderText);
    // The new row is selected and scrolled to, so the user sees where it went.
    QTreeWidgetItem* row = categoryList->topLevelItem(categoryList->topLevelItemCount() - 1);
    // This also selects the row, and SortRows carries both states to its new place. The pointer
    // remains valid because sorting moves rows and makes none.
    categoryList->setCurrentItem(row);
    SortRows();
    categoryList->scrollToItem(row);
}

void CategoriesDialog::EditSelectedCategory()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    // Held as a pointer because SortRows can change the index before the row is scrolled to.
    QTreeWidgetItem* row = categoryList->topLevelItem(selected);
    Category& category = *RowCategory(selected);

    // The order text is left empty, as edit() fills its box from the number.
    const std::optional<CategoryFields> edited =
        categoryDialog.edit({category.code, category.order, QString(), category.exportFlag == 1});
    if (!edited)
        return;

    document.SetModified(true);
    // The code never changes, so its bytes are never written again.
    category.description.clear();
    category.order = edited->order;
    category.exportFlag = edited->exported ? 1 : 0;
    row->setText(OrderColumn, edited->orderText);
    row->setText(ExportColumn, ExportText(category.exportFlag));
    SortRows();
    categoryList->scrollToItem(row);
}

void CategoriesDialog::DeleteSelectedCategory()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    Category& category = *RowCategory(selected);

    // An empty refusal means the category may go. The tests run in order, and the first that holds
    // gives the message.
    QString refusal;
    if (category.code == "default")
        refusal = QStringLiteral("Cannot delete the 'default' category.");
    else if (document.db().CategoryHasLinks(category.code))
        refusal = QStringLiteral("Items are still using that category.");
    else if (document.db().CategoryInRules(category.code))
        refusal = QStringLiteral("A Custom view is still using that category.");
    if (!refusal.isEmpty()) {
        ModalHost::Current().Inform(this, refusal, QStringLiteral("Error"));
        return;
    }

    // The record stays in the document, marked inactive; only its row is destroyed.
    category.active = false;
    document.SetModified(true);
    // takeTopLevelItem hands the row to the caller, so it has to be deleted here.
    delete categoryList->takeTopLevelItem(selected);
    categoryList->setFocus();
    const int count = categoryList->topLevelItemCount();
    if (count > 0) {
        // Selects the row that moved up into the gap, or the last one when the bottom row went:
        // deleting index 3 of 4 leaves 3 rows and picks min(3, 2) = 2.
        QTreeWidgetItem* next = categoryList->topLevelItem(std::min(selected, count - 1));
        categoryList->setCurrentItem(next);
        next->setSelected(true);
    }
}

void CategoriesDialog::SortBy(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A second click on the same header sorts the same way again; the order is not reversed.
    sortKey = column;
    SortRows();
    QApplication::restoreOverrideCursor();
}

int CategoriesDialog::Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const
{
    switch (sortKey) {
    case CodeColumn: {
        const std::string& codeA = static_cast<const CategoryRow&>(a).category->code;
        const std::string& codeB = static_cast<const CategoryRow&>(b).category->code;
        // Codes compare byte by byte as stored, so case counts: "Zoo" comes before "art".
        return codeA.compare(codeB);
    }
    case OrderColumn: {
        const int orderA = OrderValue(a);
        const int orderB = OrderValue(b);
        // Compared and not subtracted, because the difference of two ints can overflow.
        return orderA < orderB ? -1 : (orderA > orderB ? 1 : 0);
    }
    case ExportColumn:
        return Text::FromQString(a.text(ExportColumn))
            .compare(Text::FromQString(b.text(ExportColumn)));
    default:
        return 0;
    }
}

void CategoriesDialog::SortRows()
{
    // Taking rows out of the tree loses the current item and the selection, so both are noted
    // first, as pointers to rows that survive the move.
    QTreeWidgetItem* current = categoryList->currentItem();
    const QList<QTreeWidgetItem*> selected = categoryList->selectedItems();
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(categoryList->topLevelItemCount());
    // Each take shifts the rest up, so row 0 is taken until none is left. The rows belong to this
    // function until addTopLevelItems gives them back.
    while (categoryList->topLevelItemCount() > 0)
        rows.push_back(categoryList->takeTopLevelItem(0));
    // Stable, so equal keys keep their former order: sorting by Code and then by Export leaves the
    // codes in order within each export group.
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return Compare(*a, *b) < 0;
    });
    QList<QTreeWidgetItem*> sorted(rows.begin(), rows.end());
    categoryList->addTopLevelItems(sorted);
    // NoUpdate moves the current item without touching the selection, which the loop below
    // restores by itself.
    if (current)
        categoryList->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
}
