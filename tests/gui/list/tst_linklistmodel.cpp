/*
 * Checks what LinkListModel tells its views: which signals a change sends, and which links stand
 * in which rows afterwards. A test builds a Rows, which owns the links and hands the model plain
 * pointers to them, then changes the model and compares the counted signals with the rows read
 * back. A QAbstractItemModelTester is attached to the model all along and fails the test when a
 * change breaks Qt's rules for item models.
 */
#include "gui/list/LinkListModel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The order of the fields matters. They are destroyed from the last to the first: the tester, then
// the model it watches, then the links the model points to.
struct Rows
{
    std::vector<std::unique_ptr<Link>> links;
    LinkListModel model;
    // Attached before the constructor's body runs, so it also sees SetColumns() and the first
    // ResetRows().
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};

    // Link i is called "link i" and has i visits, so the text of a cell tells which link it came
    // from, wherever its row has moved.
    explicit Rows(int count)
    {
        model.SetColumns({ColumnDef("Description", 300, 1, true),
                          ColumnDef("# Visits", 60, 2, true), ColumnDef("Notes", 60, 3, true)});
        std::vector<Link*> rows;
        for (int i = 0; i < count; ++i) {
            links.push_back(
                std::make_unique<Link>("link " + std::to_string(i), "u", i, "c", "", 0, "", ""));
            rows.push_back(links.back().get());
        }
        model.ResetRows(rows);
    }
    // Goes by the order of creation, not by the present row: At(2) is "link 2" even after a
    // removal or a reorder.
    Link* At(int i) { return links[static_cast<size_t>(i)].get(); }
    // Reads through index() and data() as a view does, so it gives the rows as the model shows
    // them.
    QStringList Descriptions() const
    {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts << model.index(r, 0).data().toString();
        return texts;
    }
};

} // namespace

class TestLinkListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cellsAndHeadersComeFromTheColumns()
    {
        Rows r(3);
        QCOMPARE(r.model.columnCount(), 3);
        QCOMPARE(r.model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("# Visits"));
        QCOMPARE(r.model.index(2, 0).data().toString(), QStringLiteral("link 2"));
        QCOMPARE(r.model.index(2, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(r.model.index(2, 2).data().toString(), QString()); // no such field
        QVERIFY(!r.model.index(0, 0).data(Qt::EditRole).isValid());
        QCOMPARE(r.model.LinkAt(1), r.At(1));
        // The rows are 0 to 2, so 3 is the first one past the end; it has to give null.
        QCOMPARE(r.model.LinkAt(3), nullptr);
        QCOMPARE(r.model.RowOf(r.At(2)), 2);
    }

    void refillIsOneResetWithoutRowSignals()
    {
        Rows r(3);
        // The spies are made after Rows, so the reset in its constructor is not counted.
        QSignalSpy resets(&r.model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&r.model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&r.model, &QAbstractItemModel::rowsRemoved);
        r.model.ResetRows({r.At(2), r.At(0)});
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 0);
        QCOMPARE(removals.count(), 0);
        QCOMPARE(r.Descriptions(), (QStringList{"link 2", "link 0"}));
    }

    void insertAnnouncesExactlyTheNewRow()
    {
        Rows r(3);
        auto extra = std::make_unique<Link>("extra", "u", 0, "c", "", 0, "", "");
        QSignalSpy inserts(&r.model, &QAbstractItemModel::rowsInserted);
        r.model.InsertRow(1, extra.get());
        QCOMPARE(inserts.count(), 1);
        // The arguments of rowsInserted are parent, first and last; 1 and 1 mean a single new row.
        QCOMPARE(inserts[0][1].toInt(), 1);
        QCOMPARE(inserts[0][2].toInt(), 1);
        // There are four rows by now, so the appended one is row 4. Link 0 already stands in row
        // 0: a link may have more than one row.
        r.model.AppendRow(r.At(0));
        QCOMPARE(inserts[1][1].toInt(), 4);
        QCOMPARE(r.Descriptions(), (QStringList{"link 0", "extra", "link 1", "link 2", "link 0"}));
    }

    void removalTakesEveryRowOfTheLinksInOnePass()
    {
        Rows r(6);
        QSignalSpy removals(&r.model, &QAbstractItemModel::rowsRemoved);
        // Rows 2 and 3 are neighbours, so they go as one run with one signal, first 2 and last 3.
        r.model.RemoveRows({r.At(2), r.At(3)});
        QCOMPARE(removals.count(), 1);
        QCOMPARE(removals[0][1].toInt(), 2);
        QCOMPARE(removals[0][2].toInt(), 3);
        // Two runs, given out of row order, and a link without a row.
        auto stranger = std::make_unique<Link>("s", "u", 0, "c", "", 0, "", "");
        // The rows now hold links 0, 1, 4 and 5. Taking 5 from row 3 and 0 from row 0 leaves 1 and
        // 4, and the link without a row is passed over.
        r.model.RemoveRows({r.At(5), stranger.get(), r.At(0)});
        QCOMPARE(r.Descriptions(), (QStringList{"link 1", "link 4"}));
        r.model.RemoveRows({stranger.get()});
        QCOMPARE(r.model.rowCount(), 2);
    }

    void scatteredRemovalOfManyRowsIsOneReset()
    {
        Rows r(100);
        std::vector<Link*> gone;
        // Every second row goes, which makes 50 runs of one row. One reset spares the views 50
        // separate removals.
        for (int i = 0; i < 100; i += 2)
            gone.push_back(r.At(i));
        QSignalSpy resets(&r.model, &QAbstractItemModel::modelReset);
        QSignalSpy removals(&r.model, &QAbstractItemModel::rowsRemoved);
        r.model.RemoveRows(gone);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(removals.count(), 0);
        QCOMPARE(r.model.rowCount(), 50);
        QCOMPARE(r.model.LinkAt(0), r.At(1));
        QCOMPARE(r.model.LinkAt(49), r.At(99));
    }

    void editedLinkRedrawsOnlyItsRow()
    {
        Rows r(3);
        QSignalSpy changes(&r.model, &QAbstractItemModel::dataChanged);
        // The model cannot notice a write to the link itself, so UpdateRow() has to follow before
        // a view redraws it.
        r.At(1)->visits = 99;
        r.model.UpdateRow(r.At(1));
        QCOMPARE(changes.count(), 1);
        // The two corners span row 1 from column 0 to column 2, the whole row.
        QCOMPARE(changes[0][0].toModelIndex(), r.model.index(1, 0));
        QCOMPARE(changes[0][1].toModelIndex(), r.model.index(1, 2));
        QCOMPARE(r.model.index(1, 1).data().toString(), QStringLiteral("99"));
    }

    void reorderKeepsTheSelectionOnItsLinks()
    {
        Rows r(5);
        QItemSelectionModel selection(&r.model);
        selection.select(r.model.index(1, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current index and leaves the selection on row 1, so the two can be
        // followed separately.
        selection.setCurrentIndex(r.model.index(3, 0), QItemSelectionModel::NoUpdate);
        QSignalSpy layouts(&r.model, &QAbstractItemModel::layoutChanged);
        // The selection holds persistent indexes, which survive a layout change but not a reset.
        // Reversing five rows sends row r to 4 - r: the selected row 1 goes to 3 and the current
        // row 3 to 1.
        r.model.Reorder([](std::vector<Link*>& rows) { std::reverse(rows.begin(), rows.end()); });
        QCOMPARE(layouts.count(), 1);
        QCOMPARE(r.Descriptions(), (QStringList{"link 4", "link 3", "link 2", "link 1", "link 0"}));
        QCOMPARE(selection.selectedRows().size(), 1);
        QCOMPARE(selection.selectedRows().front().row(), 3);
        QCOMPARE(selection.currentIndex().row(), 1);
    }
};

QTEST_MAIN(TestLinkListModel)
#include "tst_linklistmodel.moc"
