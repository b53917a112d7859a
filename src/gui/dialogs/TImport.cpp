/*
 * Lets the user pick one of three import sources with radio buttons. The button group's ids tie it
 * together: the constructor numbers the buttons 0 to 2, and the index getter and setter work
 * through those ids alone.
 */
#include "gui/dialogs/TImport.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

TImport::TImport(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Import"));
    setWindowTitle(QStringLiteral("Rip Links (import)"));
    setFixedSize(444, 180);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    RadioGroup1 = new QGroupBox(QStringLiteral("Select Source:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 12, 412, 112);
    items = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("From HTML file or Netscape Bookmark file"),
                                QStringLiteral("From Internet Explorer Favorites List"),
                                QStringLiteral("From Clipboard")};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(captions[i], RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(16, 24 + i * 26, 380, 22);
        items->addButton(item, i);
        RadioGroup1Items[i] = item;
    }
    // A choice exists from the start, so ItemIndex doesn't return -1, which checkedId gives when
    // no button is checked.
    RadioGroup1Items[0]->setChecked(true);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(256, 140, 81, 27);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(347, 140, 81, 27);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int TImport::ItemIndex() const
{
    return items->checkedId();
}

void TImport::SetItemIndex(int index)
{
    // An index outside 0 to 2 finds no button and leaves the choice unchanged. Otherwise the
    // exclusive group unchecks the previous button by itself.
    if (QAbstractButton* item = items->button(index))
        item->setChecked(true);
}
