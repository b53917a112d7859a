#include "gui/dialogs/CategoriesDialog.h"

#include "core/document/Document.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/CategoryDialog.h"
#include "gui/platform/ModalHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

// A row of the list refers to its category record; the record is never owned by the row.
class CategoryRow : public QTreeWidgetItem
{
public:
    explicit CategoryRow(Category& category_)
        : category(&category_)
    {
    }
    Category* category;
};

QString ExportText(int flag)
{
    return flag != 0 ? QStringLiteral("*") : QStringLiteral(" ");
}

int OrderValue(const QTreeWidgetItem& row)
{
    int value = 0;
    CountText::ParseCount(Text::FromQString(row.text(CategoriesDialog::OrderColumn)), value);
    return value;
}

} // namespace

CategoriesDialog::CategoriesDialog(Document& document_, CategoryDialog& catAdd_, QWidget* parent)
    : QDialog(parent)
    , document(document_)
    , catAdd(catAdd_)
{
    setObjectName(QStringLiteral("categoriesDialog"));
    setWindowTitle(QStringLiteral("Categories"));
    if (parent)
        setFont(parent->font());

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("linkList"));
    ListView1->setGeometry(8, 8, 360, 181);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels(
        {QStringLiteral("Code"), QStringLiteral("Order"), QStringLiteral("Export")});
    ListView1->setColumnWidth(CodeColumn, 240);
    ListView1->setColumnWidth(ExportColumn, 42);
    // Order takes what is left beside a vertical scroll bar, so no horizontal one is needed.
    const int scrollBar =
        ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1);
    ListView1->setColumnWidth(OrderColumn, ListView1->width() - 2 * ListView1->frameWidth() -
                                               scrollBar - 240 - 42);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setStretchLastSection(false);
    QPalette palette = ListView1->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ListView1->setPalette(palette);

    auto button = [this](const char* name, const QString& caption, const QString& hint, int left) {
        auto* item = new QPushButton(caption, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setToolTip(hint);
        item->setGeometry(left, 197, 75, 25);
        item->setAutoDefault(false);
        return item;
    };
    Add_Button =
        button("Add_Button", QStringLiteral("Add"),
               QStringLiteral("Use this button to add categories you can put links into."), 8);
    Edit_Button = button("Edit_Button", QStringLiteral("Edit"),
                         QStringLiteral("Use this to edit the description of a category.  You "
                                        "cannot edit a category code."),
                         88);
    Remove_Button = button("Remove_Button", QStringLiteral("Delete"),
                           QStringLiteral("Remove a category."), 168);
    Button3 = button("Button3", QStringLiteral("Close"), QString(), 293);
    setFixedSize(376, 229);

    connect(Add_Button, &QPushButton::clicked, this, &CategoriesDialog::Add_ButtonClick);
    connect(Edit_Button, &QPushButton::clicked, this, &CategoriesDialog::Edit_ButtonClick);
    connect(Remove_Button, &QPushButton::clicked, this, &CategoriesDialog::Remove_ButtonClick);
    connect(Button3, &QPushButton::clicked, this, &CategoriesDialog::Button3Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            &CategoriesDialog::EditSelectedCategory);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this,
            &CategoriesDialog::ListView1ColumnClick);
}

void CategoriesDialog::AddRow(Category& category, const QString& orderText)
{
    auto* row = new CategoryRow(category);
    row->setText(CodeColumn, Text::ToQString(category.code));
    row->setText(OrderColumn, orderText);
    row->setText(ExportColumn, ExportText(category.exportFlag));
    ListView1->addTopLevelItem(row);
}

void CategoriesDialog::FillRows()
{
    ListView1->clear();
    for (const auto& category : document.db().categories) {
        if (category->active)
            AddRow(*category, QString::number(category->order));
    }
}

Category* CategoriesDialog::RowCategory(int row) const
{
    auto* item = static_cast<CategoryRow*>(ListView1->topLevelItem(row));
    return item ? item->category : nullptr;
}

