/*
 * Tests the column dialog alone and from the main window. The dialog is modal, so each script is
 * queued on the scripted host first and runs while the dialog is open: it selects entries, clicks
 * buttons and notes what the lists show. After the dialog closes, the test compares those notes
 * with the returned column definitions or with the window's headers, widths and rows. Cancel and
 * Ok are run with the same edits, so that the only difference is the button.
 */
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestDocument.h"
#include "common/TestWindow.h"
#include "gui/dialogs/ColumnsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

QStringList Items(const QListWidget* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->item(i)->text();
    return texts;
}

// Gives the row of the first selected item, or -1 if nothing is selected, which several cases
// expect.
int Selected(const QListWidget* box)
{
    const auto items = box->selectedItems();
    return items.isEmpty() ? -1 : box->row(items.front());
}

// QVERIFY returns from the function it stands in, which is why this helper returns void and is not
// written as an expression.
void Select(QListWidget* box, const QString& text)
{
    const auto found = box->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    box->setCurrentItem(found.front());
}

// Lists hidden columns too, in the order of the definitions. Headers below sees only the columns
// that the list model shows.
QStringList Order(const ColumnDefs& defs)
{
    QStringList captions;
    for (int i = 0; i < defs.Count(); ++i)
        captions << QString::fromStdString(defs.Get(i).caption);
    return captions;
}

QStringList Headers(const MainWindow& form)
{
    QStringList headers;
    for (int i = 0; i < form.listModel->columnCount(); ++i)
        headers << form.listModel->headerData(i, Qt::Horizontal).toString();
    return headers;
}

const QStringList kDefaultOrder{"Description", "URL", "# Visits", "Cat 1", "Cat 2", "fav"};

} // namespace

class TestCustomColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogHoldsItsControls()
    {
        ColumnsDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("columnsDialog"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Customize Columns"));
        QCOMPARE(Child<QLabel>(dialog, "availableLabel").text(),
                 QStringLiteral("Available Columns :"));
        QCOMPARE(Child<QLabel>(dialog, "shownLabel").text(),
                 QStringLiteral("Show these columns in this order :"));
        QCOMPARE(Child<QPushButton>(dialog, "addButton").text(), QStringLiteral("Add ->"));
        QCOMPARE(Child<QPushButton>(dialog, "removeButton").text(), QStringLiteral("<- Remove"));
        QCOMPARE(Child<QPushButton>(dialog, "okButton").text(), QStringLiteral("OK"));
        // Being the default button, Ok also answers the Enter key.
        QVERIFY(Child<QPushButton>(dialog, "okButton").isDefault());
        QCOMPARE(Child<QPushButton>(dialog, "cancelButton").text(), QStringLiteral("Cancel"));
        QVERIFY(!Child<QToolButton>(dialog, "upButton").icon().isNull());
        QVERIFY(!Child<QToolButton>(dialog, "downButton").icon().isNull());
    }

    // Each case: columns hidden first, then moves of one caption ('<' front, '>' back, '+' show,
    // '-' hide), then the definitions' order, the shown list and its selected row.
    void movesSwapPositionsWithShownOrHiddenNeighbours_data()
    {
        // hidden names the columns switched off before the dialog opens. order covers all six
        // columns, shown only the visible ones, and a selected row of -1 means no selection.
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("selected");
        // URL changes places with Description, and the selection goes along to row 0.
        QTest::newRow("URL toward the front")
            << QStringList{} << QStringList{"<URL"}
            << QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2", "fav"}
            << QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2", "fav"} << 0;
        // There is no neighbour to swap with, so nothing moves and the row stays selected. The
        // next case is the same at the other end, with row 5.
        QTest::newRow("first column toward the front stays")
            << QStringList{} << QStringList{"<Description"} << kDefaultOrder << kDefaultOrder << 0;
        QTest::newRow("last column toward the back stays")
            << QStringList{} << QStringList{">fav"} << kDefaultOrder << kDefaultOrder << 5;
        QTest::newRow("Cat 2 toward the back")
            << QStringList{} << QStringList{">Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "fav", "Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "fav", "Cat 2"} << 5;
        // The move swaps # Visits with the hidden URL, so the definitions change while the shown
        // list looks the same. The selection still goes up one row, from 1 to 0, and so ends on
        // Description.
        QTest::newRow("across a hidden column")
            << QStringList{"URL"} << QStringList{"<# Visits"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"}
            << QStringList{"Description", "# Visits", "Cat 1", "Cat 2", "fav"} << 0;
        // Showing URL again puts it where the swap left it, behind # Visits, and not at the end of
        // the list. Adding leaves no row selected.
        QTest::newRow("shown again after the moved one")
            << QStringList{"URL"} << QStringList{"<# Visits", "+URL"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"} << -1;
        // Hiding keeps the column's position, so showing it again restores the default order.
        QTest::newRow("hidden and shown returns to its place")
            << QStringList{} << QStringList{"-Cat 2", "+Cat 2"} << kDefaultOrder << kDefaultOrder
            << -1;
        // Cat 2 swaps with the hidden fav and stays last among the shown. The selection would go
        // from row 4 to 5, but five rows end at 4, so none is selected.
        QTest::newRow("back across a hidden last column")
            << QStringList{"fav"} << QStringList{">Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "fav", "Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "Cat 2"} << -1;
    }
    void movesSwapPositionsWithShownOrHiddenNeighbours()
    {
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, order);
        QFETCH(QStringList, shown);
        QFETCH(int, selected);
        TestSupport::TestDocument doc;
        doc.settings.AddDefaultColumns();
        for (const QString& caption : hidden)
            doc.settings.columnDefs
                .Get(doc.settings.columnDefs.IndexOfCaption(caption.toStdString()))
                .visible = false;
        // Taken after the hiding and before the dialog, for the check at the end that the caller's
        // definitions were not reordered.
        const QStringList given = Order(doc.settings.columnDefs);
        ScopedScriptedHost host;
        QStringList availableFirst, shownAfter;
        // Selected never returns -2, so a script that did not run cannot pass for an empty
        // selection.
        int selectedShown = -2, selectedAvailable = -2;
        // The lambda captures by reference because its findings must outlive the dialog. It runs
        // inside edit() below, while all these locals still exist.
        host->dialogScripts.push_back([&](QDialog& d) {
            auto& available = Child<QListWidget>(d, "availableList");
            auto& shownList = Child<QListWidget>(d, "shownList");
            availableFirst = Items(&available);
            // The first character of a step is the action and the rest is the caption, so "<#
            // Visits" moves "# Visits" toward the front.
            for (const QString& step : steps) {
                const QString caption = step.mid(1);
                if (step[0] == u'+') {
                    Select(&available, caption);
                    QTest::mouseClick(&Child<QPushButton>(d, "addButton"), Qt::LeftButton);
                } else {
                    Select(&shownList, caption);
                    // The buttons are fetched as QWidget because Remove is a QPushButton and the
                    // arrows are QToolButtons, and the branches of the conditional need one common
                    // type.
                    QTest::mouseClick(step[0] == u'-'   ? &Child<QWidget>(d, "removeButton")
                                      : step[0] == u'<' ? &Child<QWidget>(d, "upButton")
                                                        : &Child<QWidget>(d, "downButton"),
                                      Qt::LeftButton);
                }
            }
            // The lists are read before Ok is clicked, while the dialog still shows the result of
            // the last step.
            shownAfter = Items(&shownList);
            selectedShown = Selected(&shownList);
            selectedAvailable = Selected(&available);
            Child<QPushButton>(d, "okButton").click();
            return d.result();
        });
        ColumnsDialog dialog;
        const std::optional<ColumnDefs> edited = dialog.edit(doc.settings.columnDefs);
        // What was hidden at the start must be exactly what the dialog first offers as available.
        QCOMPARE(availableFirst, hidden);
        QVERIFY(edited);
        QCOMPARE(Order(*edited), order);
        QCOMPARE(shownAfter, shown);
        QCOMPARE(selectedShown, selected);
        QCOMPARE(selectedAvailable, -1);
        // Positions count from 1 without gaps and follow the order of the definitions, hidden
        // columns included. A swap that changed only the order or only the positions would fail
        // here.
        for (int i = 0; i < edited->Count(); ++i)
            QCOMPARE(edited->Get(i).position, i + 1);
        // The dialog edits its own copy.
        QCOMPARE(Order(doc.settings.columnDefs), given);
    }

    void buttonsWithoutASelectionDoNothing()
    {
        TestSupport::TestDocument doc;
        doc.settings.AddDefaultColumns();
        // Hiding index 1, URL, puts an entry in both lists. The buttons then have something they
        // could act on, and only the selection is missing.
        doc.settings.columnDefs.Get(1).visible = false;
        ScopedScriptedHost host;
        QStringList available;
        host->dialogScripts.push_back([&](QDialog& d) {
            for (const char* name : {"addButton", "removeButton", "upButton", "downButton"})
                QTest::mouseClick(&Child<QWidget>(d, name), Qt::LeftButton);
            available = Items(&Child<QListWidget>(d, "availableList"));
            Child<QPushButton>(d, "okButton").click();
            return d.result();
        });
        ColumnsDialog dialog;
        const std::optional<ColumnDefs> edited = dialog.edit(doc.settings.columnDefs);
        QVERIFY(edited);
        QCOMPARE(Order(*edited), kDefaultOrder);
        QCOMPARE(available, QStringList{"URL"});
    }

    void okReplacesTheColumnsAndCancelKeepsThem()
    {
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow window(form);
        window.Dialogs().DefaultColumns().Category("default", "", 1, 0);
        // The links are added out of order, so that "a" in the first row later shows that sorting
        // by description took place.
        for (const char* description : {"b", "c", "a"})
            window.Link(description, "http://x/", 1);
        // The sort column is set before the rebuild, which then brings the rows into that order.
        form.settings.sortColumn = "Description";
        form.RebuildMainView();
        // The odd width marks a column sized by hand. It must survive Cancel and be gone after Ok.
        form.linkList->header()->resizeSection(0, 77);

        // Makes the edits but leaves the dialog open, so each script can end it with its own
        // button. The result of -1 is not used.
        auto moveUrlFrontAndHideFav = [](QDialog& d) {
            auto& shown = Child<QListWidget>(d, "shownList");
            Select(&shown, "URL");
            QTest::mouseClick(&Child<QToolButton>(d, "upButton"), Qt::LeftButton);
            Select(&shown, "fav");
            QTest::mouseClick(&Child<QPushButton>(d, "removeButton"), Qt::LeftButton);
            return -1;
        };
        // Until Ok the window's columns stay as they are.
        QStringList orderWhileOpen;
        host->dialogScripts.push_back([&](QDialog& d) {
            moveUrlFrontAndHideFav(d);
            // Read while the dialog is open and already edited, to show that the edits have not
            // reached the window.
            orderWhileOpen = Order(form.settings.columnDefs);
            QTest::mouseClick(&Child<QPushButton>(d, "cancelButton"), Qt::LeftButton);
            return d.result();
        });
        // The click returns once the script has closed the dialog, so the checks can follow
        // directly.
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        QCOMPARE(host->dialogsShown, std::vector<QString>{QStringLiteral("columnsDialog")});
        QCOMPARE(orderWhileOpen, kDefaultOrder);
        QCOMPARE(Order(form.settings.columnDefs), kDefaultOrder);
        QCOMPARE(Headers(form), kDefaultOrder);
        QCOMPARE(form.linkList->header()->sectionSize(0), 77);

        host->dialogScripts.push_back([&](QDialog& d) {
            moveUrlFrontAndHideFav(d);
            QTest::mouseClick(&Child<QPushButton>(d, "okButton"), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        // After Ok, URL leads and fav is gone, as the script arranged.
        QCOMPARE(Headers(form), (QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2"}));
        QCOMPARE(form.linkList->header()->sectionSize(1), 300); // dragged widths give way
        // Column 1 is Description now. The first row still reads "a", so the sorting followed the
        // column to its new place.
        QCOMPARE(form.listModel->index(0, 1).data().toString(), QStringLiteral("a"));

        // Hiding the sorted column leaves the rows without a key: their order stays.
        host->dialogScripts.push_back([&](QDialog& d) {
            Select(&Child<QListWidget>(d, "shownList"), "Description");
            QTest::mouseClick(&Child<QPushButton>(d, "removeButton"), Qt::LeftButton);
            QTest::mouseClick(&Child<QPushButton>(d, "okButton"), Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        // Five columns were left after the first Ok, and hiding Description makes it four.
        QCOMPARE(form.listModel->columnCount(), 4);
        // The rows are compared by pointer with the document's links, since the description that
        // told them apart is no longer shown.
        QCOMPARE(form.listModel->LinkAt(0), form.db().links[0].get());
        QCOMPARE(form.listModel->LinkAt(2), form.db().links[2].get());
        QVERIFY(host->unexpected.isEmpty());
    }
};

// Widgets need a full QApplication, which QTEST_MAIN creates. The class is declared in a source
// file, so its moc output has to be included below.
QTEST_MAIN(TestCustomColumns)
#include "tst_customcolumns.moc"
