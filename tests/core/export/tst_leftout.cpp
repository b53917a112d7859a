/*
 * Checks which links an export leaves out because they sit under no category that gets exported,
 * and how the message about them is worded. Each case fills a fresh Document with the same four
 * categories plus its own links, then passes a Source built on that database to Reports. The
 * Source may also carry a scope, which narrows the links considered, or a flag that includes
 * categories not marked for export.
 */
#include "core/document/Document.h"
#include "core/export/LeftOut.h"
#include "core/export/Reports.h"
#include "core/model/ListScope.h"

#include <QTest>

namespace {

struct Row
{
    // Category codes of one link; an empty cat2 means it has no second category.
    const char* cat1;
    const char* cat2;
    bool active = true;
};

// Categories: default (not exported), news (exported), misc (not exported), old (exported but
// deleted).
void Fill(Document& doc, const std::vector<Row>& rows)
{
    auto& db = doc.db();
    db.categories.push_back(std::make_unique<Category>("default", "", 1, 0));
    db.categories.push_back(std::make_unique<Category>("news", "", 1, 1));
    db.categories.push_back(std::make_unique<Category>("misc", "", 1, 0));
    db.categories.push_back(std::make_unique<Category>("old", "", 1, 1));
    // Must directly follow the push of "old", since back() is whichever category was added last.
    db.categories.back()->active = false;
    int n = 0;
    for (const Row& row : rows) {
        const std::string name = "link " + std::to_string(++n);
        db.links.push_back(std::make_unique<Link>(name, "http://example.com/" + name, 0, row.cat1,
                                                  row.cat2, 0, "1/1/24", "1/1/24"));
        db.links.back()->active = row.active;
    }
}

} // namespace

class TestLeftOut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsAndNamesWhatNoListedCategoryHolds_data()
    {
        QTest::addColumn<std::vector<Row>>("rows");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("message");
        QTest::newRow("all exported") << std::vector<Row>{{"news", ""}} << 0 << QString();
        QTest::newRow("one") << std::vector<Row>{{"default", ""}, {"news", ""}} << 1
                             << "1 link in a category not marked for export was left out: "
                                "default.";
        // The second link names "default" twice yet counts once, and the code is named once. Links
        // and categories take their plurals separately: "2 links in a category".
        QTest::newRow("two, one category")
            << std::vector<Row>{{"default", ""}, {"default", "default"}} << 2
            << "2 links in a category not marked for export were left out: default.";
        // Listed under its second category, the link is not left out; a deleted link never counts.
        QTest::newRow("second category listed, deleted")
            << std::vector<Row>{{"default", "news"}, {"misc", "", false}} << 0 << QString();
        // Named in the order of the categories; codes no active category has (a deleted one's)
        // come last, in the order of the links.
        QTest::newRow("several categories")
            << std::vector<Row>{{"nowhere", ""}, {"misc", ""}, {"old", "default"}, {"misc", ""}}
            << 4
            << "4 links in categories not marked for export were left out: default, misc, "
               "nowhere, old.";
    }
    void countsAndNamesWhatNoListedCategoryHolds()
    {
        // The fetched names and types must match the columns declared in the _data function.
        QFETCH(std::vector<Row>, rows);
        QFETCH(int, links);
        QFETCH(QString, message);
        Document doc;
        Fill(doc, rows);
        const Reports::LeftOut out = Reports::LeftOutLinks({doc.db()});
        QCOMPARE(int(out.links), links);
        // For no left-out links the row holds a null QString, which compares equal to the empty
        // message.
        QCOMPARE(QString::fromStdString(Reports::LeftOutMessage(out)), message);
    }

    void aScopeCountsOnlyWhatItShows()
    {
        Document doc;
        Fill(doc, {{"default", ""}, {"misc", ""}, {"misc", ""}});
        // No search text, not a view, tab "misc": of the three links the "default" one falls
        // outside, leaving 2.
        const ListScope misc{"", false, "misc"};
        const Reports::LeftOut out = Reports::LeftOutLinks({doc.db(), &misc});
        QCOMPARE(int(out.links), 2);
        QCOMPARE(out.categories, std::vector<std::string>{"misc"});
    }

    void includedCategoriesAreListedAndLeaveNothingOut()
    {
        Document doc;
        Fill(doc, {{"default", ""}, {"news", ""}});
        // The third member includes unmarked categories, so "default" is listed and its link is no
        // longer left out.
        const Reports::Source all{doc.db(), nullptr, true};
        QCOMPARE(int(Reports::LeftOutLinks(all).links), 0);
        const std::string withDefault = Reports::BookmarkText(all);
        const std::string without = Reports::BookmarkText({doc.db()});
        QVERIFY(withDefault.find("<H3 FOLDED>default</H3>") != std::string::npos);
        // Searching for the bare word works because the names and URLs from Fill never contain it.
        QVERIFY(without.find("default") == std::string::npos);
        QVERIFY(without.find("<H3 FOLDED>news</H3>") != std::string::npos);
    }
};

// Needs no display, as it runs on QCoreApplication.
QTEST_GUILESS_MAIN(TestLeftOut)
#include "tst_leftout.moc"
