#include "listview/ZDTabControl.h"

#include "platform/Text.h"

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

void ZDTabControl::SetTabCaptions(const std::vector<std::string>& captions)
{
    fromCode = true;
    {
        const QSignalBlocker blocker(bar);
        // A hidden bar defers its layout; a shown one would lay out all tabs again on every add.
        const bool shown = bar->isVisible();
        const bool focused = bar->hasFocus();
        if (shown)
            bar->setVisible(false);
        while (bar->count() > 0)
            bar->removeTab(bar->count() - 1);
        for (const std::string& caption : captions)
            bar->addTab(Text::ToQString(caption));
        bar->setCurrentIndex(captions.empty() ? -1 : 0);
        if (shown)
            bar->setVisible(true);
        if (focused)
            bar->setFocus();
    }
    bytes = captions;
    fromCode = false;
}

void ZDTabControl::SetTabs(const QStringList& captions)
{
    std::vector<std::string> encoded;
    encoded.reserve(static_cast<size_t>(captions.size()));
    for (const QString& caption : captions)
        encoded.push_back(Text::FromQString(caption));
    SetTabCaptions(encoded);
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

const std::string& ZDTabControl::CaptionBytes(int index) const
{
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(bytes.size()))
        return none;
    return bytes[static_cast<size_t>(index)];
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