int CategoriesDialog::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.front());
}

void CategoriesDialog::Add_ButtonClick()
{
    catAdd.catcode->setEnabled(true);
    catAdd.catcode->clear();
    catAdd.order->clear();
    catAdd.export_flag->setChecked(true);
    catAdd.setWindowTitle(CategoryDialog::kAddCaption);
    if (ModalHost::Current().ExecDialog(catAdd) != QDialog::Accepted)
        return;

    document.SetModified(true);
    int order = 0;
    CountText::ParseCount(Text::FromQString(catAdd.order->text()), order);
    document.db().categories.push_back(std::make_unique<Category>(
        document.db().CategoryCodeFromText(catAdd.catcode->text()), "not used anymore", order,
        catAdd.export_flag->isChecked() ? 1 : 0));
    AddRow(*document.db().categories.back(), catAdd.order->text());
    // The new row is selected and scrolled to, so the user sees where it went.
    QTreeWidgetItem* added = ListView1->topLevelItem(ListView1->topLevelItemCount() - 1);
    ListView1->setCurrentItem(added);
    SortRows();
    ListView1->scrollToItem(added);
}

void CategoriesDialog::Edit_ButtonClick()
{
    EditSelectedCategory();
}

void CategoriesDialog::EditSelectedCategory()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    QTreeWidgetItem* row = ListView1->topLevelItem(selected);
    Category& category = *RowCategory(selected);

    catAdd.catcode->setEnabled(false);
    catAdd.catcode->setText(Text::ToQString(category.code));
    catAdd.order->setText(QString::number(category.order));
    catAdd.export_flag->setChecked(category.exportFlag == 1);
    catAdd.setWindowTitle(CategoryDialog::kEditCaption);
    if (ModalHost::Current().ExecDialog(catAdd) != QDialog::Accepted)
        return;

    document.SetModified(true);
    // The code box was disabled: a code never changes, so its bytes are never written again.
    category.description.clear();
    CountText::ParseCount(Text::FromQString(catAdd.order->text()), category.order);
    category.exportFlag = catAdd.export_flag->isChecked() ? 1 : 0;
    row->setText(OrderColumn, catAdd.order->text());
    row->setText(ExportColumn, ExportText(category.exportFlag));
    SortRows();
    ListView1->scrollToItem(row);
}

void CategoriesDialog::Remove_ButtonClick()
{
    const int selected = SelectedRow();
    if (selected < 0)
        return;
    Category& category = *RowCategory(selected);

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

    category.active = false;
    document.SetModified(true);
    delete ListView1->takeTopLevelItem(selected);
    ListView1->setFocus();
    const int count = ListView1->topLevelItemCount();
    if (count > 0) {
        QTreeWidgetItem* next = ListView1->topLevelItem(std::min(selected, count - 1));
        ListView1->setCurrentItem(next);
        next->setSelected(true);
    }
}

void CategoriesDialog::ListView1ColumnClick(int column)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    sortKey = column;
    SortRows();
    QApplication::restoreOverrideCursor();
}

int CategoriesDialog::ListView1Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const
{
    switch (sortKey) {
    case CodeColumn: {
        const std::string& codeA = static_cast<const CategoryRow&>(a).category->code;
        const std::string& codeB = static_cast<const CategoryRow&>(b).category->code;
        return codeA.compare(codeB);
    }
    case OrderColumn: {
        const int orderA = OrderValue(a);
        const int orderB = OrderValue(b);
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
    QTreeWidgetItem* current = ListView1->currentItem();
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(ListView1->topLevelItemCount());
    while (ListView1->topLevelItemCount() > 0)
        rows.push_back(ListView1->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return ListView1Compare(*a, *b) < 0;
    });
    QList<QTreeWidgetItem*> sorted(rows.begin(), rows.end());
    ListView1->addTopLevelItems(sorted);
    if (current)
        ListView1->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
}

void CategoriesDialog::Button3Click()
{
    reject();
}
