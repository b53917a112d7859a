/*
 * The data model is checked in memory, without files: how a Link fills its fields, when a
 * StoredText owns its bytes and when it borrows them, whether Links made and deleted on different
 * threads keep apart, and how ColumnDefs finds, sorts and copies its columns. The tests share no
 * state; each builds its own objects, and the threaded one also frees its own Links.
 */
#include "core/model/ColumnDefs.h"
#include "core/model/Link.h"

#include <QTest>

#include <set>
#include <thread>
#include <vector>

class TestModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each argument has a value of its own, so two swapped parameters would show up in the field
    // checks.
    void linkConstructorTakesDescriptionBeforeUrl()
    {
        Link link("Alpha", "Beta", 3, "c1", "c2", 1, "d1", "d2");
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

    void textsOwnTheirCopiesAndBorrowOnlyWhenTold()
    {
        const std::string line = "http://example.com/";
        StoredText borrowed = StoredText::BorrowLine(line);
        QVERIFY(!borrowed.OwnsBytes());
        // The addresses are compared as void pointers, since QCOMPARE on two char pointers would
        // compare the texts. A borrowed text points into line, so line has to live longer.
        QCOMPARE(static_cast<const void*>(borrowed.data()), static_cast<const void*>(line.data()));
        // A copy never borrows, so it outlives the bytes it came from.
        StoredText copy(borrowed);
        QVERIFY(copy.OwnsBytes());
        QVERIFY(copy.data() != line.data());
        // A move hands the borrow on and leaves an empty text.
        StoredText moved(std::move(borrowed));
        QVERIFY(!moved.OwnsBytes() && moved == line);
        QVERIFY(borrowed.empty()); // NOLINT(bugprone-use-after-move)

        // A text assigned a part of itself.
        StoredText own("abcdef");
        // The right side is a view into own's bytes, so the assignment must take the three
        // characters from index 2, "cde", before it gives up the old bytes.
        own = own.view().substr(2, 3);
        QCOMPARE(own.view(), std::string_view("cde"));
        own = std::string();
        QVERIFY(own.empty() && !own.OwnsBytes());

        QVERIFY(StoredText("a") < StoredText("b"));
        QVERIFY(StoredText("b") == std::string("b"));
        QCOMPARE(StoredText("ab") + "cd", std::string("abcd"));
    }

    void linksMadeAndDeletedOnSeveralThreadsStayApart()
    {
        // Links made on one thread and deleted on another, then made again: no two live links
        // share a place, and each keeps its own fields.
        std::vector<Link*> made(20000);
        std::thread maker([&] {
            for (size_t i = 0; i < made.size(); ++i)
                made[i] = new Link(std::to_string(i), "u", static_cast<int>(i), "", "", 0, "", "");
        });
        // The join comes before made is read, so this thread sees all 20000 pointers without a
        // lock.
        maker.join();
        for (size_t i = 0; i < made.size(); i += 2) {
            delete made[i];
            made[i] = nullptr;
        }
        std::vector<Link*> again;
        std::thread remaker([&] {
            for (int i = 0; i < 15000; ++i)
                again.push_back(new Link("again", "v", -i, "", "", 1, "", ""));
        });
        remaker.join();
        for (int i = 0; i < 15000; ++i)
            again.push_back(new Link("main", "w", i, "", "", 2, "", ""));
        // 10000 Links survive the deletion and 30000 are new, 15000 from each thread. insert
        // reports false for an address already present, so one place given out twice fails here.
        std::set<const Link*> places;
        for (size_t i = 1; i < made.size(); i += 2) {
            QVERIFY(places.insert(made[i]).second);
            QCOMPARE(made[i]->visits, static_cast<int>(i));
            QCOMPARE(made[i]->description.view(), std::string_view(std::to_string(i)));
        }
        for (const Link* link : again)
            QVERIFY(places.insert(link).second);
        for (size_t i = 1; i < made.size(); i += 2)
            delete made[i];
        for (Link* link : again)
            delete link;
    }

    void indexOfCaptionFindsTheLastMatch()
    {
        ColumnDefs col;
        col.Add(ColumnDef("Description", 300, 1, true));
        col.Add(ColumnDef("URL", 200, 2, true));
        QCOMPARE(col.IndexOfCaption("URL"), 1);
        QCOMPARE(col.IndexOfCaption("url"), -1);
        QCOMPARE(col.IndexOfCaption("Nothing"), -1);
        // Add returns the index of the new column. With URL now at 1 and 2, the search gives 2, so
        // a later column hides an earlier one of the same caption.
        QCOMPARE(col.Add(ColumnDef("URL", 10, 3, false)), 2);
        QCOMPARE(col.IndexOfCaption("URL"), 2);
        QCOMPARE(col.Count(), 3);
    }

    void sortByPositionOrdersAscending()
    {
        // The third argument is the position, added as 3, 1, 2. The hidden column has to carry its
        // flag along to index 1.
        ColumnDefs col;
        col.Add(ColumnDef("c", 1, 3, true));
        col.Add(ColumnDef("a", 1, 1, true));
        col.Add(ColumnDef("b", 1, 2, false));
        col.SortByPosition();
        QCOMPARE(col.Get(0).caption, std::string("a"));
        QCOMPARE(col.Get(1).caption, std::string("b"));
        QCOMPARE(col.Get(2).caption, std::string("c"));
        QCOMPARE(col.Get(1).visible, false);
    }

    void copyToAppendsIndependentCopies()
    {
        ColumnDefs source;
        for (int i = 1; i <= 6; ++i)
            source.Add(ColumnDef("c" + std::to_string(i), i * 10, i, i % 2 == 0));
        ColumnDefs target;
        target.Add(ColumnDef("x", 1, 1, true));
        target.Add(ColumnDef("y", 2, 2, true));
        // CopyTo returns the number copied, 6, and leaves the two columns already there in front.
        // Index 7 is therefore c6 with width 6 * 10 = 60, and index 3 is c2, visible as 2 is even.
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
