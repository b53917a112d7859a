#include "gui/dialogs/ZDRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

ZDRadioGroup::ZDRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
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

int ZDRadioGroup::ItemIndex() const
{
    return group->checkedId();
}

void ZDRadioGroup::SetItemIndex(int index)
{
    if (QAbstractButton* button = group->button(index))
        button->setChecked(true);
}

QRadioButton* ZDRadioGroup::Item(int index) const
{
    return qobject_cast<QRadioButton*>(group->button(index));
}

int ZDRadioGroup::Count() const
{
    return static_cast<int>(group->buttons().size());
}
