/*
 * Tests a three-way merge of link databases by writing small databases as lines of text, merging
 * them and comparing the outcome as text again. ReadSketch turns the lines into a base, mine and
 * theirs. Merge returns the merged database with its conflicts, kept records and counts, and the
 * helpers here render those as strings so a failing row shows readable values. Other tests swap
 * the sides, change the choice for each conflict through Resolve after the merge, and check the
 * rules for picking the newer side and for asking about many deletes.
 */
#include "common/DatabaseSketch.h"
#include "core/sync/Merge.h"

#include <QLocale>
#include <QTest>

using TestSupport::ReadSketch;
using TestSupport::Sketch;

namespace {

QStringList ConflictLines(const MergeResult& result)
{
    QStringList lines;
    // The five values go into a single arg call, so a percent sign and digit inside an address or
    // a note is not taken for a later placeholder.
    for (const MergeConflict& c : result.conflicts)
        lines << QStringLiteral("%1 %2 %3: %4 | %5")
                     .arg(QString::fromLatin1(MergeKindName(c.kind)), QString::fromStdString(c.key),
                          QString::fromStdString(c.field), QString::fromStdString(c.mine),
                          QString::fromStdString(c.theirs));
    return lines;
}

QStringList KeptLines(const MergeResult& result)
{
    QStringList lines;
    for (const MergeKept& k : result.kept)
        lines << QStringLiteral("%1 %2 deleted by %3")
                     .arg(QString::fromLatin1(MergeKindName(k.kind)), QString::fromStdString(k.key),
                          k.deletedBy == MergeSide::Mine ? QStringLiteral("mine")
                                                         : QStringLiteral("theirs"));
    return lines;
}

// One added link and nothing else gives "+1 ~0 -0 o0", so a single comparison covers all four
// counts.
QString CountsText(const MergeCounts& c)
{
    return QStringLiteral("+%1 ~%2 -%3 o%4")
        .arg(c.added)
        .arg(c.changed)
        .arg(c.deleted)
        .arg(c.otherChanges);
}

// Marks a row that has no base at all, which differs from an empty list: that one is a base
// without records. The test compares against this value and does not parse it as a sketch.
const QStringList kNoBase = {QStringLiteral("no base")};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestMerge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case: the three databases, the merged one, its conflicts, the records kept although
    // one side deleted them, and the counts as mine sees them (+added ~changed -deleted, o the
    // categories and views).
    void mergesByTheRules_data()
    {
        // The values streamed into a row must follow these columns in order and type, and the test
        // fetches them by these names.
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("counts");

        // A link line holds address, description, visits, two text fields starting with the
        // category, favorite mark, two dates and notes, with semicolons between notes. Fields left
        // off at the end take their defaults.
        const QStringList ab = {"L http://a/|A", "L http://b/|B"};

        // The counts stay at zero because mine already holds the change; the merge brings it
        // nothing new.
        QTest::newRow("mine's change wins") << ab << QStringList{"L http://a/|A2", "L http://b/|B"}
                                            << ab << QStringList{"L http://a/|A2", "L http://b/|B"}
                                            << QStringList() << QStringList() << "+0 ~0 -0 o0";
        // Theirs changed both the description and the category of the second link, yet the count
        // is 1: it counts links, not fields.
        QTest::newRow("theirs' change wins")
            << ab << ab << QStringList{"L http://a/|A", "L http://b/|B2|0|news"}
            << QStringList{"L http://a/|A", "L http://b/|B2|0|news"} << QStringList()
            << QStringList() << "+0 ~1 -0 o0";
        // Fields are merged one by one, so the description comes from mine and the favorite mark
        // from theirs without a conflict.
        QTest::newRow("changes to two fields of one link")
            << ab << QStringList{"L http://a/|A2", "L http://b/|B"}
            << QStringList{"L http://a/|A|0||x|1", "L http://b/|B"}
            << QStringList{"L http://a/|A2|0||x|1", "L http://b/|B"} << QStringList()
            << QStringList() << "+0 ~1 -0 o0";
        QTest::newRow("the same change on both sides")
            << ab << QStringList{"L http://a/|A2", "L http://b/|B"}
            << QStringList{"L http://a/|A2", "L http://b/|B"}
            << QStringList{"L http://a/|A2", "L http://b/|B"} << QStringList() << QStringList()
            << "+0 ~0 -0 o0";
        // Until a conflict is resolved the merged record holds mine's value, so it does not count
        // as changed.
        QTest::newRow("two changes to one field")
            << ab << QStringList{"L http://a/|Mine", "L http://b/|B"}
            << QStringList{"L http://a/|Theirs", "L http://b/|B"}
            << QStringList{"L http://a/|Mine", "L http://b/|B"}
            << QStringList{"link http://a/ Description: Mine | Theirs"} << QStringList()
            << "+0 ~0 -0 o0";
        QTest::newRow("a favorite mark set two ways")
            << QStringList{"L http://a/|A|0|default||0"}
            << QStringList{"L http://a/|A|0|default||1"}
            << QStringList{"L http://a/|A|0|default||2"}
            << QStringList{"L http://a/|A|0|default||1"} << QStringList{"link http://a/ fav: 1 | 2"}
            << QStringList() << "+0 ~0 -0 o0";
        // Each side's increase over the base is added to the base: 5 + (7 - 5) + (6 - 5) = 8. Mine
        // had 7, so the link counts as changed.
        QTest::newRow("visits add up")
            << QStringList{"L http://a/|A|5"} << QStringList{"L http://a/|A|7"}
            << QStringList{"L http://a/|A|6"} << QStringList{"L http://a/|A|8"} << QStringList()
            << QStringList() << "+0 ~1 -0 o0";
        // The two dates are settled separately: the first comes from mine (9 over 5), the second
        // from theirs (7 over 2). Differing dates raise no conflict.
        QTest::newRow("dates: the later")
            << QStringList{"L http://a/|A|0|||0|2026-12-01|2026-12-01"}
            << QStringList{"L http://a/|A|0|||0|2026-12-09|2026-12-02"}
            << QStringList{"L http://a/|A|0|||0|2026-12-05|2026-12-07"}
            << QStringList{"L http://a/|A|0|||0|2026-12-09|2026-12-07"} << QStringList()
            << QStringList() << "+0 ~1 -0 o0";
        // Mine adds a third note and theirs rewrites the second. The notes are not combined line
        // by line, so this is one conflict that shows both whole lists.
        QTest::newRow("notes are one field")
            << QStringList{"L http://a/|A|0|||0|||one;two"}
            << QStringList{"L http://a/|A|0|||0|||one;two;three"}
            << QStringList{"L http://a/|A|0|||0|||one;2"}
            << QStringList{"L http://a/|A|0|||0|||one;two;three"}
            << QStringList{"link http://a/ Notes: one\ntwo\nthree | one\n2"} << QStringList()
            << "+0 ~0 -0 o0";
        // The link is gone from the merged database, but the delete count is 0 because mine had
        // already dropped it.
        QTest::newRow("deleted by mine, unchanged by theirs")
            << ab << QStringList{"L http://b/|B"} << ab << QStringList{"L http://b/|B"}
            << QStringList() << QStringList() << "+0 ~0 -0 o0";
        QTest::newRow("deleted by theirs, unchanged by mine")
            << ab << ab << QStringList{"L http://b/|B"} << QStringList{"L http://b/|B"}
            << QStringList() << QStringList() << "+0 ~0 -1 o0";
        // A change outweighs a delete. The link returns after the links mine still has, which puts
        // it behind b, and it counts as added since mine lacked it.
        QTest::newRow("deleted by mine, changed by theirs")
            << ab << QStringList{"L http://b/|B"} << QStringList{"L http://a/|A2", "L http://b/|B"}
            << QStringList{"L http://b/|B", "L http://a/|A2"} << QStringList()
            << QStringList{"link http://a/ deleted by mine"} << "+1 ~0 -0 o0";
        // One more visit is enough of a change to save the link from the other side's delete.
        QTest::newRow("deleted by theirs, changed by mine")
            << ab << QStringList{"L http://a/|A|1", "L http://b/|B"} << QStringList{"L http://b/|B"}
            << QStringList{"L http://a/|A|1", "L http://b/|B"} << QStringList()
            << QStringList{"link http://a/ deleted by theirs"} << "+0 ~0 -0 o0";
        // Mine's order leads and theirs' additions follow at the end in their own order, so T1
        // does not land between A and B as it does in theirs.
        QTest::newRow("added on one side each, in order")
            << ab << QStringList{"L http://m/|M", "L http://a/|A", "L http://b/|B"}
            << QStringList{"L http://a/|A", "L http://t1/|T1", "L http://b/|B", "L http://t2/|T2"}
            << QStringList{"L http://m/|M", "L http://a/|A", "L http://b/|B", "L http://t1/|T1",
                           "L http://t2/|T2"}
            << QStringList() << QStringList() << "+2 ~0 -0 o0";
        // With no base record there are no increases to add, so the visits become the higher
        // number, 5, and not 8. The date is the later one, and the differing description is a
        // conflict.
        QTest::newRow("added on both sides")
            << QStringList() << QStringList{"L http://n/|Mine|3|||0|2026-12-01"}
            << QStringList{"L http://n/|Theirs|5|||0|2026-12-04"}
            << QStringList{"L http://n/|Mine|5|||0|2026-12-04"}
            << QStringList{"link http://n/ Description: Mine | Theirs"} << QStringList()
            << "+0 ~1 -0 o0";
        // The first copy is compared with the first and the second with the second. Each side
        // changed a different copy, so both changes survive without a conflict.
        QTest::newRow("a URL held twice is matched in order")
            << QStringList{"L http://d/|first", "L http://d/|second"}
            << QStringList{"L http://d/|first", "L http://d/|second, mine"}
            << QStringList{"L http://d/|first, theirs", "L http://d/|second"}
            << QStringList{"L http://d/|first, theirs", "L http://d/|second, mine"} << QStringList()
            << QStringList() << "+0 ~1 -0 o0";
        // The one copy in the base and in mine pairs with theirs' first, which leaves theirs'
        // second without a partner.
        QTest::newRow("a third copy of a URL is an addition")
            << QStringList{"L http://d/|one"} << QStringList{"L http://d/|one"}
            << QStringList{"L http://d/|one", "L http://d/|two"}
            << QStringList{"L http://d/|one", "L http://d/|two"} << QStringList() << QStringList()
            << "+1 ~0 -0 o0";
        // Windows-1252 and UTF-8 bytes of one address are the same link.
        QTest::newRow("an address in either encoding")
            << QStringList{"L http://x/caf\xc3\xa9|Old"}
            << QStringList{"L http://x/caf\xc3\xa9|Old"}
            << QStringList{QStringLiteral("L http://x/caf") + QChar(0xdce9) +
                           QStringLiteral("|Old")}
            << QStringList{"L http://x/caf\xc3\xa9|Old"} << QStringList() << QStringList()
            << "+0 ~0 -0 o0";

        // Without a base, a link found on one side counts as added there, not as deleted by the
        // other. M stays, T is the one addition, and the differing descriptions of A are a
        // conflict.
        QTest::newRow("no base: a union that deletes nothing")
            << kNoBase << QStringList{"L http://a/|A", "L http://m/|M"}
            << QStringList{"L http://a/|A2", "L http://t/|T"}
            << QStringList{"L http://a/|A", "L http://m/|M", "L http://t/|T"}
            << QStringList{"link http://a/ Description: A | A2"} << QStringList() << "+1 ~0 -0 o0";

        // A category line holds key, name, order and export flag. The link is filed under news and
        // none under old, so old can be deleted while news is still needed.
        const QStringList cats = {"L http://a/|A|0|news", "C news|News|2|1", "C old|Old|3|1"};
        QTest::newRow("a category changed by theirs")
            << cats << cats
            << QStringList{"L http://a/|A|0|news", "C news|Daily|2|1", "C old|Old|3|1"}
            << QStringList{"L http://a/|A|0|news", "C news|Daily|2|1", "C old|Old|3|1"}
            << QStringList() << QStringList() << "+0 ~0 -0 o1";
        QTest::newRow("a category deleted by theirs")
            << cats << cats << QStringList{"L http://a/|A|0|news", "C news|News|2|1"}
            << QStringList{"L http://a/|A|0|news", "C news|News|2|1"} << QStringList()
            << QStringList() << "+0 ~0 -0 o1";
        // Theirs left the category news as it was, so the delete would normally stand. The merged
        // link is still filed under it, so the category returns at the end and is reported as
        // kept.
        QTest::newRow("a category still filed under stays")
            << cats << QStringList{"L http://a/|A|0|news", "C old|Old|3|1"}
            << QStringList{"L http://a/|A|0|news|old", "C news|News|2|1", "C old|Old|3|1"}
            << QStringList{"L http://a/|A|0|news|old", "C old|Old|3|1", "C news|News|2|1"}
            << QStringList() << QStringList{"category news deleted by mine"} << "+0 ~1 -0 o1";
        // Each differing field is a conflict of its own, here order and export flag. The equal
        // names raise none.
        QTest::newRow("a category added on both sides")
            << QStringList() << QStringList{"C tech|Tech|4|1"} << QStringList{"C tech|Tech|5|0"}
            << QStringList{"C tech|Tech|4|1"}
            << QStringList{"category tech Order: 4 | 5", "category tech Export: 1 | 0"}
            << QStringList() << "+0 ~0 -0 o0";

        // A view line holds the name and then its rules as name=value, separated by semicolons. A
        // rule may have an empty value.
        const QStringList views = {"V Fresh|# of Visits Exceed=2", "V Gone|A Favorite="};
        QTest::newRow("a view's rules changed by theirs")
            << views << views << QStringList{"V Fresh|# of Visits Exceed=5", "V Gone|A Favorite="}
            << QStringList{"V Fresh|# of Visits Exceed=5", "V Gone|A Favorite="} << QStringList()
            << QStringList() << "+0 ~0 -0 o1";
        // The rules of a view are one field, like the notes of a link: theirs' added rule is not
        // joined to mine's changed one. In the conflict the rules stand on lines of their own.
        QTest::newRow("a view's rules changed on both sides")
            << views << QStringList{"V Fresh|# of Visits Exceed=3", "V Gone|A Favorite="}
            << QStringList{"V Fresh|# of Visits Exceed=2;A Favorite=", "V Gone|A Favorite="}
            << QStringList{"V Fresh|# of Visits Exceed=3", "V Gone|A Favorite="}
            << QStringList{"view Fresh Rules: # of Visits Exceed 3 | # of Visits Exceed 2\nA "
                           "Favorite"}
            << QStringList() << "+0 ~0 -0 o0";
        // Theirs replaced the rule, so the view outlives mine's delete. It is new to mine, which
        // gives the one other change.
        QTest::newRow("a view deleted by mine, changed by theirs")
            << views << QStringList{"V Fresh|# of Visits Exceed=2"}
            << QStringList{"V Fresh|# of Visits Exceed=2", "V Gone|Description Contains=x"}
            << QStringList{"V Fresh|# of Visits Exceed=2", "V Gone|Description Contains=x"}
            << QStringList() << QStringList{"view Gone deleted by mine"} << "+0 ~0 -0 o1";
        QTest::newRow("a view deleted by theirs")
            << views << views << QStringList{"V Fresh|# of Visits Exceed=2"}
            << QStringList{"V Fresh|# of Visits Exceed=2"} << QStringList() << QStringList()
            << "+0 ~0 -0 o1";
    }

