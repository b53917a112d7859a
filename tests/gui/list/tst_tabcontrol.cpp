/*
 * Checks how a TabStrip is worked by keys, by the wheel and through Qt's accessibility interface.
 * Keys and the accessible press choose a tab, which moves TabIndex() and sends Change; the wheel
 * only scrolls, which moves FirstShownTab() and leaves the chosen tab alone. The tests spy on
 * Change to tell the two apart. The keyboard tests need a real, active window with a second widget
 * in it, which StripWindow supplies; the others make do with a strip alone.
 */
#include "gui/list/TabStrip.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A window as the main one has it: an edit before the strip in the focus chain.
struct StripWindow
{
    // A plain member that owns the edit and the strip as its children, so both are deleted with
    // it.
    QWidget window;
    // Made before the strip, and so ahead of it in the focus chain, which follows the order of
    // creation.
    QLineEdit* edit = new QLineEdit(&window);
    TabStrip* strip = new TabStrip(&window);

    StripWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(strip);
        window.resize(400, 80);
        window.show();
        // Only asks for activation, which the window system grants later. A test therefore has to
        // wait with qWaitForWindowActive() before it relies on the focus.
        window.activateWindow();
    }
};

// Sends the event straight to the middle of the widget. The units are eighths of a degree, 120 to
// the usual notch, and positive ones scroll up, towards the first tab.
void Wheel(QWidget* widget, int units)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // The pixel delta stays empty, so the strip has only the angle to go by.
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, units), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestTabControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabIsReachedByTheTabKey()
    {
        StripWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.strip->SetTabs({"All Links", "a"});
        w.edit->setFocus();
        // Tab without Ctrl keeps its usual meaning and moves the focus on to the next widget.
        QTest::keyClick(w.edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.strip);
    }

    void keysChooseTabsAsAClickDoes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // True sends the key to the line edit, so the strip has to act on a key pressed elsewhere
        // in its window.
        QTest::addColumn<bool>("fromTheEdit");
        QTest::addColumn<int>("chosen");
        const int ctrl = Qt::ControlModifier;
        const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("Right chooses the next tab") << 1 << int(Qt::Key_Right) << 0 << false << 2;
        QTest::newRow("Left chooses the previous tab") << 1 << int(Qt::Key_Left) << 0 << false << 0;
        // The arrows stop at the ends where Ctrl+Tab goes round: of the four tabs, Right on tab 3
        // stays at 3, while Ctrl+Tab there gives 0.
        QTest::newRow("Left on the first tab stays") << 0 << int(Qt::Key_Left) << 0 << false << 0;
        QTest::newRow("Right on the last tab stays") << 3 << int(Qt::Key_Right) << 0 << false << 3;
        QTest::newRow("Home chooses the first tab") << 2 << int(Qt::Key_Home) << 0 << false << 0;
        QTest::newRow("End chooses the last tab") << 1 << int(Qt::Key_End) << 0 << false << 3;
        QTest::newRow("Ctrl+Tab in another widget chooses the next tab")
            << 1 << int(Qt::Key_Tab) << ctrl << true << 2;
        QTest::newRow("Ctrl+Tab on the last tab comes round to the first")
            << 3 << int(Qt::Key_Tab) << ctrl << true << 0;
        QTest::newRow("Ctrl+Shift+Tab as X sends it chooses the previous tab")
            << 2 << int(Qt::Key_Backtab) << ctrlShift << true << 1;
        QTest::newRow("Ctrl+Shift+Tab on the first tab comes round to the last")
            << 0 << int(Qt::Key_Backtab) << ctrlShift << true << 3;
        // The same key press can arrive as Backtab or as Tab with Shift held; either way tab 2 has
        // to give way to tab 1.
        QTest::newRow("Ctrl+Shift+Tab as Tab with Shift")
            << 2 << int(Qt::Key_Tab) << ctrlShift << true << 1;
        QTest::newRow("Ctrl+Tab with the strip focused")
            << 0 << int(Qt::Key_Tab) << ctrl << false << 1;
        QTest::newRow("a letter changes nothing") << 1 << int(Qt::Key_A) << 0 << false << 1;
    }
    void keysChooseTabsAsAClickDoes()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, fromTheEdit);
        QFETCH(int, chosen);
        StripWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.strip->SetTabs({"All Links", "a", "b", "c"});
        w.strip->SetTabIndex(start);
        // Made after the set-up calls, so anything they may send is not counted.
        QSignalSpy changes(w.strip, &TabStrip::Change);
        QWidget* target = fromTheEdit ? static_cast<QWidget*>(w.edit) : w.strip;
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.strip->TabIndex(), chosen);
        // The same handler as a click: one Change for a new tab, none for the same one.
        QCOMPARE(changes.count(), chosen == start ? 0 : 1);
        // A key sent to the edit must leave no text behind, such as a tab character.
        QCOMPARE(w.edit->text(), QString());
    }

    void keysDoNothingWhileTheStripIsDisabled()
    {
        StripWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.strip->SetTabs({"All Links", "a"});
        w.strip->setEnabled(false);
        QSignalSpy changes(w.strip, &TabStrip::Change);
        w.edit->setFocus();
        // The edit is still enabled and receives the key, so it is up to the disabled strip to
        // leave it alone.
        QTest::keyClick(w.edit, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w.strip->TabIndex(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void wheelScrollsTheStripWithoutChoosing()
    {
        TabStrip strip;
        QStringList many;
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("category %1").arg(i);
        strip.SetTabs(many);
        strip.resize(300, 27);
        strip.show();
        QSignalSpy changes(&strip, &TabStrip::Change);
        Wheel(&strip, 120); // up at the start: nothing before the first tab
        QCOMPARE(strip.FirstShownTab(), 0);
        Wheel(&strip, -120);
        QCOMPARE(strip.FirstShownTab(), 1);
        // Three notches in one event: from tab 1 to tab 1 + 3 = 4.
        Wheel(&strip, -360);
        QCOMPARE(strip.FirstShownTab(), 4);
        // A touchpad's small steps add up to one notch.
        Wheel(&strip, 60);
        // The half notch is held over, not rounded or dropped: 60 units leave the strip at tab 4,
        // and the next 60 make up 120 and take it back to 3.
        QCOMPARE(strip.FirstShownTab(), 4);
        Wheel(&strip, 60);
        QCOMPARE(strip.FirstShownTab(), 3);
        // Down to the end: it stops once the last tab is whole, never scrolling it away.
        Wheel(&strip, -120 * 2000);
        // 2,000 notches are twice as many as there are tabs, so the strip has to stop by itself. A
        // rectangle that is not empty shows that tab 999 is in sight, and the first shown tab has
        // to lie between 901 and 998.
        QVERIFY(!strip.TabRect(999).isEmpty());
        QVERIFY(strip.FirstShownTab() < 999);
        QVERIFY(strip.FirstShownTab() > 900);
        QCOMPARE(strip.TabIndex(), 0);
        QCOMPARE(changes.count(), 0);
    }

    void eachTabHasItsCaptionAsAccessibleName()
    {
        TabStrip strip;
        strip.resize(400, 27);
        // The & has to stay in the accessible name as it is, and not be taken for the mark of a
        // shortcut letter. The accent checks text beyond ASCII.
        strip.SetTabs({"All Links", "News & Weather", "caf\u00e9"});
        strip.SetTabIndex(1);
        QSignalSpy changes(&strip, &TabStrip::Change);
        // Qt makes the interface on demand and keeps ownership of it, so the test must not delete
        // it.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&strip);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 3);
        const QStringList names{"All Links", "News & Weather", "caf\u00e9"};
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), names[i]);
            // parent() and indexOfChild() have to agree with child(), as an assistive program
            // walks the tree in both directions.
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            QCOMPARE(bool(tab->state().selected), i == 1);
        }
        QVERIFY(!list->child(3));
        // Pressing a tab is the user's choice of it.
        list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(strip.TabIndex(), 2);
        QCOMPARE(changes.count(), 1);
        // New tabs are named by their own captions; tabs that went are no longer valid.
        QAccessibleInterface* third = list->child(2);
        // An assistive program may still hold the interface of a tab that has gone. The pointer
        // kept in third must therefore stay usable after this call, at least to answer isValid()
        // with false.
        strip.SetTabs({"x"});
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("x"));
        QVERIFY(!third->isValid());
    }
};

QTEST_MAIN(TestTabControl)
#include "tst_tabcontrol.moc"
