#include "core/model/ZDColumnDefCol.h"
#include "core/model/ZDlink.h"

#include <QTest>

class TestModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkConstructorTakesDescriptionBeforeUrl()
    {
        ZDlink link("Alpha", "Beta", 3, "c1", "c2", 1, "d1", "d2");
        QCOMPARE(link.description, std::string("Alpha"));
        QCOMPARE(link.url, std::string("Beta"));
        QCOMPARE(link.visits, 3);
        QCOMPARE(link.category1, std::string("c1"));
        QCOMPARE(link.category2, std::string("c2"));
        QCOMPARE(link.favorite, 1);
        QCOMPARE(link.dateModified, std::string("d1"));
        QCOMPARE(link.lastAccessed, std::string("d2"));
        QVERIFY(link.active);
        QVERIFY(link.notes.empty());
        link.AddNote("one");
        link.AddNote("two");
        QCOMPARE(link.notes.size(), size_t(2));
        link.ClearNotes();
        QVERIFY(link.notes.empty());
    }

    void indexOfCaptionFindsTheLastMatch()
    {
        ZDColumnDefCol col;
        col.Add(ZDColumnDef("Description", 300, 1, true));
        col.Add(ZDColumnDef("URL", 200, 2, true));
        QCOMPARE(col.IndexOfCaption("URL"), 1);
        QCOMPARE(col.IndexOfCaption("url"), -1);
        QCOMPARE(col.IndexOfCaption("Nothing"), -1);
        QCOMPARE(col.Add(ZDColumnDef("URL", 10, 3, false)), 2);
        QCOMPARE(col.IndexOfCaption("URL"), 2);
        QCOMPARE(col.Count(), 3);
    }

    void sortByPositionOrdersAscending()
    {
        ZDColumnDefCol col;
        col.Add(ZDColumnDef("c", 1, 3, true));
        col.Add(ZDColumnDef("a", 1, 1, true));
        col.Add(ZDColumnDef("b", 1, 2, false));
        col.SortByPosition();
        QCOMPARE(col.Get(0).caption, std::string("a"));
        QCOMPARE(col.Get(1).caption, std::string("b"));
        QCOMPARE(col.Get(2).caption, std::string("c"));
        QCOMPARE(col.Get(1).visible, false);
    }

    void copyToAppendsIndependentCopies()
    {
        ZDColumnDefCol source;
        for (int i = 1; i <= 6; ++i)
            source.Add(ZDColumnDef("c" + std::to_string(i), i * 10, i, i % 2 == 0));
        ZDColumnDefCol target;
        target.Add(ZDColumnDef("x", 1, 1, true));
        target.Add(ZDColumnDef("y", 2, 2, true));
        QCOMPARE(source.CopyTo(target), 6);
        QCOMPARE(target.Count(), 8);
        QCOMPARE(target.Get(0).caption, std::string("x"));
        QCOMPARE(target.Get(1).caption, std::string("y"));
        QCOMPARE(target.Get(2).caption, std::string("c1"));
        QCOMPARE(target.Get(7).width, 60);
        QCOMPARE(target.Get(3).visible, true);
        // The copies are separate definitions: changing one leaves the source alone.
        target.Get(2).width = 999;
        QCOMPARE(source.Get(0).width, 10);
    }
};

QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
