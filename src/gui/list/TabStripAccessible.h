#pragma once

#include <QAccessibleWidget>
#include <QPointer>

#include <unordered_map>

class TabStrip;

// What assistive tools see of the tab strip: a page-tab list whose children are its tabs, each
// named by its caption and pressed as a click chooses it. The strip draws its tabs itself, so
// they are no widgets of their own; a tab's interface is made the first time it is asked for.
class TabStripAccessible : public QAccessibleWidget
{
public:
    explicit TabStripAccessible(TabStrip* control);
    ~TabStripAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // Registered once: the interface Qt asks for whenever it meets a TabStrip.
    static void InstallFactory();

private:
    TabStrip* Control() const;
    mutable std::unordered_map<int, QAccessible::Id> tabs;
};

// One tab of the strip.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(TabStrip* control, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return index; }

private:
    QPointer<TabStrip> control;
    int index;
};
