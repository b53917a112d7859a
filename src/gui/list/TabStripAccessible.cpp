#include "gui/list/ZDTabControlAccessible.h"

#include "gui/list/ZDTabControl.h"

#include <QWidget>
#include <QWindow>

ZDTabControlAccessible::ZDTabControlAccessible(ZDTabControl* control)
    : QAccessibleWidget(control, QAccessible::PageTabList)
{
}

ZDTabControlAccessible::~ZDTabControlAccessible()
{
    for (const auto& [index, id] : tabs)
        QAccessible::deleteAccessibleInterface(id);
}

ZDTabControl* ZDTabControlAccessible::Control() const
{
    return static_cast<ZDTabControl*>(widget());
}

int ZDTabControlAccessible::childCount() const
{
    return Control()->Count();
}

QAccessibleInterface* ZDTabControlAccessible::child(int index) const
{
    if (index < 0 || index >= Control()->Count())
        return nullptr;
    // A tab's interface reads its caption when asked, so one made for an index serves every
    // set of tabs that has that index.
    if (const auto found = tabs.find(index); found != tabs.end())
        return QAccessible::accessibleInterface(found->second);
    auto* tab = new ZDTabAccessible(Control(), index);
    tabs.emplace(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int ZDTabControlAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->role() != QAccessible::PageTab || child->parent() != this)
        return -1;
    const int index = static_cast<const ZDTabAccessible*>(child)->Index();
    return index < Control()->Count() ? index : -1;
}

QAccessibleInterface* ZDTabControlAccessible::childAt(int x, int y) const
{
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

QAccessibleInterface* ZDTabControlAccessible::focusChild() const
{
    if (!Control()->hasFocus())
        return nullptr;
    return child(Control()->TabIndex());
}

void ZDTabControlAccessible::InstallFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (className == QLatin1String("ZDTabControl") && object && object->isWidgetType())
                    return new ZDTabControlAccessible(static_cast<ZDTabControl*>(object));
                return nullptr;
            });
        return true;
    }();
    (void)installed;
}

ZDTabAccessible::ZDTabAccessible(ZDTabControl* control, int index)
    : control(control)
    , index(index)
{
}

bool ZDTabAccessible::isValid() const
{
    return control && index < control->Count();
}

QWindow* ZDTabAccessible::window() const
{
    return control ? control->window()->windowHandle() : nullptr;
}

QAccessibleInterface* ZDTabAccessible::parent() const
{
    return control ? QAccessible::queryAccessibleInterface(control.data()) : nullptr;
}

QString ZDTabAccessible::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    return control->Caption(index);
}

QRect ZDTabAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = control->TabRect(index);
    if (local.isEmpty())
        return {};
    return QRect(control->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State ZDTabAccessible::state() const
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
    state.invisible = control->TabRect(index).isEmpty();
    state.offscreen = state.invisible;
    return state;
}

void* ZDTabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList ZDTabAccessible::actionNames() const
{
    return {pressAction()};
}

void ZDTabAccessible::doAction(const QString& actionName)
{
    if (isValid() && actionName == pressAction())
        control->ClickTab(index);
}
