/*
 * Checks the document's operations on link records: adding, editing several at once, deleting with
 * undo, and counting a visit. The tests start from a Records document with two known categories,
 * run one operation or a short series, and then look at the links, the category list and the
 * modified flag. The clock is fixed for the whole run, so a link dated by an operation can be told
 * from one that kept the 2020 dates of Records::Add. Several cases turn on text that reads the
 * same in Windows-1252 and UTF-8 but differs in bytes.
 */
#include "core/document/Document.h"
#include "core/platform/Clock.h"
#include "core/platform/Text.h"

#include <QTest>

namespace {

// Differs from both dates that Add gives, so a link dated today cannot be mistaken for one left
// alone.
const QDate kToday(2026, 3, 14);

// A document of categories "default" and "news" and the links given by the test.
struct Records
{
    Records()
    {
        doc.db().categories.push_back(std::make_unique<Category>("default", "", 1, 1));
        doc.db().categories.push_back(std::make_unique<Category>("news", "", 2, 1));
    }

    // Pushes the link straight into the list and not through AddLinkRecord: no category is made
    // for an unknown code and the modified flag is not set by it. The reference stays good while
    // more links are added, since the list holds pointers.
    Link& Add(const std::string& description, const std::string& url, int visits = 0,
              const std::string& cat1 = "default", const std::string& cat2 = "", int favorite = 0)
    {
        doc.db().links.push_back(std::make_unique<Link>(description, url, visits, cat1, cat2,
                                                        favorite, "1/1/2020", "2/2/2020"));
        return *doc.db().links.back();
    }

    // The codes in list order, which also shows the order in which missing categories were made.
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> codes;
        for (const auto& category : doc.db().categories)
            codes.push_back(category->code);
        return codes;
    }

    Document doc;
};

} // namespace

class TestLinkEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With a fixed date, midnight passing between an operation and its check cannot make the two
    // differ.
    void initTestCase() { Clock::SetFixedDate(kToday); }
    // Takes the fixed date away again, as the setting belongs to Clock and not to this test
    // object.
    void cleanupTestCase() { Clock::SetFixedDate(std::nullopt); }

    void newLinkTakesTheFieldsAndMakesMissingCategories_data()
    {
        QTest::addColumn<QString>("cat1");
        QTest::addColumn<QString>("cat2");
        QTest::addColumn<QString>("storedCat1");
        QTest::addColumn<QStringList>("codesAfter");
        QTest::addColumn<bool>("made");
        const QStringList known{"default", "news"};
        QTest::newRow("known categories") << "news"
                                          << "default"
                                          << "news" << known << false;
        // The default steps in when both codes are empty. With a second code set, as in "first
        // empty, second set", the first stays empty.
        QTest::newRow("both empty: the default category") << ""
                                                          << ""
                                                          << "default" << known << false;
        QTest::newRow("second empty stays empty") << "news"
                                                  << ""
                                                  << "news" << known << false;
        QTest::newRow("first empty, second set") << ""
                                                 << "news"
                                                 << "" << known << false;
        // Two missing codes are appended after the known ones in the order of the boxes, not of
        // the alphabet: zeta, then alpha.
        QTest::newRow("unknown codes, the first's category first")
            << "zeta"
            << "alpha"
            << "zeta" << QStringList{"default", "news", "zeta", "alpha"} << true;
        QTest::newRow("unknown second code")
            << "news"
            << "tools"
            << "news" << QStringList{"default", "news", "tools"} << true;
    }
    void newLinkTakesTheFieldsAndMakesMissingCategories()
    {
        QFETCH(QString, cat1);
        QFETCH(QString, cat2);
        QFETCH(QString, storedCat1);
        QFETCH(QStringList, codesAfter);
        QFETCH(bool, made);
        Records r;
        // An earlier link, so that the new one has to be appended behind it and the count goes
        // from 1 to 2.
        r.Add("old", "http://old/");
        NewLinkFields fields;
        fields.description = "A site";
        fields.url = "http://site/";
        fields.visits = 4;
        fields.category1 = cat1.toStdString();
        fields.category2 = cat2.toStdString();
        fields.favorite = 1;
        // The empty note in the middle must survive, since a blank line is part of the notes.
        fields.notes = {"one", "", "two"};
        // Starts as the opposite of what is expected, so AddLinkRecord has to write the flag in
        // both cases, also when it made nothing.
        bool madeCategory = !made;
        Link& link = r.doc.AddLinkRecord(fields, madeCategory);

        QCOMPARE(r.doc.db().links.size(), size_t(2));
        // The returned reference must be the stored record itself, not a copy, so that a caller
        // can go on changing it.
        QCOMPARE(&link, r.doc.db().links.back().get());
        QCOMPARE(link.description, std::string("A site"));
        QCOMPARE(link.url, std::string("http://site/"));
        QCOMPARE(link.visits, 4);
        QCOMPARE(link.category1, storedCat1.toStdString());
        QCOMPARE(link.category2, cat2.toStdString());
        QCOMPARE(link.favorite, 1);
        QCOMPARE(link.notes, (std::vector<std::string>{"one", "", "two"}));
        QCOMPARE(link.dateModified, Clock::Today());
        // A new link has not been visited through VisitLinkRecord, so it has no access date,
        // whatever count it was given.
        QCOMPARE(link.lastAccessed, std::string());
        QVERIFY(link.active);
        QCOMPARE(madeCategory, made);
        QStringList codes;
        for (const std::string& code : r.Codes())
            codes << QString::fromStdString(code);
        QCOMPARE(codes, codesAfter);
        QVERIFY(r.doc.modified);
    }

    // Each row sets one field of two links; every other field stays.
    void editSetsOnlyTheFieldsItMarks_data()
    {
        // The row "none" marks no field, which shows what an edit does on its own: it dates the
        // links and marks the document.
        QTest::addColumn<QString>("field");
        for (const char* field : {"none", "description", "url", "visits", "category1", "category2",
                                  "favorite", "notes"})
            QTest::newRow(field) << QString::fromLatin1(field);
    }
    void editSetsOnlyTheFieldsItMarks()
    {
        QFETCH(QString, field);
        Records r;
        // The two links differ from each other in their starting values, so a value copied from
        // one to the other would be noticed.
        Link& a = r.Add("first", "http://1/", 3, "news", "default", 1);
        a.AddNote("n1");
        Link& b = r.Add("second", "http://2/", 5, "default", "", 0);
        Link& untouched = r.Add("third", "http://3/", 7);
        LinkEdit edit;
        // Every value is filled in whatever the row, and the flags below decide which one counts.
        // A field applied without its flag would then show up as a change.
        edit.description = QStringLiteral("both");
        edit.url = QStringLiteral("http://new/");
        edit.visits = 9;
        edit.category1 = QStringLiteral("default");
        edit.category2 = QStringLiteral("news");
        edit.favorite = 0;
        edit.notes = {"x", "y"};
        edit.setDescription = field == QLatin1String("description");
        edit.setUrl = field == QLatin1String("url");
        edit.setVisits = field == QLatin1String("visits");
        edit.setCategory1 = field == QLatin1String("category1");
        edit.setCategory2 = field == QLatin1String("category2");
        edit.setFavorite = field == QLatin1String("favorite");
        edit.setNotes = field == QLatin1String("notes");

        // The result tells whether a category was made. Both codes in the edit are known, so it is
        // false in each row.
        QVERIFY(!r.doc.ApplyLinkEdit({&a, &b}, edit));

        // Gives the expected value of one field: the edited one if the row names that field,
        // otherwise the one the link had. In the row "visits", link a is expected to hold 9 and
        // its description still "first".
        auto pick = [&field](const char* name, auto edited, auto kept) {
            return field == QLatin1String(name) ? edited : kept;
        };
        QCOMPARE(a.description, pick("description", std::string("both"), std::string("first")));
        QCOMPARE(b.description, pick("description", std::string("both"), std::string("second")));
        QCOMPARE(a.url, pick("url", std::string("http://new/"), std::string("http://1/")));
        QCOMPARE(b.url, pick("url", std::string("http://new/"), std::string("http://2/")));
        QCOMPARE(a.visits, pick("visits", 9, 3));
        QCOMPARE(b.visits, pick("visits", 9, 5));
        QCOMPARE(a.category1, pick("category1", std::string("default"), std::string("news")));
        // The edit would set the code this link already has, so one value fits every row; the same
        // goes for its favorite below.
        QCOMPARE(b.category1, std::string("default"));
        QCOMPARE(a.category2, pick("category2", std::string("news"), std::string("default")));
        QCOMPARE(b.category2, pick("category2", std::string("news"), std::string()));
        QCOMPARE(a.favorite, pick("favorite", 0, 1));
        QCOMPARE(b.favorite, 0);
        using Notes = std::vector<std::string>;
        QCOMPARE(a.notes, pick("notes", Notes{"x", "y"}, Notes{"n1"}));
        QCOMPARE(b.notes, pick("notes", Notes{"x", "y"}, Notes{}));
        // Every edited link is dated, whatever the edit set; the others are left alone.
        QCOMPARE(a.dateModified, Clock::Today());
        QCOMPARE(b.dateModified, Clock::Today());
        // An edit is not a visit, so the access date stays as it was.
        QCOMPARE(a.lastAccessed, std::string("2/2/2020"));
        QCOMPARE(untouched.dateModified, std::string("1/1/2020"));
        QCOMPARE(untouched.description, std::string("third"));
        QCOMPARE(r.doc.db().categories.size(), size_t(2));
        QVERIFY(r.doc.modified);
    }

    void editKeepsStoredBytesThatStillShowAsTheText()
    {
        Records r;
        // Windows-1252 bytes, as a database written on Windows holds them.
        Link& kept = r.Add("caf\xe9", "http://caf\xe9/");
        Link& typed = r.Add("old", "http://old/");
        LinkEdit edit;
        // The text comes from the stored bytes, as when a box shows a link and is accepted
        // unchanged.
        edit.description = Text::ToQString(kept.description);
        edit.setDescription = true;
        edit.url = Text::ToQString(kept.url);
        edit.setUrl = true;
        QVERIFY(!r.doc.ApplyLinkEdit({&kept}, edit));
        // Writing the text back as UTF-8 would have turned E9 into C3 A9 although nobody changed
        // anything.
        QCOMPARE(kept.description, std::string("caf\xe9"));
        QCOMPARE(kept.url, std::string("http://caf\xe9/"));

        // The same edit on a link that read "old" is a real change, so here the text is stored in
        // the form FromQString gives.
        QVERIFY(!r.doc.ApplyLinkEdit({&typed}, edit));
        QCOMPARE(typed.description, Text::FromQString(QStringLiteral("caf\u00e9")));
        QCOMPARE(Text::ToQString(typed.description), QStringLiteral("caf\u00e9"));
    }

    // Two links edited together whose first codes read alike in two encodings: each keeps its
    // own bytes; a link whose code the box did not show takes those of the category that reads
    // as the text, and no category is made.
    void editKeepsEachLinksCodeBytes()
    {
        Records r;
        // The only category that reads as the text, and it holds E9. The code of the link "b"
        // below has no category with its own bytes.
        r.doc.db().categories.push_back(std::make_unique<Category>("Caf\xe9", "", 3, 1));
        Link& latin = r.Add("a", "http://a/", 0, "Caf\xe9");
        Link& utf8 = r.Add("b", "http://b/", 0, "Caf\xc3\xa9");
        Link& other = r.Add("c", "http://c/", 0, "news");
        LinkEdit edit;
        edit.category1 = QStringLiteral("Caf\u00e9");
        edit.setCategory1 = true;
        // Three at this point: default, news and the one added above. The edit brings it to four.
        const size_t categories = r.doc.db().categories.size();
        r.doc.ApplyLinkEdit({&latin, &utf8, &other}, edit);
        QCOMPARE(latin.category1, std::string("Caf\xe9"));
        QCOMPARE(utf8.category1, std::string("Caf\xc3\xa9"));
        QCOMPARE(other.category1, std::string("Caf\xe9"));
        // The UTF-8 code had no category of its own: it is made, as a code a link names.
        QCOMPARE(r.doc.db().categories.size(), categories + 1);
        QCOMPARE(r.doc.db().categories.back()->code, std::string("Caf\xc3\xa9"));
    }

    void editOfTheCategories_data()
    {
        QTest::addColumn<bool>("set1");
        QTest::addColumn<QString>("cat1");
        QTest::addColumn<bool>("set2");
        QTest::addColumn<QString>("cat2");
        QTest::addColumn<QStringList>("firstCats");  // of the two links: cat1/cat2
        QTest::addColumn<QStringList>("secondCats"); // after the edit
        QTest::addColumn<QStringList>("newCodes");
        // The columns firstCats and secondCats belong to the links a and b of the test, which
        // start as news/tools and default/news.
        QTest::newRow("both emptied: the default category")
            << true << "" << true << "" << QStringList{"default", ""} << QStringList{"default", ""}
            << QStringList{};
        // An emptied first box leaves the first code empty as long as the link has a second one.
        // Link a goes from news/tools to an empty code and tools.
        QTest::newRow("first emptied, second kept")
            << true << "" << false << "" << QStringList{"", "tools"} << QStringList{"", "news"}
            << QStringList{};
        QTest::newRow("first kept, second emptied")
            << false << "" << true << "" << QStringList{"news", ""} << QStringList{"default", ""}
            << QStringList{};
        // Two links receive both codes, yet each code gets a single category.
        QTest::newRow("new codes are made once, the first's first")
            << true << "zeta" << true << "alpha" << QStringList{"zeta", "alpha"}
            << QStringList{"zeta", "alpha"} << QStringList{"zeta", "alpha"};
        // Text in a box that is not marked is ignored altogether: zeta is neither stored in a link
        // nor made a category.
        QTest::newRow("a new code of a kept box is not made")
            << false << "zeta" << true << "news" << QStringList{"news", "news"}
            << QStringList{"default", "news"} << QStringList{};
    }
    void editOfTheCategories()
    {
        QFETCH(bool, set1);
        QFETCH(QString, cat1);
        QFETCH(bool, set2);
        QFETCH(QString, cat2);
        QFETCH(QStringList, firstCats);
        QFETCH(QStringList, secondCats);
        QFETCH(QStringList, newCodes);
        Records r;
        r.doc.db().categories.push_back(std::make_unique<Category>("tools", "", 3, 1));
        Link& a = r.Add("first", "http://1/", 0, "news", "tools");
        Link& b = r.Add("second", "http://2/", 0, "default", "news");
        LinkEdit edit;
        edit.setCategory1 = set1;
        edit.category1 = cat1;
        edit.setCategory2 = set2;
        edit.category2 = cat2;
        // The result must be true exactly when the row lists new codes.
        QCOMPARE(r.doc.ApplyLinkEdit({&a, &b}, edit), !newCodes.isEmpty());
        // The outer parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QStringList{QString::fromStdString(a.category1.str()),
                              QString::fromStdString(a.category2.str())}),
                 firstCats);
        QCOMPARE((QStringList{QString::fromStdString(b.category1.str()),
                              QString::fromStdString(b.category2.str())}),
                 secondCats);
        QStringList made;
        // Categories 0 to 2 are default, news and tools, so whatever the edit made begins at index
        // 3.
        for (size_t i = 3; i < r.doc.db().categories.size(); ++i)
            made << QString::fromStdString(r.doc.db().categories[i]->code);
        QCOMPARE(made, newCodes);
    }

    void deleteKeepsTheLinksForUndoAndUndoBringsThemBack()
    {
        Records r;
        for (int i = 0; i < 6; ++i)
            r.Add("link " + std::to_string(i), "http://" + std::to_string(i) + "/");
        // Looks a link up by its index. Deleting leaves the records in the list, so the same index
        // means the same link to the end of the test.
        auto link = [&r](size_t i) { return r.doc.db().links[i].get(); };

        r.doc.DeleteLinkRecords({link(1), link(3), link(4)});
        QVERIFY(!link(1)->active && !link(3)->active && !link(4)->active);
        QVERIFY(link(0)->active && link(2)->active && link(5)->active);
        QCOMPARE(r.doc.db().links.size(), size_t(6));
        QCOMPARE(r.doc.db().ActiveLinkCount(), 3);
        // The last selected first.
        QCOMPARE(r.doc.db().deletedLinks, (std::vector<Link*>{link(4), link(3), link(1)}));
        QVERIFY(r.doc.modified);

        // A second delete leaves only itself to undo.
        r.doc.DeleteLinkRecords({link(0)});
        // Links 1, 3 and 4 drop off the undo list but stay inactive in links, which leaves two
        // active links.
        QCOMPARE(r.doc.db().deletedLinks, std::vector<Link*>{link(0)});

        // Cleared first, so that the flag found below can only have been set by the undo.
        r.doc.SetModified(false);
        QVERIFY(r.doc.UndoDeleteLinks());
        QVERIFY(link(0)->active);
        QVERIFY(!link(1)->active);
        // An undo uses up its list, so it cannot be applied twice.
        QVERIFY(r.doc.db().deletedLinks.empty());
        QVERIFY(r.doc.modified);

        r.doc.SetModified(false);
        // With nothing left to bring back the call returns false and must not mark the document as
        // changed.
        QVERIFY(!r.doc.UndoDeleteLinks());
        QVERIFY(!r.doc.modified);
        // Three are active: links 2 and 5, which were not deleted, and link 0, which the undo
        // brought back.
        QCOMPARE(r.doc.db().ActiveLinkCount(), 3);
    }

    void visitCountsOneAndDatesTheAccess()
    {
        Records r;
        Link& link = r.Add("site", "http://site/", 41);
        r.doc.VisitLinkRecord(link);
        QCOMPARE(link.visits, 42);
        QCOMPARE(link.lastAccessed, Clock::Today());
        // A visit is not an edit: the access date moves to today while the modification date keeps
        // the value from Add. The document counts as changed all the same, since the visit has to
        // be saved.
        QCOMPARE(link.dateModified, std::string("1/1/2020"));
        QVERIFY(r.doc.modified);
    }
};

// These tests touch no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestLinkEdits)
#include "tst_linkedits.moc"
