#include "gui/dialogs/ColumnsDialog.h"

#include "core/model/ColumnDefs.h"
#include "core/platform/Text.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// Positions run from 1 to the number of definitions; the last row of a box showing all of them.
constexpr int kLastPosition = 6;
constexpr int kLastRow = 5;

// The selected row of a single-selection box, or -1.
int SelectedRow(const QListWidget* box)
{
    const QList<QListWidgetItem*> items = box->selectedItems();
    return items.isEmpty() ? -1 : box->row(items.front());
}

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

    Label1 = new QLabel(QStringLiteral("Available Columns :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 150, 16);
    Label2 = new QLabel(QStringLiteral("Show these columns in this order :"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(208, 8, 190, 16);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 26, 120, 180);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setGeometry(208, 26, 150, 180);
    for (QListWidget* box : {ListBox1, ListBox2})
        box->setSelectionMode(QAbstractItemView::SingleSelection);

    addButton = new QPushButton(QStringLiteral("Add ->"), this);
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setGeometry(136, 70, 64, 25);
    addButton->setAutoDefault(false);
    removeButton = new QPushButton(QStringLiteral("<- Remove"), this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setGeometry(136, 110, 64, 25);
    removeButton->setAutoDefault(false);

    SpeedButton3 = new QToolButton(this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    SpeedButton3->setGeometry(366, 70, 25, 25);
    SpeedButton4 = new QToolButton(this);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    SpeedButton4->setGeometry(366, 100, 25, 25);

    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(232, 222, 75, 25);
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(316, 222, 75, 25);
    Button1->setAutoDefault(false);

    connect(addButton, &QPushButton::clicked, this, &ColumnsDialog::addButtonClick);
    connect(removeButton, &QPushButton::clicked, this, &ColumnsDialog::removeButtonClick);
    connect(SpeedButton3, &QToolButton::clicked, this, &ColumnsDialog::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &ColumnsDialog::SpeedButton4Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void ColumnsDialog::FillColumnLists()
{
    ListBox1->clear();
    ListBox2->clear();
    if (!workingDefs)
        return;
    for (bool visible : {false, true}) {
        QListWidget* box = visible ? ListBox2 : ListBox1;
        for (int i = 0; i < workingDefs->Count(); ++i) {
            const ColumnDef& def = workingDefs->Get(i);
            if (def.visible != visible)
                continue;
            auto* item = new QListWidgetItem(Text::ToQString(def.caption), box);
            item->setData(Qt::UserRole, QByteArray::fromStdString(def.caption));
        }
    }
    ListBox1->setCurrentRow(-1);
    ListBox2->setCurrentRow(-1);
}

void ColumnsDialog::SetShown(QListWidget* box, bool visible)
{
    const int row = SelectedRow(box);
    if (row < 0 || !workingDefs)
        return;
    const std::string caption = CaptionOf(box->item(row));
    for (int i = 0; i < workingDefs->Count(); ++i) {
        if (workingDefs->Get(i).caption == caption)
            workingDefs->Get(i).visible = visible;
    }
    FillColumnLists();
}

void ColumnsDialog::addButtonClick()
{
    SetShown(ListBox1, true);
}

void ColumnsDialog::removeButtonClick()
{
    SetShown(ListBox2, false);
}

void ColumnsDialog::Move(int step)
{
    int row = SelectedRow(ListBox2);
    if (row < 0 || !workingDefs)
        return;
    const int index = workingDefs->IndexOfCaption(CaptionOf(ListBox2->item(row)));
    if (index < 0)
        return;
    ColumnDef& moved = workingDefs->Get(index);
    const bool canMove = step < 0 ? moved.position > 1 : moved.position < kLastPosition;
    if (canMove) {
        moved.position += step;
        // The neighbour by position swaps places with it, shown or hidden.
        for (int i = 0; i < workingDefs->Count(); ++i) {
            ColumnDef& other = workingDefs->Get(i);
            if (&other != &moved && other.position == moved.position)
                other.position -= step;
        }
        if (step < 0 && row > 0)
            --row;
        if (step > 0 && row < kLastRow)
            ++row;
    }
    workingDefs->SortByPosition();
    FillColumnLists();
    // A row past the end selects nothing.
    if (row < ListBox2->count())
        ListBox2->setCurrentRow(row);
}

void ColumnsDialog::SpeedButton3Click()
{
    Move(-1);
}

void ColumnsDialog::SpeedButton4Click()
{
    Move(+1);
}
