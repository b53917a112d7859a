/*
 * Fills the window's go-to box from the database's categories and checks the order of its entries,
 * the data behind them and the width of its popup. Categories are added before FillGoToBox is
 * called, since that call builds the entries.
 */
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "gui/window/MainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

class TestGoToBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesAreSortedByNameCaseIgnored()
    {
        MainWindow form;
        TestWindow window(form);
        window.Category("default", "", 0, 0);
        // Creation order, not name order; two of one name keep theirs.
        for (const char* code : {"zoo", "Banana", "apple", "banana", "Cherry", "gone"})
            window.Category(code, "", 1, 1);
        // Switches off the category made last, gone, so six of the seven categories are expected
        // in the box.
        form.db().categories.back()->active = false;
        form.FillGoToBox();
        QStringList shown;
        for (int i = 0; i < form.goToBox->count(); ++i)
            shown << form.goToBox->itemText(i);
        QCOMPARE(shown, (QStringList{"apple", "Banana", "banana", "Cherry", "default", "zoo"}));
        // Each entry still names its own category.
        QCOMPARE(form.goToBox->itemData(2).toByteArray(), QByteArray("banana"));
        // Filling the box leaves no entry chosen.
        QCOMPARE(form.goToBox->currentIndex(), -1);
    }

    void thePopupIsAsWideAsTheLongestEntry()
    {
        MainWindow form;
        TestWindow window(form);
        window.Category("default", "", 0, 0);
        const QString longName = QStringLiteral("Bookmarks of the long winter evenings");
        window.Category(longName.toStdString(), "", 1, 1);
        form.FillGoToBox();
        form.show();
        form.goToBox->showPopup();
        QAbstractItemView* list = form.goToBox->view();
        // The popup's width counts only once it is on screen, so this keeps events running until
        // it is.
        QTRY_VERIFY(list->window()->isVisible());
        const int needed = list->fontMetrics().horizontalAdvance(longName);
        QVERIFY2(list->viewport()->width() > needed,
                 qPrintable(
                     QStringLiteral("%1 wide for %2").arg(list->viewport()->width()).arg(needed)));
        // The box itself is narrower than the text, so the popup cannot have got its width just by
        // copying the box.
        QVERIFY(form.goToBox->width() < needed);
        form.goToBox->hidePopup();
    }
};

QTEST_MAIN(TestGoToBox)
#include "tst_gotobox.moc"
