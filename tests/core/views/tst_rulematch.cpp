/*
 * Drives the link filter at two levels: one rule against one link through RulePasses, and a small
 * document through IsLinkShown, ShownLinks and IsSearchMatch. The rule cases are rows of a table,
 * and each row builds its own Rule and Link from raw bytes. The document cases each build a new
 * Fixture, set search text, mode or tab where they need them, and then ask which links are shown.
 * Expected results are positions in the fixture's link list, so the order in which its constructor
 * adds links and rules is part of what the tests rely on.
 */
#include "common/TestDocument.h"
#include "core/document/Document.h"
#include "core/views/ListFilter.h"

#include <QTest>

namespace {

// The defaults give an unvisited link in category "default" with no second category and no
// favorite mark, so a call spells out only what matters to its case.
std::unique_ptr<Link> MakeLink(const std::string& description, const std::string& url,
                               int visits = 0, const std::string& cat1 = "default",
                               const std::string& cat2 = "", int favorite = 0)
{
    return std::make_unique<Link>(description, url, visits, cat1, cat2, favorite, "", "");
}

// A document of a few links in three categories, with the built-in views and one of its own.
struct Fixture
{
    TestSupport::TestDocument doc;
    Fixture()
    {
        // The order of the four links fixes the indexes used in all expectations: 0 Daily News, 1
        // Recipes, 2 Old page, 3 Weather. A link added anywhere but at the end would shift them.
        doc.db().links.push_back(MakeLink("Daily News", "https://news.example.com/", 3, "news"));
        doc.db().links.push_back(
            MakeLink("Recipes", "https://food.example.com/", 12, "food", "news", 1));
        // With 40 visits and "example" in its URL this link would pass both Busy rules, and its
        // URL also holds "news". Only its cleared active flag keeps index 2 out of the results.
        doc.db().links.push_back(MakeLink("Old page", "https://old.example.com/news", 40, "food"));
        doc.db().links.back()->active = false;
        doc.db().links.push_back(MakeLink("Weather", "https://sky.example.com/", 0, "default"));
        // The built-in views come before the Busy rules, which leaves the favorites rule at
        // rules[0] and the two Busy rules at [1] and [2]. A later test addresses them by these
        // indexes.
        doc.db().AddBuiltInViews();
        doc.db().views.push_back(std::make_unique<View>("Busy"));
        // More than 2 visits lets 3 and 12 through and stops Weather with 0. The second rule's
        // upper-case "EXAMPLE" is found in all four lower-case URLs, so the visit count does the
        // narrowing.
        doc.db().rules.push_back(std::make_unique<Rule>("Busy", "# of Visits Exceed", "2"));
        doc.db().rules.push_back(std::make_unique<Rule>("Busy", "URL Contains", "EXAMPLE"));
    }
    // Indexes of the links shown in the mode the document's own hooks give.
    QList<int> Shown() const
    {
        QList<int> shown;
        // The scope is taken from the document when Shown() is called, so a test must set
        // searchText, viewModeIndex and currentTab before that.
        const ListScope scope = doc.ShownScope();
        for (int i = 0; i < static_cast<int>(doc.db().links.size()); ++i) {
            if (IsLinkShown(doc.db(), i, scope))
                shown << i;
        }
        return shown;
    }
};

} // namespace

class TestRuleMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this first and then runs the test function of the same name once per row.
    // Columns are filled by position, so the order in which the row helper streams its values must
    // match the order of the columns here.
    void ruleTestsEachCodeAtItsBoundaries_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<int>("visits");
        QTest::addColumn<QByteArray>("cat1");
        QTest::addColumn<QByteArray>("cat2");
        QTest::addColumn<int>("favorite");
        QTest::addColumn<bool>("passes");
        // Values and texts travel as QByteArray because some rows hold bytes that are not valid
        // UTF-8, and a QString would already have decoded them.
        auto row = [](const char* name, const char* code, const char* value,
                      const char* description, const char* url, int visits, const char* cat1,
                      const char* cat2, int favorite, bool passes) {
            QTest::newRow(name) << QString::fromLatin1(code) << QByteArray(value)
                                << QByteArray(description) << QByteArray(url) << visits
                                << QByteArray(cat1) << QByteArray(cat2) << favorite << passes;
        };
        // Visit counts: "Exceed" is strictly greater, "Less Than" includes the value.
        row("exceed 5, 5 visits fails", "# of Visits Exceed", "5", "d", "u", 5, "", "", 0, false);
        row("exceed 5, 6 visits passes", "# of Visits Exceed", "5", "d", "u", 6, "", "", 0, true);
        // A negative value is still a number: 0 is greater than -1, so even an unvisited link
        // passes.
        row("exceed -1, 0 visits passes", "# of Visits Exceed", "-1", "d", "u", 0, "", "", 0, true);
        row("less than 5, 5 visits passes", "# of Visits Less Than", "5", "d", "u", 5, "", "", 0,
            true);
        row("less than 5, 6 visits fails", "# of Visits Less Than", "5", "d", "u", 6, "", "", 0,
            false);
        row("less than 5, 0 visits passes", "# of Visits Less Than", "5", "d", "u", 0, "", "", 0,
            true);
        // Were "lots" read as 0, the 9 visits would exceed it and the rule would pass. The
        // expected failure shows that such a value matches nothing.
        row("exceed with a non-number fails", "# of Visits Exceed", "lots", "d", "u", 9, "", "", 0,
            false);
        // Taking just the leading 5 of "5x" would let 0 visits pass, so the whole value has to be
        // a number.
        row("less than with a non-number fails", "# of Visits Less Than", "5x", "d", "u", 0, "", "",
            0, false);
        // Case: exact for "CS", upper-cased for the others.
        row("contains ignores case", "Description Contains", "abc", "xABCy", "u", 0, "", "", 0,
            true);
        row("CS contains keeps case", "CS Description Contains", "abc", "xABCy", "u", 0, "", "", 0,
            false);
        row("CS contains exact run", "CS Description Contains", "abc", "xabcy", "u", 0, "", "", 0,
            true);
        // Both letters occur in "abc" in the right order, but not side by side.
        row("CS contains needs a contiguous run", "CS Description Contains", "ac", "abc", "u", 0,
            "", "", 0, false);
        row("CS equals keeps case", "CS Description Equals", "Abc", "abc", "u", 0, "", "", 0,
            false);
        row("equals ignores case", "Description Equals", "Abc", "aBC", "u", 0, "", "", 0, true);
        row("equals is not contains", "Description Equals", "ab", "abc", "u", 0, "", "", 0, false);
        row("CS URL contains", "CS URL Contains", "Example", "d", "http://example.com", 0, "", "",
            0, false);
        row("URL contains ignores case", "URL Contains", "Example", "d", "http://EXAMPLE.com", 0,
            "", "", 0, true);
        row("CS URL equals", "CS URL Equals", "http://a", "d", "http://a", 0, "", "", 0, true);
        row("URL equals ignores case", "URL Equals", "HTTP://A", "d", "http://a", 0, "", "", 0,
            true);
        // The value is present in the description and absent from the URL "u", so a mix-up of the
        // two fields would turn this row around.
        row("URL rule does not read the description", "URL Contains", "abc", "abc", "u", 0, "", "",
            0, false);
        // Empty values and texts.
        row("empty value is in no text", "Description Contains", "", "abc", "u", 0, "", "", 0,
            false);
        // An ordinary substring search finds the empty string in every text. The contains rules
        // differ from that on purpose, while the equals rules below do match empty with empty.
        row("CS empty value is in no text", "CS URL Contains", "", "d", "abc", 0, "", "", 0, false);
        row("nothing is in an empty text", "Description Contains", "a", "", "u", 0, "", "", 0,
            false);
        row("empty equals empty", "Description Equals", "", "", "u", 0, "", "", 0, true);
        row("CS empty equals empty", "CS URL Equals", "", "d", "", 0, "", "", 0, true);
        row("empty equals only empty", "CS Description Equals", "", "x", "u", 0, "", "", 0, false);
        // Accented letters are upper-cased too, whatever the bytes' encoding.
        row("accented contains ignores case", "Description Contains", "CAF\xc3\x89",
            "le caf\xc3\xa9", "u", 0, "", "", 0, true);
        // The bytes c3 a9 are é in UTF-8 and c3 89 are É. Upper-casing byte by byte as ASCII would
        // leave them different.
        row("accented equals ignores case", "Description Equals", "\xc3\xa9t\xc3\xa9",
            "\xc3\x89T\xc3\x89", "u", 0, "", "", 0, true);
        // A lone e9 is not valid UTF-8 but is é in Windows-1252, while the rule's value is UTF-8.
        // The two can only meet once both are decoded to characters.
        row("Windows-1252 text matches a typed value", "Description Contains", "CAF\xc3\x89",
            "caf\xe9", "u", 0, "", "", 0, true);
        row("accented CS keeps case", "CS Description Contains", "CAF\xc3\x89", "caf\xc3\xa9", "u",
            0, "", "", 0, false);
        // Categories: both slots, exact case.
        row("category in the second slot", "Category Equals", "news", "d", "u", 0, "food", "news",
            0, true);
        // The value differs from the category in its first letter only, which is enough to fail,
        // unlike the description and URL rules without "CS".
        row("category of another case fails", "Category Equals", "news", "d", "u", 0, "News", "", 0,
            false);
        row("category equals is not contains", "Category Equals", "new", "d", "u", 0, "news", "", 0,
            false);
        row("favorite mark set", "A Favorite", "", "d", "u", 0, "", "", 1, true);
        // With -3 the row rules out a test for exactly 1 and one for greater than 0.
        row("any non-zero mark is a favorite", "A Favorite", "", "d", "u", 0, "", "", -3, true);
        row("favorite mark clear", "A Favorite", "ignored", "d", "u", 0, "", "", 0, false);
        // Codes are matched exactly; any other text tests nothing.
        row("unknown code passes", "Visits Exceed", "5", "d", "u", 0, "", "", 0, true);
        // "zzz" is not in "d", so this rule would fail if its code were recognized regardless of
        // case. Passing shows that it was treated as unknown.
        row("code in lower case passes", "description contains", "zzz", "d", "u", 0, "", "", 0,
            true);
    }
    void ruleTestsEachCodeAtItsBoundaries()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, url);
        QFETCH(int, visits);
        QFETCH(QByteArray, cat1);
        QFETCH(QByteArray, cat2);
        QFETCH(int, favorite);
        QFETCH(bool, passes);
        // Converting a QByteArray to std::string copies the bytes unchanged, so the Windows-1252
        // row reaches the rule as written. The view name "v" is the same for all rows.
        const Rule rule("v", code.toStdString(), value.toStdString());
        const Link link(description.toStdString(), url.toStdString(), visits, cat1.toStdString(),
                        cat2.toStdString(), favorite, "", "");
        QCOMPARE(RulePasses(rule, link), passes);
    }

    // Mode 0 picks by category, 1 and -1 by view, and a search text that is not empty takes over
    // from both. The deleted link 2 appears in none of the expected lists.
    void modeDecidesWhichLinksAreShown_data()
    {
        QTest::addColumn<QByteArray>("search");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("tab");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("category: all links, deleted skipped")
            << QByteArray() << 0 << QByteArray("All Links") << QList<int>{0, 1, 3};
        // Link 0 has "news" as its first category and link 1 as its second.
        QTest::newRow("category: first or second slot")
            << QByteArray() << 0 << QByteArray("news") << QList<int>{0, 1};
        QTest::newRow("category: exact case")
            << QByteArray() << 0 << QByteArray("News") << QList<int>{};
        // Link 3 passes the URL rule but has no visits. With OR in place of AND it would be listed
        // as well.
        QTest::newRow("views: rules combine with AND")
            << QByteArray() << 1 << QByteArray("Busy") << QList<int>{0, 1};
        QTest::newRow("views: favorites")
            << QByteArray() << 1 << QByteArray("My Favorites") << QList<int>{1};
        QTest::newRow("views: no selection means views")
            << QByteArray() << -1 << QByteArray("My Favorites") << QList<int>{1};
        // The fixture adds no rule under this name, and with no rule to fail, each active link
        // passes.
        QTest::newRow("views: a view without rules shows all")
            << QByteArray() << 1 << QByteArray("Nothing") << QList<int>{0, 1, 3};
        // The tab alone would give link 1. The search finds link 0 by "Daily News", and leaves out
        // link 1 although "news" is its second category, so categories are not searched.
        QTest::newRow("search overrides a category tab")
            << QByteArray("NEWS") << 0 << QByteArray("food") << QList<int>{0};
        QTest::newRow("search overrides views")
            << QByteArray("example") << 1 << QByteArray("My Favorites") << QList<int>{0, 1, 3};
        // Link 1 is found through its host, food.example.com.
        QTest::newRow("search reads the URL, not categories")
            << QByteArray("food") << 0 << QByteArray("All Links") << QList<int>{1};
        // A blank is neither trimmed nor taken for an empty search: "Daily News" is the only
        // active link with a blank in its description or URL.
        QTest::newRow("search of one blank")
            << QByteArray(" ") << 0 << QByteArray("All Links") << QList<int>{0};
        QTest::newRow("search matching nothing")
            << QByteArray("zzz") << 0 << QByteArray("All Links") << QList<int>{};
    }
    void modeDecidesWhichLinksAreShown()
    {
        QFETCH(QByteArray, search);
        QFETCH(int, mode);
        QFETCH(QByteArray, tab);
        QFETCH(QList<int>, shown);
        Fixture f;
        f.doc.searchText = search.toStdString();
        f.doc.settings.viewModeIndex = mode;
        f.doc.currentTab = tab.toStdString();
        QCOMPARE(f.Shown(), shown);
        // The explicit form decides the same, and the shown links are those, in their order.
        const ListScope scope{f.doc.searchText, mode != 0, f.doc.currentTab};
        // These pointers are borrowed from the document's links, so the comparison with ShownLinks
        // checks identity and order, not equal content.
        std::vector<Link*> expected;
        for (int i = 0; i < static_cast<int>(f.doc.db().links.size()); ++i) {
            // Each index is checked both ways: the listed links must be shown and all others must
            // not.
            QCOMPARE(IsLinkShown(f.doc.db(), i, scope), shown.contains(i));
            if (shown.contains(i))
                expected.push_back(f.doc.db().links[static_cast<size_t>(i)].get());
        }
        QCOMPARE(ShownLinks(f.doc.db(), scope), expected);
    }

    void allLinksNameShowsEveryActiveLinkWhateverItsRules()
    {
        Fixture f;
        // If rules counted for this name, the added one would leave only link 1, the single
        // favorite.
        f.doc.db().rules.push_back(std::make_unique<Rule>("All Links", "A Favorite", ""));
        f.doc.settings.viewModeIndex = 1;
        f.doc.currentTab = "All Links";
        QCOMPARE(f.Shown(), (QList<int>{0, 1, 3}));
    }

    void onlyActiveRulesOfExactlyThatNameCount()
    {
        Fixture f;
        f.doc.settings.viewModeIndex = 1;
        f.doc.currentTab = "Busy";
        f.doc.db().rules[2]->active = false; // [0] is the favorites rule, [1] and [2] are Busy's
        // The name differs only in case. Were it taken for "Busy", the favorites test would cut
        // the result down to link 1.
        f.doc.db().rules.push_back(std::make_unique<Rule>("busy", "A Favorite", ""));
        QCOMPARE(f.Shown(), (QList<int>{0, 1}));
        // Now both Busy rules are off, which equals a view without rules, so all active links come
        // back.
        f.doc.db().rules[1]->active = false;
        QCOMPARE(f.Shown(), (QList<int>{0, 1, 3}));
        // Two views of one name share the rules of that name.
        f.doc.db().views.push_back(std::make_unique<View>("Busy"));
        // Under this name only the new rule is active, and it leaves link 1.
        f.doc.db().rules.push_back(std::make_unique<Rule>("Busy", "A Favorite", ""));
        QCOMPARE(f.Shown(), QList<int>{1});
    }

    void searchTextChangesBetweenCallsAreSeen()
    {
        // The prepared search needle must follow the text it was made from.
        Fixture f;
        // The same link is asked about with two different needles in a row. A needle kept from
        // "daily" would make the second call succeed, and one kept from "recipes" is reused
        // properly by the third.
        QVERIFY(IsSearchMatch(f.doc.db(), 0, "daily"));
        QVERIFY(!IsSearchMatch(f.doc.db(), 0, "recipes"));
        QVERIFY(IsSearchMatch(f.doc.db(), 1, "recipes"));
        // The description "Old page" does contain the needle, so the refusal comes from the link's
        // state.
        QVERIFY(!IsSearchMatch(f.doc.db(), 2, "old")); // deleted
    }
};

QTEST_GUILESS_MAIN(TestRuleMatch)
#include "tst_rulematch.moc"
