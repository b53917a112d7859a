/*
 * Builds a framed column of radio buttons whose ids in the button group are their positions in the
 * item list, so each lookup by index goes through that group.
 */
#include "gui/dialogs/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , group(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

int RadioGroup::ItemIndex() const
{
    // -1 until a button is first checked.
    return group->checkedId();
}

void RadioGroup::SetItemIndex(int index)
{
    // An index without a button is ignored, and the earlier choice stays.
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

QRadioButton* RadioGroup::Item(int index) const
{
    return qobject_cast<QRadioButton*>(group->button(index));
}

int RadioGroup::Count() const
{
    return static_cast<int>(group->buttons().size());
}
