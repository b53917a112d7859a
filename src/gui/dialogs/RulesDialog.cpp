/*
 * Shows a view's rules as a two-column list and lets the user add, change and remove them before
 * the whole set is handed back. Edit loads the caller's rows into the tree widget, runs the dialog
 * modally and reads the rows out again on acceptance. In between, the tree items are the only
 * storage, so the button handlers change them directly. Adding and changing go through the
 * single-rule editor, which receives the category codes kept by Edit.
 */
#include "gui/dialogs/RulesDialog.h"

#include "core/platform/Text.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/RuleDialog.h"
#include "gui/platform/ModalHost.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

namespace {

void SetRow(QTreeWidgetItem& item, const RuleRow& row)
{
    // Each cell holds its value twice: as text for display, and as bytes under UserRole, which
    // RowOf reads back. Both must be set together, or the list would show one rule and Rows would
    // return another.
    item.setText(0, Text::ToQString(row.ruleCode));
    item.setData(0, Qt::UserRole, ItemBytes(row.ruleCode));
    item.setText(1, Text::ToQString(row.value));
    item.setData(1, Qt::UserRole, ItemBytes(row.value));
}

RuleRow RowOf(const QTreeWidgetItem& item)
{
    // Built from the stored bytes, not the displayed text, so the result doesn't depend on the
    // conversion made for display. The braces fill RuleRow by position: code first, then value.
    return {BytesOfItem(item.data(0, Qt::UserRole)), BytesOfItem(item.data(1, Qt::UserRole))};
}

} // namespace

RulesDialog::RulesDialog(RuleDialog& editor_, QWidget* parent)
    : QDialog(parent)
    , editor(editor_)
{
    setObjectName(QStringLiteral("rulesDialog"));
    setWindowTitle(QStringLiteral("Create a New View"));
    SetFixedDialogBorder(*this, 412, 218);

    // What the rules of one view mean together, above them.
    ruleNoteLabel = new QLabel(QStringLiteral("A link is shown when every rule holds."), this);
    ruleNoteLabel->setObjectName(QStringLiteral("ruleNoteLabel"));
    ruleNoteLabel->setGeometry(6, 4, 400, 16);

    ruleList = new QTreeWidget(this);
    ruleList->setObjectName(QStringLiteral("ruleList"));
    ruleList->setGeometry(4, 22, 404, 156);
    ruleList->setColumnCount(2);
    ruleList->setHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Value")});
    ruleList->header()->resizeSection(0, 250);
    ruleList->header()->resizeSection(1, 150);
    ruleList->header()->setSectionsMovable(false);
    ruleList->setRootIsDecorated(false);
    ruleList->setItemsExpandable(false);
    ruleList->setAllColumnsShowFocus(true);
    ruleList->setSelectionMode(QAbstractItemView::SingleSelection);
    ruleList->setSelectionBehavior(QAbstractItemView::SelectRows);
    ruleList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = ruleList->palette();
    // Gives the selection its active colours in an inactive window too, so the chosen rule stays
    // as visible while another window, such as the rule editor, has the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ruleList->setPalette(palette);
    connect(ruleList, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelectedRule(); });

    auto button = [this](const char* name, const QString& text, int x) {
        auto* item = new QPushButton(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(x, 186, 75, 25);
        return item;
    };
    newRuleButton = button("newRuleButton", QStringLiteral("New Rule"), 4);
    editRuleButton = button("editRuleButton", QStringLiteral("Edit Rule"), 84);
    deleteRuleButton = button("deleteRuleButton", QStringLiteral("Delete Rule"), 164);
    okButton = button("okButton", QStringLiteral("OK"), 252);
    cancelButton = button("cancelButton", QStringLiteral("Cancel"), 333);
    okButton->setDefault(true);
    connect(newRuleButton, &QPushButton::clicked, this, &RulesDialog::NewRule);
    connect(editRuleButton, &QPushButton::clicked, this, &RulesDialog::EditSelectedRule);
    connect(deleteRuleButton, &QPushButton::clicked, this, &RulesDialog::DeleteSelectedRules);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<RuleRow> RulesDialog::Rows() const
{
    std::vector<RuleRow> rows;
    for (int i = 0; i < ruleList->topLevelItemCount(); ++i) {
        rows.push_back(RowOf(*ruleList->topLevelItem(i)));
    }
    return rows;
}

QTreeWidgetItem* RulesDialog::AddRow(const RuleRow& row)
{
    // Passing the tree as parent appends the item at the end and makes the tree its owner.
    auto* item = new QTreeWidgetItem(ruleList);
    SetRow(*item, row);
    return item;
}

void RulesDialog::SetRows(const std::vector<RuleRow>& rows)
{
    ruleList->clear();
    for (const auto& row : rows)
        AddRow(row);
}

std::optional<std::vector<RuleRow>> RulesDialog::Edit(const RulesDialogInput& input)
{
    setWindowTitle(input.caption);
    // The dialog can be run repeatedly: SetRows drops what an earlier run left, cancelled edits
    // included. The codes must be in place before ExecDialog, because the button handlers read
    // them while it runs.
    SetRows(input.rows);
    categoryCodes = input.categoryCodes;
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return Rows();
}

void RulesDialog::NewRule()
{
    if (const std::optional<RuleRow> row = editor.AddRule(categoryCodes))
        AddRow(*row);
}

void RulesDialog::EditSelectedRule()
{
    const QList<QTreeWidgetItem*> selected = ruleList->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem& item = *selected.front();
    // Rewrites the item in place, so the rule keeps its position; without a result from the editor
    // it stays as it was.
    if (const std::optional<RuleRow> row = editor.EditRule(RowOf(item), categoryCodes))
        SetRow(item, *row);
}

void RulesDialog::DeleteSelectedRules()
{
    const QList<QTreeWidgetItem*> selected = ruleList->selectedItems();
    if (selected.isEmpty())
        return;
    const int position = ruleList->indexOfTopLevelItem(selected.front());
    // Taken from the last to the first; the selection is read once before, since removing a row
    // moves the current row, and with it the selection, to a neighbour.
    std::vector<int> positions;
    for (QTreeWidgetItem* item : selected)
        positions.push_back(ruleList->indexOfTopLevelItem(item));
    // Sorting through reverse iterators gives descending order: positions 1 and 3 become 3, 1, so
    // taking row 3 leaves row 1 where it was.
    std::sort(positions.rbegin(), positions.rend());
    for (const int i : positions)
        delete ruleList->takeTopLevelItem(i);
    ruleList->setFocus();
    const int count = ruleList->topLevelItemCount();
    if (count > 0) {
        // Selects the row that moved into the gap, or the new last one: when the third of three
        // rows goes, position 2 is clamped to 1. The count check above is needed because clamp
        // requires an upper bound not below the lower one.
        QTreeWidgetItem* next = ruleList->topLevelItem(std::clamp(position, 0, count - 1));
        ruleList->setCurrentItem(next);
        next->setSelected(true);
    }
}
