#include "gui/dialogs/RulesDialog.h"

#include "core/platform/Text.h"
#include "core/views/RuleCodes.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/RuleDialog.h"
#include "gui/platform/ModalHost.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

int CodeIndex(std::string_view code)
{
    const auto found = std::find(RuleCodes::kAll.begin(), RuleCodes::kAll.end(), code);
    return found == RuleCodes::kAll.end() ? -1 : static_cast<int>(found - RuleCodes::kAll.begin());
}

void SetRow(QTreeWidgetItem& item, const RuleRow& row)
{
    item.setText(0, Text::ToQString(row.ruleCode));
    item.setData(0, Qt::UserRole, ItemBytes(row.ruleCode));
    item.setText(1, Text::ToQString(row.value));
    item.setData(1, Qt::UserRole, ItemBytes(row.value));
}

RuleRow RowOf(const QTreeWidgetItem& item)
{
    return {BytesOfItem(item.data(0, Qt::UserRole)), BytesOfItem(item.data(1, Qt::UserRole))};
}

} // namespace

RulesDialog::RulesDialog(RuleDialog& editor_, QWidget* parent)
    : QDialog(parent)
    , editor(editor_)
{
    setObjectName(QStringLiteral("rulesDialog"));
    setWindowTitle(QStringLiteral("Create a New View"));
    SetFixedDialogBorder(*this, 412, 200);

    rulelist = new QTreeWidget(this);
    rulelist->setObjectName(QStringLiteral("rulelist"));
    rulelist->setGeometry(4, 4, 404, 156);
    rulelist->setColumnCount(2);
    rulelist->setHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Value")});
    rulelist->header()->resizeSection(0, 250);
    rulelist->header()->resizeSection(1, 150);
    rulelist->header()->setSectionsMovable(false);
    rulelist->setRootIsDecorated(false);
    rulelist->setItemsExpandable(false);
    rulelist->setAllColumnsShowFocus(true);
    rulelist->setSelectionMode(QAbstractItemView::SingleSelection);
    rulelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    rulelist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = rulelist->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    rulelist->setPalette(palette);
    connect(rulelist, &QTreeWidget::itemDoubleClicked, this, [this] { rulelistDblClick(); });

    auto button = [this](const char* name, const QString& text, int x) {
        auto* item = new QPushButton(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(x, 168, 75, 25);
        return item;
    };
    NEW_RULE = button("NEW_RULE", QStringLiteral("New Rule"), 4);
    EDIT_RULE = button("EDIT_RULE", QStringLiteral("Edit Rule"), 84);
    DELETE_RULE = button("DELETE_RULE", QStringLiteral("Delete Rule"), 164);
    Button5 = button("Button5", QStringLiteral("Ok"), 252);
    Button1 = button("Button1", QStringLiteral("Cancel"), 333);
    Button5->setDefault(true);
    connect(NEW_RULE, &QPushButton::clicked, this, &RulesDialog::NEW_RULEClick);
    connect(EDIT_RULE, &QPushButton::clicked, this, &RulesDialog::EDIT_RULEClick);
    connect(DELETE_RULE, &QPushButton::clicked, this, &RulesDialog::DELETE_RULEClick);
    connect(Button5, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<RuleRow> RulesDialog::Rows() const
{
    std::vector<RuleRow> rows;
    for (int i = 0; i < rulelist->topLevelItemCount(); ++i) {
        rows.push_back(RowOf(*rulelist->topLevelItem(i)));
    }
    return rows;
}

QTreeWidgetItem* RulesDialog::AddRow(const RuleRow& row)
{
    auto* item = new QTreeWidgetItem(rulelist);
    SetRow(*item, row);
    return item;
}

void RulesDialog::SetRows(const std::vector<RuleRow>& rows)
{
    rulelist->clear();
    for (const auto& row : rows)
        AddRow(row);
}

void RulesDialog::NEW_RULEClick()
{
    editor.setWindowTitle(QStringLiteral("Add Rule"));
    editor.ResetCodes(0);
    editor.value->setEnabled(true);
    editor.category_code->setEnabled(false);
    if (ModalHost::Current().ExecDialog(editor) != QDialog::Accepted)
        return;
    AddRow({editor.RowCode(), editor.RowValue()});
}

void RulesDialog::EditSelectedRule()
{
    const QList<QTreeWidgetItem*> selected = rulelist->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem& row = *selected.front();
    const RuleRow current = RowOf(row);
    const std::string& code = current.ruleCode;
    const QString rowValue = Text::ToQString(current.value);

    editor.setWindowTitle(QStringLiteral("Edit Rule"));
    editor.ResetCodes(CodeIndex(RuleCodes::kDescriptionContains));
    if (const int index = CodeIndex(code); index >= 0)
        editor.rulecode->setCurrentIndex(index);

    if (code == RuleCodes::kCategoryEquals) {
        editor.FillCategories();
        editor.category_code->setEnabled(true);
        editor.value->setEnabled(false);
        // The category of exactly these bytes, else the first that reads as the value with
        // case ignored, else the first.
        int found = -1;
        for (int i = 0; i < editor.category_code->count() && found < 0; ++i) {
            if (BytesOfItem(editor.category_code->itemData(i)) == current.value)
                found = i;
        }
        if (found < 0)
            found = editor.category_code->findText(rowValue, Qt::MatchFixedString);
        editor.category_code->setCurrentIndex(found >= 0 ? found : 0);
    } else if (code == RuleCodes::kFavorite) {
        editor.value->setEnabled(false);
        editor.category_code->setEnabled(false);
    } else {
        editor.value->setText(rowValue);
        editor.SetStoredValue(current.value);
        editor.value->setEnabled(true);
        editor.category_code->setEnabled(false);
    }
    if (ModalHost::Current().ExecDialog(editor) != QDialog::Accepted)
        return;
    SetRow(row, {editor.RowCode(), editor.RowValue()});
}

void RulesDialog::DELETE_RULEClick()
{
    const QList<QTreeWidgetItem*> selected = rulelist->selectedItems();
    if (selected.isEmpty())
        return;
    const int position = rulelist->indexOfTopLevelItem(selected.front());
    // Taken from the last to the first; the selection is read once before, since removing a row
    // moves the current row, and with it the selection, to a neighbour.
    std::vector<int> positions;
    for (QTreeWidgetItem* item : selected)
        positions.push_back(rulelist->indexOfTopLevelItem(item));
    std::sort(positions.rbegin(), positions.rend());
    for (const int i : positions)
        delete rulelist->takeTopLevelItem(i);
    rulelist->setFocus();
    const int count = rulelist->topLevelItemCount();
    if (count > 0) {
        QTreeWidgetItem* next = rulelist->topLevelItem(std::clamp(position, 0, count - 1));
        rulelist->setCurrentItem(next);
        next->setSelected(true);
    }
}
