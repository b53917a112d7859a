/*
 * Presents the self-drawn strip to Qt's accessibility layer as a list of tabs. The strip's
 * interface makes one small interface per tab on request and remembers its id by index. A tab
 * interface holds no caption or state of its own: it asks the strip each time, so replaced
 * captions show up without any update here. Presses go back into the strip as clicks.
 */
#include "gui/list/TabStripAccessible.h"

#include "gui/list/TabStrip.h"

#include <QWidget>
#include <QWindow>

TabStripAccessible::TabStripAccessible(TabStrip* control)
    : QAccessibleWidget(control, QAccessible::PageTabList)
{
}

// The tab interfaces are registered with Qt's cache under their ids, so they are removed through
// it and not deleted directly.
TabStripAccessible::~TabStripAccessible()
{
    for (const auto& [index, id] : tabs)
        QAccessible::deleteAccessibleInterface(id);
}

TabStrip* TabStripAccessible::Control() const
{
    return static_cast<TabStrip*>(widget());
}

int TabStripAccessible::childCount() const
{
    return Control()->Count();
}

// The range check precedes the lookup because the map keeps entries for tabs that are gone: after
// a drop from 9 tabs to 5, index 7 is still stored but gives null.
QAccessibleInterface* TabStripAccessible::child(int index) const
{
    if (index < 0 || index >= Control()->Count())
        return nullptr;
    // A tab's interface reads its caption when asked, so one made for an index serves every
    // set of tabs that has that index.
    if (const auto found = tabs.find(index); found != tabs.end())
        return QAccessible::accessibleInterface(found->second);
    auto* tab = new TabAccessible(Control(), index);
    tabs.emplace(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabStripAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Role and parent are checked before the cast below, which is valid only for a tab interface
    // of this strip.
    if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
        return -1;
    const int index = static_cast<const TabAccessible*>(child)->Index();
    return index < Control()->Count() ? index : -1;
}

QAccessibleInterface* TabStripAccessible::childAt(int x, int y) const
{
    // Assistive tools pass screen coordinates, while TabRect works in those of the strip.
    const QPoint local = Control()->mapFromGlobal(QPoint(x, y));
    for (int i = Control()->FirstShownTab(); i < Control()->Count(); ++i) {
        const QRect rect = Control()->TabRect(i);
        if (rect.isEmpty())
            break;
        if (rect.contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface* TabStripAccessible::focusChild() const
{
    if (!Control()->hasFocus())
        return nullptr;
    // With no selected tab the index is -1, and child returns null.
    return child(Control()->TabIndex());
}

void TabStripAccessible::InstallFactory()
{
    // Each strip's constructor calls this; the static initialiser runs once, so the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (className == QLatin1String("TabStrip") && object && object->isWidgetType())
                    return new TabStripAccessible(static_cast<TabStrip*>(object));
                // Null lets Qt go on to its other factories.
                return nullptr;
            });
        return true;
    }();
    (void)installed;
}

TabAccessible::TabAccessible(TabStrip* control, int index)
    : control(control)
    , index(index)
{
}

// The guarded pointer turns null when the strip is destroyed, and the index can outlive its tab
// when fewer captions are set. Both are checked before the strip is asked about the tab.
bool TabAccessible::isValid() const
{
    return control && index < control->Count();
}

QWindow* TabAccessible::window() const
{
    return control ? control->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TabAccessible::parent() const
{
    return control ? QAccessible::queryAccessibleInterface(control.data()) : nullptr;
}

QString TabAccessible::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    return control->Caption(index);
}

QRect TabAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = control->TabRect(index);
    if (local.isEmpty())
        return {};
    return QRect(control->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State TabAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.disabled = !control->isEnabled();
    state.selected = index == control->TabIndex();
    state.focused = state.selected && control->hasFocus();
    // A tab scrolled out of sight has an empty rectangle but stays valid and can still be pressed.
    state.invisible = control->TabRect(index).isEmpty();
    state.offscreen = state.invisible;
    return state;
}

void* TabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TabAccessible::actionNames() const
{
    return {pressAction()};
}

void TabAccessible::doAction(const QString& actionName)
{
    // Goes through ClickTab, so Change is emitted as for a mouse click and a disabled strip
    // ignores the press.
    if (isValid() && actionName == pressAction())
        control->ClickTab(index);
}