    void mergesByTheRules()
    {
        QFETCH(QStringList, base);
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, merged);
        QFETCH(QStringList, conflicts);
        QFETCH(QStringList, kept);
        QFETCH(QString, counts);

        // The marker becomes a null base for Merge. An empty base list still passes a real, empty
        // database, as the rows for records added on both sides do.
        const bool withBase = base != kNoBase;
        const LinkDatabase baseDb = ReadSketch(withBase ? base : QStringList());
        const LinkDatabase mineDb = ReadSketch(mine);
        const LinkDatabase theirsDb = ReadSketch(theirs);
        const MergeResult result = Merge(withBase ? &baseDb : nullptr, mineDb, theirsDb);

        // The expected lines are read and written once more, so both sides spell out their
        // defaults and a row may leave out trailing fields.
        QCOMPARE(Sketch(result.merged), Sketch(ReadSketch(merged)));
        QCOMPARE(ConflictLines(result), conflicts);
        QCOMPARE(KeptLines(result), kept);
        QCOMPARE(CountsText(result.counts), counts);
        // The merged database is whole: what it writes reads back as the same records.
        QCOMPARE(DatabaseText(ReadSketch(Sketch(result.merged))), DatabaseText(result.merged));
    }

    // Swapping the sides swaps the conflicts' values and leaves the records as they were, but for
    // conflicts (each side keeps its own until resolved).
    void theSidesAreSymmetric()
    {
        // Link a gains visits on both sides, b gets two descriptions, and c is missing from mine
        // but unchanged in theirs, so it goes.
        const LinkDatabase base = ReadSketch({"L http://a/|A|2", "L http://b/|B", "L http://c/|C"});
        const LinkDatabase mine =
            ReadSketch({"L http://a/|A|3", "L http://b/|B mine", "L http://m/|M"});
        const LinkDatabase theirs =
            ReadSketch({"L http://a/|A theirs|4", "L http://c/|C", "L http://b/|B theirs"});
        const MergeResult one = Merge(&base, mine, theirs);
        const MergeResult other = Merge(&base, theirs, mine);
        // The visits are 2 + 1 + 2 = 5, and the order is mine's although theirs lists c before b.
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(Sketch(one.merged), (QStringList{"L http://a/|A theirs|5|default||0|||",
                                                  "L http://b/|B mine|0|default||0|||",
                                                  "L http://m/|M|0|default||0|||"}));
        // A failed comparison leaves the test at once, so this check also guards the access to the
        // first link below.
        QCOMPARE(other.merged.links.size(), one.merged.links.size());
        QCOMPARE(other.merged.links[0]->description, one.merged.links[0]->description);
        QCOMPARE(other.merged.links[0]->visits, 5);
        QCOMPARE(other.conflicts.size(), size_t(1));
        QCOMPARE(other.conflicts[0].mine, one.conflicts[0].theirs);
        QCOMPARE(other.conflicts[0].theirs, one.conflicts[0].mine);
    }

    // A choice per conflict, applied afterwards; the counts follow the choices.
    void resolveAppliesTheChosenSide()
    {
        // One link, one category and one view, set up so that each field that changes does so
        // differently on both sides.
        const LinkDatabase base =
            ReadSketch({"L http://a/|A|0|default||0|||n", "C c|C|2|1", "V W|A Favorite="});
        const LinkDatabase mine = ReadSketch(
            {"L http://a/|Am|0|default||1|||n;m", "C c|Cm|2|1", "V W|# of Visits Exceed=1"});
        const LinkDatabase theirs = ReadSketch(
            {"L http://a/|At|0|default||2|||t", "C c|Ct|2|1", "V W|A Favorite=;URL Contains=x"});
        MergeResult result = Merge(&base, mine, theirs);
        // The link gives three conflicts (description, favorite mark, notes), and the category
        // name and the view's rules give one each. The indexes used below rely on that order: 0 to
        // 2 the link, 3 the category, 4 the view.
        QCOMPARE(result.conflicts.size(), size_t(5));
        QCOMPARE(result.counts.changed, 0);
        QCOMPARE(result.counts.otherChanges, 0);

        // One choice per conflict, matched by index.
        const std::vector<MergeSide> all(result.conflicts.size(), MergeSide::Theirs);
        Resolve(result, all);
        // All the differences between the sides are conflicts here, so choosing theirs throughout
        // must give theirs exactly.
        QCOMPARE(Sketch(result.merged), Sketch(theirs));
        // Three fields now come from theirs, but they belong to one link. The category and the
        // view make up the two other changes.
        QCOMPARE(result.counts.changed, 1);
        QCOMPARE(result.counts.otherChanges, 2);

        // Back to mine, field by field: the link counts as changed until its last field is back.
        Resolve(result, 0, MergeSide::Mine);
        QCOMPARE(result.counts.changed, 1);
        Resolve(result, 1, MergeSide::Mine);
        Resolve(result, 2, MergeSide::Mine);
        QCOMPARE(result.counts.changed, 0);
        Resolve(result, 3, MergeSide::Mine);
        Resolve(result, 4, MergeSide::Mine);
        // A choice can be taken back: mine's values must still be available after theirs were
        // applied, and the counts return to zero.
        QCOMPARE(Sketch(result.merged), Sketch(mine));
        QCOMPARE(result.counts.otherChanges, 0);
    }

    void theNewerSideIsTheLaterDate_data()
    {
        QTest::addColumn<QString>("mineDate");
        QTest::addColumn<QString>("theirsDate");
        QTest::addColumn<bool>("theirs");
        QTest::newRow("theirs later") << "2026-12-01"
                                      << "2026-12-20" << true;
        QTest::newRow("mine later") << "2026-12-20"
                                    << "2026-12-01" << false;
        // A tie goes to mine.
        QTest::newRow("the same day") << "2026-12-20"
                                      << "2026-12-20" << false;
        // When a date can't be read there is nothing to compare and the answer is mine, even
        // though the other date is valid.
        QTest::newRow("not a date") << "soon"
                                    << "2026-12-20" << false;
        // As the program writes dates today, and with the year in four digits.
        const QLocale locale;
        QTest::newRow("the locale's dates")
            << locale.toString(QDate(2026, 12, 1), QLocale::ShortFormat)
            << locale.toString(QDate(2026, 12, 20), QLocale::ShortFormat) << true;
        QString longYear = locale.dateFormat(QLocale::ShortFormat);
        // A format such as M/d/yy becomes M/d/yyyy. One that already has four digits must be left
        // alone, since replacing each pair would give eight.
        if (!longYear.contains(QLatin1String("yyyy")))
            longYear.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        QTest::newRow("the locale's dates, four-digit years")
            << locale.toString(QDate(2026, 12, 20), longYear)
            << locale.toString(QDate(2026, 12, 1), longYear) << false;
        // Where the locale's short format has a two-digit year, 26 must be read as 2026. Taken as
        // 1926 it would fall before 1999 and mine would win.
        QTest::newRow("a century apart")
            << locale.toString(QDate(1999, 12, 31), longYear)
            << locale.toString(QDate(2026, 1, 1), QLocale::ShortFormat) << true;
    }

    void theNewerSideIsTheLaterDate()
    {
        QFETCH(QString, mineDate);
        QFETCH(QString, theirsDate);
        QFETCH(bool, theirs);
        // The two dates are the only fields set, so the answer rests on them alone.
        MergeConflict conflict;
        conflict.mineDate = mineDate.toStdString();
        conflict.theirsDate = theirsDate.toStdString();
        QCOMPARE(NewerSide(conflict) == MergeSide::Theirs, theirs);
    }

    // The question needs both conditions at once: more than a quarter of the links deleted and
    // more than 20 of them. The rows sit on either side of each limit.
    void tooManyDeletesAsk_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("asks");
        // 21 is exactly a quarter of 84, which is not yet more than a quarter.
        QTest::newRow("a quarter and more than 20") << 84 << 21 << false;
        // A quarter of 83 is 20.75, so 21 is over both limits.
        QTest::newRow("more than a quarter, more than 20") << 83 << 21 << true;
        // Half of the links go, but 20 is not more than 20.
        QTest::newRow("more than a quarter, 20") << 40 << 20 << false;
        QTest::newRow("few of many") << 100000 << 500 << false;
    }

    void tooManyDeletesAsk()
    {
        QFETCH(int, links);
        QFETCH(int, deleted);
        QFETCH(bool, asks);
        QStringList base;
        // The addresses differ, so no link can pair with another's copy and the number of deletes
        // is exact.
        for (int i = 0; i < links; ++i)
            base << QStringLiteral("L http://x/%1|x").arg(i);
        // Drops the first links from theirs. Mine equals the base, so nothing holds these deletes
        // back.
        const QStringList theirs = base.mid(deleted);
        const LinkDatabase baseDb = ReadSketch(base);
        const LinkDatabase mineDb = ReadSketch(base);
        const LinkDatabase theirsDb = ReadSketch(theirs);
        const MergeResult result = Merge(&baseDb, mineDb, theirsDb);
        QCOMPARE(result.counts.deleted, deleted);
        QCOMPARE(DeletesTooMany(result, links), asks);
    }

    // Deleted links kept for undo are no links: they neither match nor come back.
    void linksDeletedForUndoAreLeftOut()
    {
        const LinkDatabase base = ReadSketch({"L http://a/|A", "L http://b/|B"});
        LinkDatabase mine = ReadSketch({"L http://a/|A", "L http://b/|B"});
        // Takes the link out of mine's list but keeps it for undo. The merge must treat it as
        // deleted by mine, and as theirs left it unchanged, it stays out.
        mine.DeleteLinkRecords({mine.links[0].get()});
        const LinkDatabase theirs = ReadSketch({"L http://a/|A", "L http://b/|B"});
        const MergeResult result = Merge(&base, mine, theirs);
        QCOMPARE(Sketch(result.merged), Sketch(ReadSketch({"L http://b/|B"})));
        // Mine's undo list is not carried over into the merged database.
        QVERIFY(result.merged.deletedLinks.empty());
    }
};

// Supplies a main function without a GUI. The class is declared in a source file, so its generated
// meta-object code has to be included after it.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
