/*
 * Lets the user choose which columns are visible and in what order by editing a private copy,
 * `working`, which the two lists merely mirror. A button click finds the selected row, maps it
 * back to a definition through its caption, changes that definition and refills both lists from
 * the copy. The caller's set is read when edit() starts and is not written, so a cancel has
 * nothing to undo.
 */
#include "gui/dialogs/ColumnsDialog.h"

#include "core/model/ColumnDefs.h"
#include "core/platform/Text.h"
#include "gui/platform/ModalHost.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// The selected row of a single-selection box, or -1.
int SelectedRow(const QListWidget* box)
{
    // Asks for the selection rather than the current row, since in Qt a row can be current without
    // being selected.
    const QList<QListWidgetItem*> items = box->selectedItems();
    return items.isEmpty() ? -1 : box->row(items.front());
}

// Reads the caption's bytes as FillColumnLists stored them, not the displayed text, so a
// comparison with ColumnDef::caption does not depend on a conversion to QString and back.
std::string CaptionOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

} // namespace

ColumnsDialog::ColumnsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("columnsDialog"));
    setWindowTitle(QStringLiteral("Customize Columns"));
    setFixedSize(400, 260);

    availableLabel = new QLabel(QStringLiteral("Available Columns :"), this);
    availableLabel->setObjectName(QStringLiteral("availableLabel"));
    availableLabel->setGeometry(8, 8, 150, 16);
    shownLabel = new QLabel(QStringLiteral("Show these columns in this order :"), this);
    shownLabel->setObjectName(QStringLiteral("shownLabel"));
    shownLabel->setGeometry(208, 8, 190, 16);

    availableList = new QListWidget(this);
    availableList->setObjectName(QStringLiteral("availableList"));
    availableList->setGeometry(8, 26, 120, 180);
    shownList = new QListWidget(this);
    shownList->setObjectName(QStringLiteral("shownList"));
    shownList->setGeometry(208, 26, 150, 180);
    for (QListWidget* box : {availableList, shownList})
        box->setSelectionMode(QAbstractItemView::SingleSelection);

    addButton = new QPushButton(QStringLiteral("Add ->"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setGeometry(136, 70, 64, 25);
    // Push buttons in a QDialog are auto-default, so one with the focus would take Enter. Turning
    // that off here, on Remove and on Cancel leaves Enter to OK.
    addButton->setAutoDefault(false);
    removeButton = new QPushButton(QStringLiteral("<- Remove"), this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setGeometry(136, 110, 64, 25);
    removeButton->setAutoDefault(false);

    upButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    upButton->setGeometry(366, 70, 25, 25);
    downButton = new QToolButton(this);
    downButton->setObjectName(QStringLiteral("downButton"));
    downButton->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    downButton->setGeometry(366, 100, 25, 25);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(232, 222, 75, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(316, 222, 75, 25);
    cancelButton->setAutoDefault(false);

    connect(addButton, &QPushButton::clicked, this, [this] { SetShown(availableList, true); });
    connect(removeButton, &QPushButton::clicked, this, [this] { SetShown(shownList, false); });
    connect(upButton, &QToolButton::clicked, this, [this] { Move(-1); });
    connect(downButton, &QToolButton::clicked, this, [this] { Move(+1); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<ColumnDefs> ColumnsDialog::edit(const ColumnDefs& columns)
{
    working.Clear();
    columns.CopyTo(working);
    FillColumnLists();
    const int result = ModalHost::Current().ExecDialog(*this);
    // The edits leave the member before the answer is looked at, so accepted and cancelled runs
    // both end with an empty copy. Clearing it also gives the moved-from object a known state.
    ColumnDefs edited = std::move(working);
    working.Clear();
    if (result != QDialog::Accepted)
        return std::nullopt;
    return edited;
}

void ColumnsDialog::FillColumnLists()
{
    availableList->clear();
    shownList->clear();
    // Two passes over the copy, hidden columns first. If index 0 is shown, 1 hidden and 2 shown,
    // index 1 goes into availableList, then 0 and 2, in that order, into shownList.
    for (bool visible : {false, true}) {
        QListWidget* box = visible ? shownList : availableList;
        for (int i = 0; i < working.Count(); ++i) {
            const ColumnDef& def = working.Get(i);
            if (def.visible != visible)
                continue;
            auto* item = new QListWidgetItem(Text::ToQString(def.caption), box);
            item->setData(Qt::UserRole, QByteArray::fromStdString(def.caption));
        }
    }
    availableList->setCurrentRow(-1);
    shownList->setCurrentRow(-1);
}

// `box` is the list the column leaves and `visible` its new state. The position is untouched, so a
// column removed and added again returns to its old place unless something was moved in between.
void ColumnsDialog::SetShown(QListWidget* box, bool visible)
{
    const int row = SelectedRow(box);
    if (row < 0)
        return;
    const std::string caption = CaptionOf(box->item(row));
    for (int i = 0; i < working.Count(); ++i) {
        if (working.Get(i).caption == caption)
            working.Get(i).visible = visible;
    }
    FillColumnLists();
}

void ColumnsDialog::Move(int step)
{
    int row = SelectedRow(shownList);
    if (row < 0)
        return;
    // A row number counts shown columns alone, while the copy also holds the hidden ones, so the
    // caption has to link the two.
    const int index = working.IndexOfCaption(CaptionOf(shownList->item(row)));
    if (index < 0)
        return;
    ColumnDef& moved = working.Get(index);
    // These bounds keep the position within 1 to Count(): a column at either end stays there when
    // pushed outwards.
    const bool canMove = step < 0 ? moved.position > 1 : moved.position < working.Count();
    if (canMove) {
        // With A at 1, B at 2 and C at 3, a step of +1 gives A position 2; B, also at 2, then goes
        // back to 1. Positions that were distinct before stay distinct.
        moved.position += step;
        // The neighbour by position swaps places with it, shown or hidden.
        for (int i = 0; i < working.Count(); ++i) {
            ColumnDef& other = working.Get(i);
            if (&other != &moved && other.position == moved.position)
                other.position -= step;
        }
        if (step < 0 && row > 0)
            --row;
        if (step > 0 && row < working.Count() - 1)
            ++row;
    }
    // The lists follow collection order, not the position field, so the copy must be sorted before
    // the refill for the move to show. After the sort `moved` may refer to another column.
    working.SortByPosition();
    FillColumnLists();
    // A row past the end selects nothing.
    if (row < shownList->count())
        shownList->setCurrentRow(row);
}
