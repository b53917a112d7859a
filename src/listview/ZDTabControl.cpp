/*
 * Wraps a QTabBar and keeps the undecoded captions beside it in bytes, one entry per tab in the
 * same order. Changes of the captions go through SetTabCaptions, which brings both up to date
 * together. Captions are read back from bytes because the bar's own texts have their ampersands
 * doubled. The flag fromCode is raised around changes made here, so that the bar's signal is
 * passed on for the user's choices alone.
 */
#include "listview/ZDTabControl.h"

#include "platform/Text.h"

#include <QSignalBlocker>
#include <QTabBar>

namespace {

// A tab shows "&" as typed; alone it would mark a shortcut letter.
QString ShownCaption(const std::string& caption)
{
    return Text::ToQString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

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
        // QTabBar lays all its tabs out again for every tab added, so only the tabs that differ
        // are replaced: the runs of equal captions at both ends stay.
        size_t head = 0;
        // From A, B, C to A, X, C both head and tail become 1, so only B is removed and X inserted
        // at 1.
        while (head < bytes.size() && head < captions.size() && bytes[head] == captions[head])
            ++head;
        size_t tail = 0;
        // Subtracting head keeps the two runs from claiming the same tab: from A to A, A, head is
        // 1, tail stays 0 and one tab is inserted.
        while (tail < bytes.size() - head && tail < captions.size() - head &&
               bytes[bytes.size() - 1 - tail] == captions[captions.size() - 1 - tail])
            ++tail;
        // Goes from back to front, so the indexes of the tabs still to be removed do not shift.
        for (size_t i = bytes.size() - tail; i > head; --i)
            bar->removeTab(static_cast<int>(i - 1));
        for (size_t i = head; i < captions.size() - tail; ++i)
            bar->insertTab(static_cast<int>(i), ShownCaption(captions[i]));
        bar->setCurrentIndex(captions.empty() ? -1 : 0);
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
    if (index < 0 || index >= Count())
        return {};
    return Text::ToQString(bytes[static_cast<size_t>(index)]);
}

const std::string& ZDTabControl::CaptionBytes(int index) const
{
    // Static, so that the reference returned for a missing tab outlives the call. A reference to a
    // real caption holds only until the captions are next replaced.
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(bytes.size()))
        return none;
    return bytes[static_cast<size_t>(index)];
}

QStringList ZDTabControl::Captions() const
{
    QStringList captions;
    for (int i = 0; i < bar->count(); ++i)
        captions << Caption(i);
    return captions;
}

void ZDTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the bar, so it is stretched over the widget by hand.
    bar->setGeometry(0, 0, width(), height());
}
