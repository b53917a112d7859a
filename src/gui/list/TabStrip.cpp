/*
 * Draws a row of tabs by hand and turns mouse, key, wheel and shortcut input into a selection or a
 * scroll. Captions pass through parallel vectors (raw bytes, decoded text, text escaped for the
 * style, measured widths) that share one index and must be rebuilt together. Two numbers hold the
 * view state: the selected tab and the first tab drawn. TabRect derives positions from these and
 * the widths, so hit tests and the selected tab's drawing agree. User choices end in ClickTab,
 * which selects through SetTabIndex and then signals; whatever changes widths, size or scroll
 * position must call UpdateScrollButtons afterwards.
 */
#include "gui/list/TabStrip.h"

#include "core/platform/Text.h"
#include "gui/list/TabStripAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent)
    , leftButton(new QToolButton(this))
    , rightButton(new QToolButton(this))
{
    // Comes first so that the factory is in place before anything can ask for this strip's
    // accessible interface.
    TabStripAccessible::InstallFactory();
    setFocusPolicy(Qt::TabFocus);
    // Without this Qt may merge quick key presses into one event, and a held arrow key would then
    // move fewer tabs than it was pressed for.
    setAttribute(Qt::WA_KeyCompression, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    leftButton->setArrowType(Qt::LeftArrow);
    rightButton->setArrowType(Qt::RightArrow);
    for (QToolButton* button : {leftButton, rightButton}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    connect(leftButton, &QToolButton::clicked, this, [this] { Scroll(-1); });
    connect(rightButton, &QToolButton::clicked, this, [this] { Scroll(1); });

    // Whatever has the focus in the window, as a tab widget takes these keys. X sends
    // Ctrl+Shift+Tab as Backtab, other systems as Tab with Shift: both are one shortcut, and an
    // event that matches both forms counts once.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    auto* previous = new QShortcut(this);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    for (QShortcut* shortcut : {next, previous})
        shortcut->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] { ClickNextTab(1); });
    // Qt emits this signal instead of activated when another shortcut in the window claims the
    // same keys; handling both keeps the step from being lost.
    connect(next, &QShortcut::activatedAmbiguously, this, [this] { ClickNextTab(1); });
    connect(previous, &QShortcut::activated, this, [this] { ClickNextTab(-1); });
    connect(previous, &QShortcut::activatedAmbiguously, this, [this] { ClickNextTab(-1); });
}

void TabStrip::SetTabCaptions(const std::vector<std::string>& captions)
{
    // The same tabs again (a refresh that changed nothing) keep their measured widths.
    if (captions == bytes && widths.size() == bytes.size()) {
        current = bytes.empty() ? -1 : 0;
        first = 0;
        UpdateScrollButtons();
        update();
        return;
    }
    // The order matters from here on: the decoded texts come from the bytes, the drawn ones from
    // the texts, and MeasureTabs reads the drawn ones. A caption "R&D" is stored as "R&&D" for
    // drawing and appears as "R&D".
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
    MeasureTabs();
    current = bytes.empty() ? -1 : 0;
    first = 0;
    UpdateScrollButtons();
    update();
}

void TabStrip::SetTabs(const QStringList& captions)
{
    std::vector<std::string> encoded;
    encoded.reserve(static_cast<size_t>(captions.size()));
    for (const QString& caption : captions)
        encoded.push_back(Text::FromQString(caption));
    SetTabCaptions(encoded);
}

// Selects without emitting Change and also works on a disabled strip, unlike ClickTab. Choosing
// the current tab again still scrolls it into view.
void TabStrip::SetTabIndex(int index)
{
    if (index < 0 || index >= Count())
        return;
    current = index;
    ShowTab(index);
    update();
    TellAccessibility();
}

