#include "listview/ZDTabControl.h"

#include <QSignalBlocker>
#include <QTabBar>

ZDTabControl::ZDTabControl(QWidget* parent)
    : QWidget(parent)
    , bar(new QTabBar(this))
{
    bar->setShape(QTabBar::RoundedSouth);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(true);
    bar->setDrawBase(true);
    connect(bar, &QTabBar::currentChanged, this, [this](int) {
        if (!fromCode)
            Q_EMIT Change();
    });
}

void ZDTabControl::SetTabs(const QStringList& captions)
{
    fromCode = true;
    {
        const QSignalBlocker blocker(bar);
        while (bar->count() > 0)
            bar->removeTab(bar->count() - 1);
        for (const QString& caption : captions)
            bar->addTab(caption);
        bar->setCurrentIndex(captions.isEmpty() ? -1 : 0);
    }
    fromCode = false;
}

int ZDTabControl::TabIndex() const
{
    return bar->currentIndex();
}

void ZDTabControl::SetTabIndex(int index)
{
    if (index < 0 || index >= bar->count())
        return;
    fromCode = true;
    bar->setCurrentIndex(index);
    fromCode = false;
}

int ZDTabControl::Count() const
{
    return bar->count();
}

QString ZDTabControl::Caption(int index) const
{
    return bar->tabText(index);
}

QStringList ZDTabControl::Captions() const
{
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i)
        captions << bar->tabText(i);
    return captions;
}

void ZDTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    bar->setGeometry(0, 0, width(), height());
}
