/*
 * Checks how text is matched with stored records: counts parsed from text, links found by address,
 * codes and view names taken from a box, and the category queries. The database tests push records
 * straight into the lists of their own Document and then ask it. A deleted record has its active
 * flag off but stays in its list, so indexes do not shift. Byte strings such as E9 and C3 A9 are
 * the Windows-1252 and UTF-8 forms of one letter.
 */
#include "core/document/Document.h"
#include "core/platform/CountText.h"

#include <QTest>

// Makes std::string a known metatype, which addColumn and QFETCH need for a column of that type.
Q_DECLARE_METATYPE(std::string)

namespace {

std::unique_ptr<Link> MakeLink(const std::string& url, const std::string& cat1,
                               const std::string& cat2 = {})
{
    return std::make_unique<Link>("a link", url, 0, cat1, cat2, 0, "1/2/2026", "");
}

} // namespace

class TestEditCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In a refused row the value column is a filler: the test then expects its own start value
    // back.
    void countTextReadsOnlyNonNegativeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("plain digits") << "42" << true << 42;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("plus sign") << "+5" << true << 5;
        QTest::newRow("blanks around") << "  12 \t" << true << 12;
        // The largest int is accepted and one more is refused, so a number that does not fit is
        // neither wrapped nor cut to the limit.
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        QTest::newRow("above the largest") << "2147483648" << false << 0;
        QTest::newRow("far above") << "99999999999999999999" << false << 0;
        QTest::newRow("negative") << "-1" << false << 0;
        // The minus sign itself is refused, although the number would be zero.
        QTest::newRow("minus zero") << "-0" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "+" << false << 0;
        QTest::newRow("two signs") << "++1" << false << 0;
        QTest::newRow("blank after sign") << "+ 1" << false << 0;
        QTest::newRow("blank inside") << "1 2" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("trailing letter") << "12a" << false << 0;
        QTest::newRow("decimal point") << "1.5" << false << 0;
        QTest::newRow("star") << "*" << false << 0;
    }
    void countTextReadsOnlyNonNegativeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        // No accepted text can give -7, so finding it afterwards shows that a refused text leaves
        // the output untouched.
        int parsed = -7;
        QCOMPARE(CountText::ParseCount(text.toStdString(), parsed), accepted);
        QCOMPARE(parsed, accepted ? value : -7);
    }

    void findLinkByUrlComparesBytesAndSkipsDeletedLinks()
    {
        Document doc;
        doc.db().links.push_back(MakeLink("http://a.example/", "default"));
        doc.db().links.push_back(MakeLink("http://b.example/", "default"));
        doc.db().links.push_back(MakeLink("http://b.example/", "default"));
        doc.db().links.push_back(MakeLink("http://caf\xc3\xa9.example/", "default"));
        // Links 1 and 2 share an address. With 1 deleted, the search must pass over it and return
        // 2, the index in the whole list.
        doc.db().links[1]->active = false;
        QCOMPARE(doc.db().FindLinkByUrl("http://b.example/"), 2);
        QCOMPARE(doc.db().FindLinkByUrl("http://a.example/"), 0);
        // Letter case and the closing slash both count. Case counts beyond ASCII too: C3 89 below
        // is the capital of the stored C3 A9.
        QCOMPARE(doc.db().FindLinkByUrl("HTTP://A.EXAMPLE/"), -1);
        QCOMPARE(doc.db().FindLinkByUrl("http://a.example"), -1);
        QCOMPARE(doc.db().FindLinkByUrl("http://caf\xc3\x89.example/"), -1);
        QCOMPARE(doc.db().FindLinkByUrl("http://caf\xc3\xa9.example/"), 3);
        doc.db().links[0]->active = false;
        QCOMPARE(doc.db().FindLinkByUrl("http://a.example/"), -1);
        // An address written on Windows and the same address typed today read the same.
        doc.db().links.push_back(MakeLink("http://cr\xe8me.example/", "default"));
        QCOMPARE(doc.db().FindLinkByUrl("http://cr\xc3\xa8me.example/"), 4);
        // The match works the other way round as well: E9 in the text looked for finds link 3,
        // stored as C3 A9.
        QCOMPARE(doc.db().FindLinkByUrl("http://caf\xe9.example/"), 3);
        QCOMPARE(doc.db().FindLinkByUrl("http://CR\xc3\x88ME.example/"), -1);
    }

    // What a category box or a view name box gives back, on a database with Windows-1252 codes.
    void textFromABoxTakesTheBytesOfWhatReadsTheSame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::string>("stored");
        QTest::addColumn<std::string>("code");
        QTest::addColumn<std::string>("view");
        // The first active entry that reads the same holds E9, yet C3 A9 is expected: the stored
        // bytes win over the lists while they still read as the box's text.
        QTest::newRow("unchanged keeps what the box showed")
            << QStringLiteral("Caf\u00e9") << std::string("Caf\xc3\xa9")
            << std::string("Caf\xc3\xa9") << std::string("Caf\xc3\xa9");
        QTest::newRow("typed or picked: the first active entry that reads the same")
            << QStringLiteral("Caf\u00e9") << std::string() << std::string("Caf\xe9")
            << std::string("Caf\xe9");
        // The deleted entry is the one with E9, so its bytes must not be used and the text comes
        // back as UTF-8.
        QTest::newRow("a deleted entry is passed over")
            << QStringLiteral("Th\u00e9") << std::string() << std::string("Th\xc3\xa9")
            << std::string("Th\xc3\xa9");
        // Neither the stored "x" nor an entry reads as the text, so there are no old bytes to
        // keep.
        QTest::newRow("new text is UTF-8")
            << QStringLiteral("Cr\u00e8me") << std::string("x") << std::string("Cr\xc3\xa8me")
            << std::string("Cr\xc3\xa8me");
        QTest::newRow("other case is other text")
            << QStringLiteral("CAF\u00c9") << std::string() << std::string("CAF\xc3\x89")
            << std::string("CAF\xc3\x89");
    }
    void textFromABoxTakesTheBytesOfWhatReadsTheSame()
    {
        QFETCH(QString, text);
        QFETCH(std::string, stored);
        QFETCH(std::string, code);
        QFETCH(std::string, view);
        Document doc;
        // The order matters: the E9 form of the word stands before the UTF-8 form, so a search
        // that takes the first match returns E9.
        for (const char* bytes : {"Th\xe9", "Caf\xe9", "Caf\xc3\xa9"}) {
            doc.db().categories.push_back(std::make_unique<Category>(bytes, "", 1, 1));
            doc.db().views.push_back(std::make_unique<View>(bytes));
        }
        doc.db().categories.front()->active = false;
        doc.db().views.front()->active = false;
        QCOMPARE(doc.db().CategoryCodeFromText(text, stored), code);
        QCOMPARE(doc.db().ViewNameFromText(text, stored), view);
    }

    void categoryQueriesLookAtActiveRecordsOnly()
    {
        Document doc;
        doc.db().categories.push_back(std::make_unique<Category>("News", "", 1, 1));
        doc.db().categories.push_back(std::make_unique<Category>("gone", "", 2, 1));
        doc.db().categories.back()->active = false;
        QVERIFY(doc.db().CategoryExists("News"));
        // Codes are compared with their case, here and in the two queries below.
        QVERIFY(!doc.db().CategoryExists("news"));
        QVERIFY(!doc.db().CategoryExists("gone"));

        doc.db().links.push_back(MakeLink("u1", "first", "second"));
        doc.db().links.push_back(MakeLink("u2", "waiting"));
        doc.db().links.back()->active = false;
        // A code counts as used from either of a link's two categories.
        QVERIFY(doc.db().CategoryHasLinks("first"));
        QVERIFY(doc.db().CategoryHasLinks("second"));
        QVERIFY(!doc.db().CategoryHasLinks("First"));
        QVERIFY(!doc.db().CategoryHasLinks("waiting"));

        doc.db().rules.push_back(std::make_unique<Rule>("View", "Category Equals", "ruled"));
        // Its value is compared with descriptions, so it must not count as a category code.
        doc.db().rules.push_back(std::make_unique<Rule>("View", "Description Contains", "other"));
        doc.db().rules.push_back(std::make_unique<Rule>("View", "Category Equals", "dropped"));
        doc.db().rules.back()->active = false;
        QVERIFY(doc.db().CategoryInRules("ruled"));
        QVERIFY(!doc.db().CategoryInRules("Ruled"));
        QVERIFY(!doc.db().CategoryInRules("other"));
        QVERIFY(!doc.db().CategoryInRules("dropped"));
    }

    void ensureCategoryAddsOnlyMissingCodes()
    {
        Document doc;
        // Order 3 and export flag 0 differ from what a new category gets, so the checks below
        // would notice if this deleted record were brought back instead.
        doc.db().categories.push_back(std::make_unique<Category>("tools", "", 3, 0));
        doc.db().categories.back()->active = false;
        doc.db().EnsureCategory("tools");
        QCOMPARE(doc.db().categories.size(), size_t(2));
        const Category& made = *doc.db().categories.back();
        QCOMPARE(made.code, std::string("tools"));
        // A category made this way has no description of its own and takes its code for one.
        QCOMPARE(made.description, std::string("tools"));
        QCOMPARE(made.order, 9999);
        QCOMPARE(made.exportFlag, 1);
        QVERIFY(made.active);
        // The code now has an active category, so a second call must add nothing.
        doc.db().EnsureCategory("tools");
        QCOMPARE(doc.db().categories.size(), size_t(2));
        // EnsureCategory leaves the modified flag alone, so marking the document is up to its
        // caller.
        QVERIFY(!doc.modified);
    }
};

// Runs without a GUI application, as no widget is used. The moc file is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestEditCore)
#include "tst_editcore.moc"