void TabStrip::TellAccessibility()
{
    // Stops early when no assistive tool is listening, so that no tab interfaces are made for
    // nothing.
    if (!QAccessible::isActive() || current < 0)
        return;
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* tab = strip ? strip->child(current) : nullptr;
    if (!tab)
        return;
    QAccessibleEvent selection(tab, QAccessible::Selection);
    QAccessible::updateAccessibility(&selection);
    // A focus event is sent only when the strip holds the keyboard focus; otherwise a selection
    // made from code would seem to move the focus here.
    if (hasFocus()) {
        QAccessibleEvent focus(tab, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

QString TabStrip::Caption(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return texts[static_cast<size_t>(index)];
}

const std::string& TabStrip::CaptionBytes(int index) const
{
    // Static, so that the reference returned for a bad index stays valid. A reference to a real
    // caption lasts only until the captions are replaced.
    static const std::string none;
    if (index < 0 || index >= Count())
        return none;
    return bytes[static_cast<size_t>(index)];
}

QStringList TabStrip::Captions() const
{
    QStringList captions;
    for (const QString& text : texts)
        captions << text;
    return captions;
}

void TabStrip::ClickTab(int index)
{
    if (index < 0 || index >= Count() || !isEnabled())
        return;
    // Compared before SetTabIndex overwrites the current index. Change is emitted last, so its
    // receivers already see the new tab.
    const bool changed = index != current;
    SetTabIndex(index);
    if (changed)
        Q_EMIT Change();
}

void TabStrip::ClickNextTab(int step)
{
    const int count = Count();
    if (count == 0)
        return;
    // With nothing selected, a step of 1 lands on tab 0 and a step of -1 on the last tab.
    const int from = current < 0 ? (step > 0 ? -1 : 0) : current;
    // Adding the count handles the negative remainder C++ gives: from tab 0 of 5 a step of -1
    // yields -1, then 4.
    ClickTab(((from + step) % count + count) % count);
}

// Adds up the widths from the first shown tab: with widths 50 and 70 from there on, the second tab
// starts at x = 50. A tab that starts before the buttons but runs under them is returned at full
// width. An index of -1 gives an empty rectangle, as it lies below the first shown tab.
QRect TabStrip::TabRect(int index) const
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

QSize TabStrip::sizeHint() const
{
    return QSize(200, TabHeight() + 2);
}

// Must run again whenever the drawn texts, the font or the style change, since TabRect, ShowTab
// and painting index the widths without measuring.
void TabStrip::MeasureTabs()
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
        // TextShowMnemonic makes "&&" count as the single "&" that is drawn.
        const QSize content(metrics.size(Qt::TextShowMnemonic, text).width() + hspace,
                            metrics.height() + vspace);
        widths.push_back(
            style()->sizeFromContents(QStyle::CT_TabBarTab, &option, content, this).width());
    }
}

int TabStrip::TabHeight() const
{
    return std::min(height(), fontMetrics().height() + 10);
}

// isVisible is also false while the strip itself is not shown, so the whole width counts as room
// then.
int TabStrip::ButtonsWidth() const
{
    return leftButton->isVisible() ? leftButton->width() + rightButton->width() : 0;
}

void TabStrip::ShowTab(int index)
{
    if (index < first) {
        first = index;
    } else {
        // Scroll right until the whole tab fits before the buttons.
        UpdateScrollButtons();
        // Read after the update above, because the room depends on whether the buttons show. With
        // room 200 and four tabs of 80, showing tab 3 from tab 0 starts at 320, drops two tabs to
        // reach 160 and leaves tab 2 first. The loop stops at the wanted tab, so one wider than
        // the room starts at the left edge.
        const int room = width() - ButtonsWidth();
        int right = 0;
        for (int i = first; i <= index; ++i)
            right += widths[static_cast<size_t>(i)];
        while (first < index && right > room)
            right -= widths[static_cast<size_t>(first++)];
    }
    UpdateScrollButtons();
}

// Moves only the view; the selected tab may go out of sight. The inner maximum keeps the upper
// limit at 0 for an empty strip, as std::clamp needs limits in order.
void TabStrip::Scroll(int by)
{
    first = std::clamp(first + by, 0, std::max(0, Count() - 1));
    UpdateScrollButtons();
    update();
}

void TabStrip::UpdateScrollButtons()
{
    int total = 0;
    for (const int w : widths)
        total += w;
    // The buttons also stay while tabs are hidden to the left, or there would be no button to
    // bring them back.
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
    // Uses the computed button width, not ButtonsWidth, which gives 0 in a hidden strip. At height
    // 28 each button is 24 wide: a strip of 300 leaves 252, so 260 of remaining tabs enables the
    // button.
    rightButton->setEnabled(rest > width() - (needed ? 2 * side : 0));
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const int room = width() - ButtonsWidth();
    const int tabHeight = TabHeight();

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = QTabBar::RoundedSouth;
    base.rect = QRect(0, 0, room, 2);
    base.tabBarRect = QRect(0, 0, room, tabHeight);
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
        // Position follows the place among all tabs, not among the shown ones, so after scrolling
        // the leftmost visible tab is drawn as a middle one.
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
            tab.selectedPosition = QStyleOptionTab::NextIsSelected;
        } else if (i == current + 1) {
            tab.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        }
        if (!isEnabled())
            tab.palette.setCurrentColorGroup(QPalette::Disabled);
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    };
    int x = 0;
    for (int i = first; i < count && x < room; ++i) {
        const int w = widths[static_cast<size_t>(i)];
        if (i != current)
            drawTab(i, QRect(x, 0, w, tabHeight));
        // Advances past the selected tab too, leaving its gap for the drawing that follows the
        // loop.
        x += w;
    }
    // The selected tab last, over its neighbours.
    if (!selected.isEmpty()) {
        drawTab(current, selected);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = selected.adjusted(3, 2, -3, -3);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    for (int i = first; i < Count(); ++i) {
        const QRect rect = TabRect(i);
        // Tabs lie left to right, so once one starts beyond the room the later ones do as well.
        if (rect.isEmpty())
            break;
        if (rect.contains(at)) {
            ClickTab(i);
            return;
        }
    }
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    const int count = Count();
    const bool reversed = layoutDirection() == Qt::RightToLeft;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = reversed ? current + 1 : current - 1;
        break;
    case Qt::Key_Right:
        target = reversed ? current - 1 : current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Combinations with Ctrl, Alt or Meta go to the base class, leaving them to other handlers;
    // Shift alone does not matter.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Past either end nothing changes, as in a tab bar.
    if (count > 0 && target >= 0 && target < count)
        ClickTab(target);
    // Accepted even at an end, so that the key does not travel on to the parent widget.
    event->accept();
}

