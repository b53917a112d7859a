/*
 * Measures what a user would notice on screen: clipped captions, an oversized list of categories,
 * the sort mark in the header, and whether an added category or link is selected and in sight.
 * Windows are shown before they are measured, because Qt settles their layout at that point. The
 * cases that add something queue dialog scripts first, then call the window's own command, which
 * runs the scripts before it returns.
 */
#include "common/CategoryDialogWidgets.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

class TestPolish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every dialog and the main window show their captions whole, in the face they are laid out
    // for.
    void noTextIsClipped()
    {
        TestSupport::WorkFolder folder;
        // A desktop whose default face is larger than the one the windows were laid out for.
        QFont desktop = QApplication::font();
        // The face is set before the windows are built, so they are made under it. It is
        // application wide and stays set for the cases that run after this one.
        desktop.setFamily(QStringLiteral("DejaVu Sans"));
        desktop.setPixelSize(12);
        QApplication::setFont(desktop);
        MainWindow form;
        TestWindow(form).StartedUp(true).Dialogs();
        QList<QWidget*> windows{&form};
        // The search goes through the whole tree of children, so dialogs owned by other dialogs
        // are found too.
        for (QDialog* dialog : form.findChildren<QDialog*>())
            windows << dialog;
        // Guards against an empty success: with the main window counted, at least 12 dialogs must
        // exist, or the loop would measure too little.
        QVERIFY(windows.size() >= 13);
        QStringList clipped;
        for (QWidget* window : windows) {
            // Laid out only once shown.
            window->show();
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                // The main window's children include the dialogs and their contents. Those are
                // skipped here and measured in their own window's turn, when it has been shown.
                if (widget->window() != window)
                    continue;
                QString text;
                int room = widget->width();
                int need = 0;
                // A label that wraps can use more lines, so its width says nothing. It matches
                // none of the branches, its text stays empty and it is passed over below.
                if (auto* label = qobject_cast<QLabel*>(widget); label && !label->wordWrap()) {
                    text = label->text();
                    need = label->fontMetrics().horizontalAdvance(text);
                } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                    text = button->text();
                    if (text.isEmpty())
                        continue;
                    // For check boxes and radio buttons the hint counts the mark beside the text,
                    // which the width of the text alone would miss.
                    need = button->sizeHint().width();
                    // A push or tool button's hint adds generous margins; its text must fit the
                    // frame all the same.
                    if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
                        need = button->fontMetrics().horizontalAdvance(text) + 6;
                } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
                    text = box->title();
                    need = box->fontMetrics().horizontalAdvance(text);
                }
                // The width is measured as if the text were one line, which would be too much for
                // a text with line breaks.
                if (text.isEmpty() || text.contains(QLatin1Char('\n')))
                    continue;
                // A push button with a text 40 pixels wide needs 46, so 46 passes and 45 is
                // listed. The findings are gathered instead of stopping at the first, so one run
                // names each clipped text.
                if (need > room)
                    clipped << QStringLiteral("%1 / %2: \"%3\" needs %4, has %5")
                                   .arg(window->objectName(), widget->objectName(), text)
                                   .arg(need)
                                   .arg(room);
            }
            window->hide();
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }

    void goToListScrollsInsteadOfFillingTheScreen()
    {
        MainWindow form;
        form.show();
        for (int i = 0; i < 1000; ++i)
            form.goToBox->addItem(QStringLiteral("cat%1").arg(i));
        form.goToBox->showPopup();
        // The list of a combo box sits in a top-level window of its own, so its height is taken
        // from there and not from the main window.
        QWidget* popup = form.goToBox->view()->window();
        QTRY_VERIFY(popup->isVisible());
        // The hint is -1 when there is no such row; the check that follows keeps a wrong height
        // from making the limit meaningless.
        const int row = form.goToBox->view()->sizeHintForRow(0);
        QVERIFY(row > 0);
        // The limit is 22 rows however many entries there are: with rows 17 pixels high the popup
        // may take 374 pixels, where 1000 rows would need 17000.
        QVERIFY2(
            popup->height() <= 22 * row,
            qPrintable(QStringLiteral("%1 high for rows of %2").arg(popup->height()).arg(row)));
        form.goToBox->hidePopup();
    }

    void headerShowsTheSortColumnAndDirection()
    {
        TestSupport::WorkFolder folder;
        MainWindow form;
        QVERIFY(form.Startup());
        QHeaderView* header = form.linkList->header();
        // The settings hold a seventh column, Status, which starts hidden. It is not a section of
        // the header at all, since count() would include hidden sections.
        QCOMPARE(header->count(), 6);
        // A first click on a column sorts upwards, a second one turns the direction round, and a
        // click on another column starts upwards again.
        form.LinkListColumnClick(1);
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        form.LinkListColumnClick(1);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        form.LinkListColumnClick(2);
        QCOMPARE(header->sortIndicatorSection(), 2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // Once the sorted column is hidden nothing orders the rows, and the header says so.
        for (int i = 0; i < form.settings.columnDefs.Count(); ++i) {
            // The column is found by its caption, which has to be that of section 2, the one
            // sorted last; hiding another column would prove nothing.
            if (form.settings.columnDefs.Get(i).caption == "# Visits")
                form.settings.columnDefs.Get(i).visible = false;
        }
        form.RebuildColumns();
        form.RefreshList();
        QVERIFY(!header->isSortIndicatorShown());
    }

    // Among many categories an added one is selected and in sight, and the three columns fit.
    void categoriesShowTheAddedRow()
    {
        TestSupport::WorkFolder folder;
        MainWindow form;
        TestWindow(form).StartedUp(true).Dialogs();
        for (int i = 0; i < 40; ++i)
            form.db().EnsureCategory("cat" + std::to_string(i));
        ScopedScriptedHost host;
        // Starts at a value that a scroll bar does not give here, so the 0 expected at the end
        // proves that the script measured it.
        int horizontalRange = -1;
        QString selected;
        bool inSight = false;
        // The scripts are queued in the order in which the dialogs open: this one for the list of
        // categories, the next for the dialog that its Add button brings up.
        host->dialogScripts.push_back([&](QDialog& dialog) {
            const CategoriesDialogWidgets categories(dialog);
            dialog.show();
            QTreeWidget* list = categories.list;
            // A scroll bar whose maximum is 0 has nowhere to go, which means that the columns fit
            // the width of the list.
            horizontalRange = list->horizontalScrollBar()->maximum();
            // The second script runs inside this click, so the new category is already in the list
            // when it returns. Handling events afterwards brings the layout up to date before
            // rectangles are compared.
            categories.add->click();
            QApplication::processEvents();
            const QList<QTreeWidgetItem*> rows = list->selectedItems();
            // With no row or several rows selected the values keep their defaults, and the checks
            // after the dialog fail.
            if (rows.size() == 1) {
                selected = rows.front()->text(0);
                inSight = list->viewport()->rect().contains(list->visualItemRect(rows.front()));
            }
            categories.close->click();
            return dialog.result();
        });
        host->dialogScripts.push_back([](QDialog& dialog) {
            const CategoryDialogWidgets catAdd(dialog);
            catAdd.code->setText(QStringLiteral("added"));
            catAdd.order->setText(QStringLiteral("7"));
            catAdd.ok->click();
            return dialog.result();
        });
        form.OpenCategories();
        QCOMPARE(horizontalRange, 0);
        QCOMPARE(selected, QStringLiteral("added"));
        QVERIFY(inSight);
    }

    // In a long sorted list the added link is selected and scrolled into sight.
    void addedLinkIsSelectedAndInSight()
    {
        TestSupport::WorkFolder folder;
        MainWindow form;
        TestWindow(form).StartedUp(true).Dialogs();
        for (int i = 0; i < 500; ++i) {
            // Counting from 1000 gives each number four digits, so sorting by text and sorting by
            // number agree.
            const std::string n = std::to_string(1000 + i);
            TestSupport::AddLink(form.document, "link " + n, "https://example.org/" + n);
        }
        form.tabStrip->SetTabIndex(0);
        // Choosing a tab from code emits no signal, so the list has to be refreshed by hand to
        // show the links of tab 0.
        form.RefreshList();
        form.show();
        // The list is sorted by description before the link is added, so the new link belongs in
        // the middle and not at the end.
        form.LinkListColumnClick(0);
        ScopedScriptedHost host;
        host->dialogScripts.push_back([](QDialog& dialog) {
            LinkDialogWidgets properties(dialog);
            properties.description->setText(QStringLiteral("link 1250a"));
            properties.url->setText(QStringLiteral("https://example.org/new"));
            properties.ok->click();
            return dialog.result();
        });
        form.AddLink();
        QApplication::processEvents();
        const QModelIndexList rows = form.linkList->selectionModel()->selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.front().data().toString(), QStringLiteral("link 1250a"));
        // Links 1000 to 1250 fill rows 0 to 250. "link 1250a" sorts after "link 1250" and before
        // "link 1251", which makes its row 251.
        QCOMPARE(rows.front().row(), 251);
        QTreeView* list = form.linkList;
        // The row's rectangle must lie inside the viewport completely, so a row cut off at the
        // edge does not count as in sight.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(rows.front())));
    }
};

QTEST_MAIN(TestPolish)
#include "tst_polish.moc"
