/*
 * Draws a row of tabs by hand, scrolls it with two arrow buttons and lets the left mouse button
 * choose a tab. Its measuring, scrolling and painting follow the same steps as TabStrip, but it
 * takes no keyboard focus and adds no shortcuts. The caption vectors and the widths share one
 * index and are rebuilt together by SetTabCaptions. Painting and hit tests then work from the
 * widths and the first shown tab, and a click runs through ClickTab to SetTabIndex and ShowTab.
 */
#include "gui/list/ZDTabControl.h"

#include "core/platform/Text.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolButton>

#include <algorithm>

ZDTabControl::ZDTabControl(QWidget* parent)
    : QWidget(parent)
    , leftButton(new QToolButton(this))
    , rightButton(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    leftButton->setArrowType(Qt::LeftArrow);
    rightButton->setArrowType(Qt::RightArrow);
    for (QToolButton* button : {leftButton, rightButton}) {
        // Holding an arrow button down repeats its click, scrolling one tab each time.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(leftButton, &QToolButton::clicked, this, [this] { Scroll(-1); });
    connect(rightButton, &QToolButton::clicked, this, [this] { Scroll(1); });
}

void ZDTabControl::SetTabCaptions(const std::vector<std::string>& captions)
{
    // The same tabs again (a refresh that changed nothing) keep their measured widths.
    if (captions == bytes && widths.size() == bytes.size()) {
        current = bytes.empty() ? -1 : 0;
        first = 0;
        UpdateScrollButtons();
        update();
        return;
    }
    bytes = captions;
    texts.clear();
    texts.reserve(bytes.size());
    for (const std::string& caption : bytes)
        texts.push_back(Text::ToQString(caption));
    drawn.clear();
    drawn.reserve(texts.size());
    // The style takes "&" as the mark of a shortcut letter; a tab shows it as typed.
    for (const QString& text : texts)
        drawn.push_back(QString(text).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Has to follow the loop above, as it measures the escaped texts, and come before
    // UpdateScrollButtons, which adds up the widths.
    MeasureTabs();
    current = bytes.empty() ? -1 : 0;
    first = 0;
    UpdateScrollButtons();
    update();
}

void ZDTabControl::SetTabs(const QStringList& captions)
{
    std::vector<std::string> encoded;
    encoded.reserve(static_cast<size_t>(captions.size()));
    for (const QString& caption : captions)
        encoded.push_back(Text::FromQString(caption));
    SetTabCaptions(encoded);
}

// An index without a tab leaves both selection and scroll position alone. No Change is emitted, so
// code can select a tab without setting off the reaction to a user's click.
void ZDTabControl::SetTabIndex(int index)
{
    if (index < 0 || index >= Count())
        return;
    current = index;
    ShowTab(index);
    update();
}

QString ZDTabControl::Caption(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return texts[static_cast<size_t>(index)];
}

const std::string& ZDTabControl::CaptionBytes(int index) const
{
    // Gives the returned reference something lasting to point to when the index has no tab.
    static const std::string none;
    if (index < 0 || index >= Count())
        return none;
    return bytes[static_cast<size_t>(index)];
}

QStringList ZDTabControl::Captions() const
{
    QStringList captions;
    for (const QString& text : texts)
        captions << text;
    return captions;
}

void ZDTabControl::ClickTab(int index)
{
    // The enabled check is here and not in SetTabIndex, so a disabled control ignores clicks but
    // can still be set from code.
    if (index < 0 || index >= Count() || !isEnabled())
        return;
    const bool changed = index != current;
    SetTabIndex(index);
    // Clicking the tab already selected may scroll it fully into view but emits nothing.
    if (changed)
        Q_EMIT Change();
}

// Gives the place in the control's own coordinates, and an empty rectangle for a tab left of the
// first shown one or starting at or beyond the buttons. With the first shown tab at 2 and widths
// of 60 and 40 for tabs 2 and 3, tab 3 starts at x = 60.
QRect ZDTabControl::TabRect(int index) const
{
    if (index < first || index >= Count())
        return {};
    const int room = width() - ButtonsWidth();
    int x = 0;
    for (int i = first; i < index; ++i)
        x += widths[static_cast<size_t>(i)];
    const int w = widths[static_cast<size_t>(index)];
    if (x >= room)
        return {};
    return QRect(x, 0, w, TabHeight());
}

QSize ZDTabControl::sizeHint() const
{
    return QSize(200, TabHeight() + 2);
}

void ZDTabControl::MeasureTabs()
{
    widths.clear();
    widths.reserve(texts.size());
    QStyleOptionTab option;
    option.initFrom(this);
    option.shape = QTabBar::RoundedSouth;
    const int hspace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
    const int vspace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
    const QFontMetrics metrics = fontMetrics();
    for (const QString& text : drawn) {
        option.text = text;
        // The spacing comes from the style, which may then enlarge the content further; only the
        // resulting width is kept, as the height comes from TabHeight.
        const QSize content(metrics.size(Qt::TextShowMnemonic, text).width() + hspace,
                            metrics.height() + vspace);
        widths.push_back(
            style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width());
    }
}

int ZDTabControl::TabHeight() const
{
    // With a font 16 high a tab is 26 high, unless the control itself is lower.
    return std::min(height(), fontMetrics().height() + 10);
}

int ZDTabControl::ButtonsWidth() const
{
    return leftButton->isVisible() ? leftButton->width() + rightButton->width() : 0;
}

void ZDTabControl::ShowTab(int index)
{
    // A tab to the left simply becomes the first one. For the others the view moves right only as
    // far as needed, so a tab already in full view causes no scrolling.
    if (index < first) {
        first = index;
    } else {
        // Scroll right until the whole tab fits before the buttons.
        UpdateScrollButtons();
        const int room = width() - ButtonsWidth();
        int right = 0;
        for (int i = first; i <= index; ++i)
            right += widths[static_cast<size_t>(i)];
        while (first < index && right > room)
            right -= widths[static_cast<size_t>(first++)];
    }
    // The first shown tab may have changed, and with it which arrows are enabled.
    UpdateScrollButtons();
}

void ZDTabControl::Scroll(int by)
{
    // The last tab can be scrolled to the left edge but not beyond it, so the first index always
    // has a tab unless there are none.
    first = std::clamp(first + by, 0, std::max(0, Count() - 1));
    UpdateScrollButtons();
    update();
}

void ZDTabControl::UpdateScrollButtons()
{
    int total = 0;
    for (const int w : widths)
        total += w;
    // Either reason is enough: the tabs are wider than the control, or some are scrolled away to
    // the left.
    const bool needed = total > width() || first > 0;
    const int side = std::max(12, height() - 4);
    leftButton->setGeometry(width() - 2 * side, 0, side, height());
    rightButton->setGeometry(width() - side, 0, side, height());
    leftButton->setVisible(needed);
    rightButton->setVisible(needed);
    leftButton->setEnabled(first > 0);
    int rest = 0;
    for (size_t i = static_cast<size_t>(first); i < widths.size(); ++i)
        rest += widths[i];
    // The width left for tabs shrinks by both buttons when they show: at width 200 and height 24
    // each takes 20, so the right arrow is enabled once the remaining tabs exceed 160.
    rightButton->setEnabled(rest > width() - (needed ? 2 * side : 0));
}

void ZDTabControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const int room = width() - ButtonsWidth();
    const int tabHeight = TabHeight();

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedSouth;
    base.rect = QRect(0, 0, room, 2);
    base.tabBarRect = QRect(0, 0, room, tabHeight);
    // Empty when nothing is selected or the selected tab is out of sight; the last step below then
    // draws nothing.
    const QRect selected = TabRect(current);
    base.selectedTabRect = selected;
    painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    const int count = Count();
    auto drawTab = [&](int i, const QRect& rect) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedSouth;
        tab.rect = rect;
        tab.text = drawn[static_cast<size_t>(i)];
        tab.row = 0;
        if (count == 1)
            tab.position = QStyleOptionTab::OnlyOneTab;
        else if (i == 0)
            tab.position = QStyleOptionTab::Beginning;
        else if (i == count - 1)
            tab.position = QStyleOptionTab::End;
        else
            tab.position = QStyleOptionTab::Middle;
        if (i == current) {
            tab.state |= QStyle::State_Selected;
            tab.selectedPosition = QStyleOptionTab::NotAdjacent;
        } else if (i == current - 1) {
            // The neighbours are told which side the selected tab is on, so that the style can
            // shape the shared edge.
            tab.selectedPosition = QStyleOptionTab::NextIsSelected;
        } else if (i == current + 1) {
            tab.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        }
        if (!isEnabled())
            tab.palette.setCurrentColorGroup(QPalette::Disabled);
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    };
    int x = 0;
    // Stops at the first tab starting beyond the room, so the cost of drawing depends on the
    // visible tabs and not on their total. The last one drawn may run under the arrow buttons,
    // which are child widgets and paint on top.
    for (int i = first; i < count && x < room; ++i) {
        const int w = widths[static_cast<size_t>(i)];
        if (i != current)
            drawTab(i, QRect(x, 0, w, tabHeight));
        x += w;
    }
    // The selected tab last, over its neighbours.
    if (!selected.isEmpty())
        drawTab(current, selected);
}

void ZDTabControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons keep the default handling and do not change the selection.
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    for (int i = first; i < Count(); ++i) {
        const QRect rect = TabRect(i);
        // Tabs follow one another to the right, so none after this one can be hit.
        if (rect.isEmpty())
            break;
        if (rect.contains(at)) {
            ClickTab(i);
            return;
        }
    }
}

void ZDTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // ShowTab does this as well, but it runs only when a tab is selected.
    UpdateScrollButtons();
    if (current >= 0)
        ShowTab(current);
}

void ZDTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both changes make the stored widths stale. Measuring comes first because the arrows are
    // worked out from the new widths.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureTabs();
        UpdateScrollButtons();
        update();
    }
}