void TabStrip::wheelEvent(QWheelEvent* event)
{
    // Turned down or to the right shows later tabs; a turn is 120 units, a touchpad gives less
    // at a time.
    const QPoint delta = event->angleDelta();
    // The axis with the larger movement wins, and a tie goes to the vertical one.
    const int units = std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    wheelRest += units;
    const int steps = wheelRest / 120;
    // Division rounds towards zero, so the remainder keeps its sign: three turns of -50 make -150,
    // one step, and -30 stays for the next event.
    wheelRest -= steps * 120;
    // Later tabs only while some lie beyond the right edge, as the right button has it.
    for (int i = 0; i < std::abs(steps); ++i) {
        // Checked at each step, since Scroll refreshes the right button; a long turn therefore
        // stops at the end, and its unused steps are dropped.
        if (steps > 0 && first > 0)
            Scroll(-1);
        else if (steps < 0 && rightButton->isVisible() && rightButton->isEnabled())
            Scroll(1);
    }
    event->accept();
}

void TabStrip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Scrolling may have hidden the selected tab, which is where the focus rectangle is drawn.
    if (current >= 0)
        ShowTab(current);
    update();
    TellAccessibility();
}

void TabStrip::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Needed on its own for an empty strip, where ShowTab is not called.
    UpdateScrollButtons();
    if (current >= 0)
        ShowTab(current);
}

void TabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        MeasureTabs();
        UpdateScrollButtons();
        update();
    }
}
