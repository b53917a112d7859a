/*
 * Shows one table row per merge conflict and returns the side picked for each. Ask fills the rows,
 * ticks the side each conflict starts with, runs the dialog through ModalHost and reads the ticks
 * back, so row i stands for conflict i throughout. The ticks are the only record of the choice;
 * cell clicks, tick changes and the two column buttons all go through Choose, which ticks one
 * value of a row and unticks the other. The choosing flag is set while code changes the table, so
 * that the change handler reacts to the user alone.
 */
#include "gui/dialogs/MergeConflictsDialog.h"

#include "core/platform/Text.h"
#include "gui/platform/ModalHost.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// A value as one line of the table: line breaks (notes, rules) as " / ".
QString OneLine(const std::string& bytes)
{
    QString text = Text::ToQString(bytes);
    // The pair has to go before the single characters; otherwise a CR LF would turn into two
    // separators instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    text.replace(QLatin1Char('\r'), QStringLiteral(" / "));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// What the row is about: a link by its description and URL, a category by its code, a view by
// its name.
QString RecordText(const MergeConflict& conflict)
{
    switch (conflict.kind) {
    case MergeKind::Link:
        if (conflict.label.empty())
            return OneLine(conflict.key);
        // Both places are filled by one call, so a "%2" inside a label stays plain text; chained
        // calls would replace it with the key.
        return QStringLiteral("%1 \u2014 %2").arg(OneLine(conflict.label), OneLine(conflict.key));
    case MergeKind::Category:
        return QStringLiteral("Category %1").arg(OneLine(conflict.key));
    case MergeKind::View:
        return QStringLiteral("View %1").arg(OneLine(conflict.key));
    }
    return OneLine(conflict.key);
}

// An empty text shows as "(empty)", and an empty tip falls back to the text shown. The flags leave
// out editing and ticking; Ask adds ticking for the two value cells. The caller has to put the
// item into a table, which then owns it.
QTableWidgetItem* Cell(const QString& text, const QString& tip)
{
    auto* item = new QTableWidgetItem(text.isEmpty() ? QStringLiteral("(empty)") : text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(tip.isEmpty() ? item->text() : tip);
    return item;
}

} // namespace

MergeConflictsDialog::MergeConflictsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mergeConflictsDialog"));
    setWindowTitle(QStringLiteral("Merge Conflicts"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 300);
    setMinimumSize(560, 200);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);

    conflictTable = new QTableWidget(0, 4, this);
    conflictTable->setObjectName(QStringLiteral("conflictTable"));
    // The labels follow the order of the Column enum, which gives the indexes used for the cells.
    conflictTable->setHorizontalHeaderLabels({QStringLiteral("Link"), QStringLiteral("Field"),
                                              QStringLiteral("Mine"), QStringLiteral("Theirs")});
    conflictTable->verticalHeader()->hide();
    conflictTable->setSelectionMode(QAbstractItemView::NoSelection);
    conflictTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    conflictTable->setWordWrap(false);
    conflictTable->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = conflictTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->resizeSection(LinkColumn, 300);
    header->resizeSection(FieldColumn, 90);
    header->resizeSection(MineColumn, 230);
    // Theirs, the last column, takes the width left over, so no size is set for it.
    header->setStretchLastSection(true);
    // A click anywhere in a value's cell chooses it; the tick follows.
    connect(conflictTable, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == MineColumn || column == TheirsColumn)
            Choose(row, column == MineColumn ? MergeSide::Mine : MergeSide::Theirs);
    });
    connect(conflictTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Setting a tick from code emits this signal as well; the guard skips the changes Choose
        // and Ask make.
        if (choosing || (item->column() != MineColumn && item->column() != TheirsColumn))
            return;
        // Ticking one value unticks the other; unticking one ticks the other.
        const bool mineCell = item->column() == MineColumn;
        const bool ticked = item->checkState() == Qt::Checked;
        // Equal flags mean Mine: Mine ticked (true, true) or Theirs unticked (false, false).
        // Unequal flags, Theirs ticked or Mine unticked, mean Theirs.
        Choose(item->row(), mineCell == ticked ? MergeSide::Mine : MergeSide::Theirs);
    });

    allMineButton = new QPushButton(QStringLiteral("All &Mine"), this);
    allMineButton->setObjectName(QStringLiteral("allMineButton"));
    // Qt makes a dialog's buttons auto-default, so Enter would press this one while it has the
    // focus. With that off here and on the other two, Enter goes to OK.
    allMineButton->setAutoDefault(false);
    allTheirsButton = new QPushButton(QStringLiteral("All &Theirs"), this);
    allTheirsButton->setObjectName(QStringLiteral("allTheirsButton"));
    allTheirsButton->setAutoDefault(false);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    connect(allMineButton, &QPushButton::clicked, this, [this] { SetAll(MergeSide::Mine); });
    connect(allTheirsButton, &QPushButton::clicked, this, [this] { SetAll(MergeSide::Theirs); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(allMineButton);
    buttons->addWidget(allTheirsButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(conflictTable, 1);
    layout->addLayout(buttons);
}

// The result has as many entries as conflicts, in the same order. The dialog can be asked again,
// since the rows are rebuilt each time.
std::optional<std::vector<MergeSide>>
MergeConflictsDialog::Ask(const std::vector<MergeConflict>& conflicts)
{
    summaryLabel->setText(
        conflicts.size() == 1
            ? QStringLiteral("One field was changed on both sides, each in its own way. Tick "
                             "the value to keep.")
            : QStringLiteral("%1 fields were changed on both sides, each in its own way. Tick "
                             "the values to keep.")
                  .arg(conflicts.size()));
    // Held while the rows are built, because placing an item emits itemChanged when its row is
    // still half filled.
    choosing = true;
    conflictTable->clearContents();
    conflictTable->setRowCount(static_cast<int>(conflicts.size()));
    for (size_t i = 0; i < conflicts.size(); ++i) {
        const MergeConflict& conflict = conflicts[i];
        const int row = static_cast<int>(i);
        const QString record = RecordText(conflict);
        conflictTable->setItem(row, LinkColumn, Cell(record, record));
        conflictTable->setItem(row, FieldColumn, Cell(Text::ToQString(conflict.field), QString()));
        for (const auto& [column, value, date] :
             {std::tuple{MineColumn, &conflict.mine, &conflict.mineDate},
              std::tuple{TheirsColumn, &conflict.theirs, &conflict.theirsDate}}) {
            // The tip keeps the whole value with its line breaks, since the cell squeezes it into
            // one line and may cut out its middle.
            QString tip = Text::ToQString(*value);
            if (!date->empty())
                tip += QStringLiteral("\n(modified %1)").arg(Text::ToQString(*date));
            QTableWidgetItem* item = Cell(OneLine(*value), tip);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A check box appears only once an item has a check state, so both cells get one here;
            // the tick itself comes from Choose below.
            item->setCheckState(Qt::Unchecked);
            conflictTable->setItem(row, column, item);
        }
    }
    choosing = false;
    // Comes after all cells are in place, since Choose does nothing for a row that lacks a value
    // cell.
    for (size_t i = 0; i < conflicts.size(); ++i)
        Choose(static_cast<int>(i), conflicts[i].chosen);
    conflictTable->resizeRowsToContents();
    // Tall enough for the rows there are, up to a screenful of them.
    const int rows = std::min<int>(static_cast<int>(conflicts.size()), 12);
    // With a header 25 high and rows of 30, one conflict wants 150 + 25 + 30 = 205 and is raised
    // to 240; three want 265; twelve or more want 535, still under the limit of 640.
    const int wanted = 150 + conflictTable->horizontalHeader()->height() +
                       rows * conflictTable->verticalHeader()->defaultSectionSize();
    resize(width(), std::clamp(wanted, 240, 640));
    // Enter right after opening accepts the sides as they are ticked.
    okButton->setFocus();

    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return Choices();
}

void MergeConflictsDialog::Choose(int row, MergeSide side)
{
    QTableWidgetItem* mine = conflictTable->item(row, MineColumn);
    QTableWidgetItem* theirs = conflictTable->item(row, TheirsColumn);
    if (!mine || !theirs)
        return;
    // The flag ends up false whatever it was before, so a caller that needs it held must not call
    // this in between; Ask releases it first.
    choosing = true;
    mine->setCheckState(side == MergeSide::Mine ? Qt::Checked : Qt::Unchecked);
    theirs->setCheckState(side == MergeSide::Theirs ? Qt::Checked : Qt::Unchecked);
    choosing = false;
}

// Overrides the rows already chosen one by one; each can still be changed afterwards.
void MergeConflictsDialog::SetAll(MergeSide side)
{
    for (int row = 0; row < conflictTable->rowCount(); ++row)
        Choose(row, side);
}

std::vector<MergeSide> MergeConflictsDialog::Choices() const
{
    std::vector<MergeSide> choices;
    for (int row = 0; row < conflictTable->rowCount(); ++row) {
        const QTableWidgetItem* theirs = conflictTable->item(row, TheirsColumn);
        // A row without a tick in Theirs counts as Mine, so there is one entry for each row.
        choices.push_back(theirs && theirs->checkState() == Qt::Checked ? MergeSide::Theirs
                                                                        : MergeSide::Mine);
    }
    return choices;
}
