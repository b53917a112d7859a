#include "common/ScriptedModalHost.h"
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

int Selected(const QListWidget* box)
{
    const auto items = box->selectedItems();
    return items.isEmpty() ? -1 : box->row(items.front());
}

void Select(QListWidget* box, const QString& text)
{
    const auto found = box->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    box->setCurrentItem(found.front());
}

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
        QCOMPARE(dialog.Label1->text(), QStringLiteral("Available Columns :"));
        QCOMPARE(dialog.Label2->text(), QStringLiteral("Show these columns in this order :"));
        QCOMPARE(dialog.addButton->text(), QStringLiteral("Add ->"));
        QCOMPARE(dialog.removeButton->text(), QStringLiteral("<- Remove"));
        QCOMPARE(dialog.Button2->text(), QStringLiteral("Ok"));
        QVERIFY(dialog.Button2->isDefault());
        QCOMPARE(dialog.Button1->text(), QStringLiteral("Cancel"));
        QVERIFY(!dialog.SpeedButton3->icon().isNull());
        QVERIFY(!dialog.SpeedButton4->icon().isNull());
    }

    // Each case: columns hidden first, then moves of one caption ('<' front, '>' back, '+' show,
    // '-' hide), then the definitions' order, ListBox2 and its selected row.
    void movesSwapPositionsWithShownOrHiddenNeighbours_data()
    {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("selected");
        QTest::newRow("URL toward the front")
            << QStringList{} << QStringList{"<URL"}
            << QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2", "fav"}
            << QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2", "fav"} << 0;
        QTest::newRow("first column toward the front stays")
            << QStringList{} << QStringList{"<Description"} << kDefaultOrder << kDefaultOrder << 0;
        QTest::newRow("last column toward the back stays")
            << QStringList{} << QStringList{">fav"} << kDefaultOrder << kDefaultOrder << 5;
        QTest::newRow("Cat 2 toward the back")
            << QStringList{} << QStringList{">Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "fav", "Cat 2"}
            << QStringList{"Description", "URL", "# Visits", "Cat 1", "fav", "Cat 2"} << 5;
        QTest::newRow("across a hidden column")
            << QStringList{"URL"} << QStringList{"<# Visits"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"}
            << QStringList{"Description", "# Visits", "Cat 1", "Cat 2", "fav"} << 0;
        QTest::newRow("shown again after the moved one")
            << QStringList{"URL"} << QStringList{"<# Visits", "+URL"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"}
            << QStringList{"Description", "# Visits", "URL", "Cat 1", "Cat 2", "fav"} << -1;
        QTest::newRow("hidden and shown returns to its place")
            << QStringList{} << QStringList{"-Cat 2", "+Cat 2"} << kDefaultOrder << kDefaultOrder
            << -1;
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
        Document doc;
        doc.settings.AddDefaultColumns();
        for (const QString& caption : hidden)
            doc.settings.columnDefs
                .Get(doc.settings.columnDefs.IndexOfCaption(caption.toStdString()))
                .visible = false;
        ColumnsDialog dialog;
        dialog.workingDefs = &doc.settings.columnDefs;
        dialog.FillColumnLists();
        QCOMPARE(Items(dialog.ListBox1), hidden);
        for (const QString& step : steps) {
            const QString caption = step.mid(1);
            if (step[0] == u'+') {
                Select(dialog.ListBox1, caption);
                QTest::mouseClick(dialog.addButton, Qt::LeftButton);
            } else {
                Select(dialog.ListBox2, caption);
                QTest::mouseClick(step[0] == u'-'   ? static_cast<QWidget*>(dialog.removeButton)
                                  : step[0] == u'<' ? static_cast<QWidget*>(dialog.SpeedButton3)
                                                    : static_cast<QWidget*>(dialog.SpeedButton4),
                                  Qt::LeftButton);
            }
        }
        QCOMPARE(Order(doc.settings.columnDefs), order);
        QCOMPARE(Items(dialog.ListBox2), shown);
        QCOMPARE(Selected(dialog.ListBox2), selected);
        QCOMPARE(Selected(dialog.ListBox1), -1);
        for (int i = 0; i < doc.settings.columnDefs.Count(); ++i)
            QCOMPARE(doc.settings.columnDefs.Get(i).position, i + 1);
    }

    void buttonsWithoutASelectionDoNothing()
    {
        Document doc;
        doc.settings.AddDefaultColumns();
        doc.settings.columnDefs.Get(1).visible = false;
        ColumnsDialog dialog;
        dialog.workingDefs = &doc.settings.columnDefs;
        dialog.FillColumnLists();
        for (QWidget* button :
             {static_cast<QWidget*>(dialog.addButton), static_cast<QWidget*>(dialog.removeButton),
              static_cast<QWidget*>(dialog.SpeedButton3),
              static_cast<QWidget*>(dialog.SpeedButton4)})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(Order(doc.settings.columnDefs), kDefaultOrder);
        QCOMPARE(Items(dialog.ListBox1), QStringList{"URL"});
    }

    void okReplacesTheColumnsAndCancelKeepsThem()
    {
        ScopedScriptedHost host;
        MainWindow form;
        TestWindow window(form);
        window.Dialogs().DefaultColumns().Category("default", "", 1, 0);
        for (const char* description : {"b", "c", "a"})
            window.Link(description, "http://x/", 1);
        form.settings.sortColumn = "Description";
        form.RebuildMainView();
        form.linkList->header()->resizeSection(0, 77);

        auto moveUrlFrontAndHideFav = [](QDialog& d) {
            auto& dialog = static_cast<ColumnsDialog&>(d);
            Select(dialog.ListBox2, "URL");
            QTest::mouseClick(dialog.SpeedButton3, Qt::LeftButton);
            Select(dialog.ListBox2, "fav");
            QTest::mouseClick(dialog.removeButton, Qt::LeftButton);
            return -1;
        };
        host->dialogScripts.push_back([&](QDialog& d) {
            moveUrlFrontAndHideFav(d);
            QTest::mouseClick(static_cast<ColumnsDialog&>(d).Button1, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        QCOMPARE(host->dialogsShown, std::vector<QString>{QStringLiteral("columnsDialog")});
        QCOMPARE(Order(form.settings.columnDefs), kDefaultOrder);
        QCOMPARE(Headers(form), kDefaultOrder);
        QCOMPARE(form.linkList->header()->sectionSize(0), 77);

        host->dialogScripts.push_back([&](QDialog& d) {
            moveUrlFrontAndHideFav(d);
            QTest::mouseClick(static_cast<ColumnsDialog&>(d).Button2, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        QCOMPARE(Headers(form), (QStringList{"URL", "Description", "# Visits", "Cat 1", "Cat 2"}));
        QCOMPARE(form.linkList->header()->sectionSize(1), 300); // dragged widths give way
        QCOMPARE(form.listModel->index(0, 1).data().toString(), QStringLiteral("a"));
        QVERIFY(form.columnsDialog->workingDefs == nullptr);

        // Hiding the sorted column leaves the rows without a key: their order stays.
        host->dialogScripts.push_back([&](QDialog& d) {
            auto& dialog = static_cast<ColumnsDialog&>(d);
            Select(dialog.ListBox2, "Description");
            QTest::mouseClick(dialog.removeButton, Qt::LeftButton);
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(form.columnsButton, Qt::LeftButton);
        QCOMPARE(form.listModel->columnCount(), 4);
        QCOMPARE(form.listModel->LinkAt(0), form.db().links[0].get());
        QCOMPARE(form.listModel->LinkAt(2), form.db().links[2].get());
        QVERIFY(host->unexpected.isEmpty());
    }
};

QTEST_MAIN(TestCustomColumns)
#include "tst_customcolumns.moc"
