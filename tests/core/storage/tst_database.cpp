/*
 * Checks how a link database is read, converted from an old layout, saved and backed up, and how a
 * plain file copy behaves, using real files in a work folder. FillExample and ExampleLines hold
 * the same database as records in memory and as lines on disk. Loading tests write bytes, load
 * them into a fresh document and compare the records, often as rows of text. Saving tests go the
 * other way: they fill a document, set its dbPath, call SaveDatabase and read the files back. A
 * slot whose name ends in _data supplies the rows for the slot of the same name.
 */
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/platform/FileCopy.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <climits>

#include <algorithm>

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using Lines = std::vector<std::string>;

namespace {

// First line of the current layout. The match is exact: another letter case or one extra blank
// sends a file to the conversion of the old layout.
const char* const kHeader = "ZENDREL DATABASE 5.0.0";

// The records of a database as a load leaves them: default category, built-in views and rule.
void StartLoaded(Document& doc)
{
    // A save leaves this category out of the file: ExampleLines counts one category although
    // FillExample puts two in memory. Order 1 and export flag 0 come back in the expected rows as
    // default|The Default Category|1|0.
    doc.db().categories.push_back(
        std::make_unique<Category>("default", "The Default Category", 1, 0));
    // Accounts for two of the three views and one of the two rules that
    // damagedFileFailsNamingItsLine counts after FillExample. Like the default category, they are
    // not written to the file.
    doc.db().AddBuiltInViews();
}

// Adds one link with two notes, one category, one view and one rule to the built-in records.
// ExampleLines and the fixture example.zdd hold the same values, so a change here needs the same
// change in both.
void FillExample(Document& doc)
{
    StartLoaded(doc);
    // The constructor takes its values in the order of the file's lines: description, address,
    // visits, two categories, favorite mark and two dates.
    auto link = std::make_unique<Link>("Example", "ftp://files.example/pub", 3, "tools", "", 1,
                                       "10/08/2002", "");
    link->AddNote("first");
    link->AddNote("second");
    // The vector owns the link from here on and the local pointer is null, so the notes have to be
    // added before this line.
    doc.db().links.push_back(std::move(link));
    doc.db().categories.push_back(std::make_unique<Category>("tools", "", 2, 1));
    doc.db().views.push_back(std::make_unique<View>("Mine"));
    doc.db().rules.push_back(std::make_unique<Rule>("Mine", "# of Visits Exceed", "2"));
}

// The layout is a header and four sections, each a count followed by its records: links,
// categories, views, rules. A link takes nine lines, the last being the number of its notes, then
// one line per note. A category takes four lines, a view one and a rule three. Here that makes 1 +
// (1 + 9 + 2) + (1 + 4) + (1 + 1) + (1 + 3) = 24 lines.
Lines ExampleLines()
{
    return {kHeader,
            "1",
            "Example",
            "ftp://files.example/pub",
            "3",
            "tools",
            "",
            "1",
            "10/08/2002",
            "",
            "2",
            "first",
            "second",
            "1",
            "tools",
            "",
            "2",
            "1",
            "1",
            "Mine",
            "1",
            "Mine",
            "# of Visits Exceed",
            "2"};
}

// Holds the document by pointer because a QObject can be neither copied nor moved, while LoadBytes
// has to return it together with the result.
struct Loaded
{
    LoadResult result;
    std::unique_ptr<TestSupport::TestDocument> doc;
};

// Writes the bytes below the work folder and loads them into a document without records. It checks
// nothing itself, so the caller has to look at result before it relies on the records.
Loaded LoadBytes(const TestSupport::WorkFolder& work, const std::string& bytes,
                 const QString& name = QStringLiteral("db.zdd"))
{
    TestSupport::WriteAll(work.QPath(name), bytes);
    Loaded loaded{{}, std::make_unique<TestSupport::TestDocument>()};
    // The work folder is the current folder during a test. The backup of a conversion is expected
    // there, also for a database that lies in a subfolder.
    loaded.doc->startDir = Paths::CurrentDir();
    loaded.doc->dbPath = work.Path(name);
    loaded.result = LoadDatabase(*loaded.doc, loaded.doc->ReadOptionsFor(true));
    return loaded;
}

// Gives one row per category as code|description|order|exportFlag, in the order of the records, so
// that one comparison covers count, order and values. The example's second category becomes
// "tools||2|1".
QStringList CategoryRows(const Document& doc)
{
    QStringList rows;
    // The first arg call fills %1 and %2 together. Each later one fills the lowest marker left, so
    // the order lands in %3 and the export flag in %4.
    for (const auto& c : doc.db().categories)
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(QString::fromStdString(c->code), QString::fromStdString(c->description))
                    .arg(c->order)
                    .arg(c->exportFlag);
    return rows;
}

// Lists the views first and the rules after them. A view is its bare name and a rule is
// viewName|ruleCode|value, so "Mine" and "Mine|# of Visits Exceed|2" can stand in one list without
// being confused.
QStringList ViewAndRuleRows(const Document& doc)
{
    QStringList rows;
    for (const auto& v : doc.db().views)
        rows << QString::fromStdString(v->name);
    for (const auto& r : doc.db().rules)
        rows << QString::fromStdString(r->viewName + "|" + r->ruleCode + "|" + r->value);
    return rows;
}

} // namespace

// Qt Test finds the private slots through the moc data and calls them in the order of declaration.
// The class has no fields: each test makes its own work folder, so one can be run alone. A failed
// QCOMPARE or QVERIFY returns from the slot at once, so the checks after it do not run for that
// row.
class TestDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exampleIsWrittenAsItsTwentyFourLines()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = work.Path("example.zdd");
        // Without this the check that the save clears the mark would also pass for a save that
        // does not touch it.
        doc.SetModified(true);
        QVERIFY(SaveDatabase(doc).ok());
        QVERIFY(!doc.modified);
        // Compares whole files as bytes, so the CR LF line ends count as well as the texts.
        QCOMPARE(TestSupport::ReadAll(work.QPath("example.zdd")),
                 TestSupport::CrLf(ExampleLines()));
        // Ties the fixture to ExampleLines. Other tests load the fixture and rely on it being this
        // very database.
        QCOMPARE(TestSupport::ReadAll(work.QPath("example.zdd")),
                 TestSupport::ReadAll(TestSupport::Fixture("example.zdd")));
    }

    // Each row is a complete file in the current layout. The text with a NUL is built with its
    // length, 8, because a string made from the bare literal would end at the NUL after three
    // characters.
    void fileReadAndSavedUnchangedIsTheSameFile_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::newRow("the example") << TestSupport::ReadAll(TestSupport::Fixture("example.zdd"));
        // Windows-1252 and invalid UTF-8 bytes, a NUL and a tab inside texts, negative numbers.
        QTest::newRow("non-UTF-8 bytes") << TestSupport::CrLf({kHeader,
                                                               "2",
                                                               "Caf\xe9 \xff\xfe",
                                                               std::string("nul\0tab\t", 8),
                                                               "-4",
                                                               "\xe9t\xe9",
                                                               "",
                                                               "0",
                                                               "01/02/2003",
                                                               "\x80\x81",
                                                               "3",
                                                               "",
                                                               "\xc3\xa9 valid",
                                                               "last",
                                                               "Plain",
                                                               "u",
                                                               "0",
                                                               "",
                                                               "x",
                                                               "1",
                                                               "",
                                                               "",
                                                               "0",
                                                               "2",
                                                               "\xe9t\xe9",
                                                               "d\xe9sc",
                                                               "-1",
                                                               "0",
                                                               "x",
                                                               "",
                                                               "9999",
                                                               "1",
                                                               "1",
                                                               "V\xe9w",
                                                               "2",
                                                               "V\xe9w",
                                                               "Category Equals",
                                                               "\xe9t\xe9",
                                                               "V\xe9w",
                                                               "A Favorite",
                                                               ""});
    }
    // Loads a file and saves it to the same path without a change in between. Whatever the reader
    // drops or decodes differently from the writer shows up as a difference in bytes.
    void fileReadAndSavedUnchangedIsTheSameFile()
    {
        QFETCH(std::string, bytes);
        TestSupport::WorkFolder work;
        Loaded loaded = LoadBytes(work, bytes);
        QCOMPARE(loaded.result.outcome, LoadOutcome::Loaded);
        // A conversion would also report Loaded, so this is what shows that the current layout was
        // recognised.
        QVERIFY(!loaded.result.converted);
        QVERIFY(SaveDatabase(*loaded.doc).ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("db.zdd")), bytes);
    }

    // Mixes active and inactive records, saves them and loads the file into a second document. The
    // inactive ones have to vanish without shifting a field or changing the order of the rest.
    void roundTripKeepsEveryActiveFieldInOrder()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillExample(doc);
        auto second = std::make_unique<Link>("D\xe9j\xe0 vu", "http://x.example/?a=1&b=2", 0, "",
                                             "tools", 0, "1.2.2003", "3.4.2005");
        // An empty note is still a note: it takes a line and is counted, so this link has three.
        second->AddNote("");
        second->AddNote("\xff");
        second->AddNote("three");
        doc.db().links.push_back(std::move(second));
        auto gone = std::make_unique<Link>("Gone", "http://gone/", 1, "", "", 0, "", "");
        gone->active = false;
        // deletedLinks points at a link that the links vector owns. The address is taken before
        // the move below empties gone, and it stays valid because the vector holds pointers and
        // not the links themselves.
        doc.db().deletedLinks.push_back(gone.get());
        // Goes between the two active links, so the writer has to skip a record in the middle and
        // not just stop early.
        doc.db().links.insert(doc.db().links.begin() + 1, std::move(gone));
        doc.db().categories.push_back(std::make_unique<Category>("dead", "x", 3, 0));
        doc.db().categories.back()->active = false;
        doc.db().categories.push_back(std::make_unique<Category>("\xe9", "D\xe9sc", -2, 0));
        doc.db().views.push_back(std::make_unique<View>("Dead view"));
        doc.db().views.back()->active = false;
        doc.db().rules.push_back(std::make_unique<Rule>("Mine", "URL Contains", "x"));
        doc.db().rules.back()->active = false;
        doc.db().rules.push_back(std::make_unique<Rule>("Mine", "A Favorite", ""));
        doc.dbPath = work.Path("db.zdd");
        QVERIFY(SaveDatabase(doc).ok());

        TestSupport::TestDocument back;
        back.dbPath = doc.dbPath;
        // The second document starts without records, so what it holds afterwards comes from the
        // load.
        QCOMPARE(LoadDatabase(back, back.ReadOptionsFor(true)).outcome, LoadOutcome::Loaded);
        QCOMPARE(back.db().links.size(), size_t(2));
        for (size_t i = 0; i < 2; ++i) {
            // The saved links stand at 0 and 2 in the first document, with the inactive one at 1.
            // In the loaded document they have closed up to 0 and 1.
            const Link& a = *doc.db().links[i == 0 ? 0 : 2];
            const Link& b = *back.db().links[i];
            QCOMPARE(b.description, a.description);
            QCOMPARE(b.url, a.url);
            QCOMPARE(b.visits, a.visits);
            QCOMPARE(b.category1, a.category1);
            QCOMPARE(b.category2, a.category2);
            QCOMPARE(b.favorite, a.favorite);
            QCOMPARE(b.dateModified, a.dateModified);
            QCOMPARE(b.lastAccessed, a.lastAccessed);
            QCOMPARE(b.notes, a.notes);
            QVERIFY(b.active);
        }
        // The default category is back although the file does not hold it, and "dead" is gone. The
        // byte \xe9 alone is not valid UTF-8 and does not survive fromStdString, so the expected
        // row has to pass through the same call as the actual one.
        QCOMPARE(CategoryRows(back), (QStringList{"default|The Default Category|1|0", "tools||2|1",
                                                  QString::fromStdString("\xe9|D\xe9sc|-2|0")}));
        QCOMPARE(ViewAndRuleRows(back),
                 (QStringList{"All Links", "My Favorites", "Mine", "My Favorites|A Favorite|",
                              "Mine|# of Visits Exceed|2", "Mine|A Favorite|"}));
        // The file has no section for deleted links, so a deletion is final once the database is
        // saved and loaded again.
        QVERIFY(back.db().deletedLinks.empty());
        QVERIFY(!back.modified);
    }

    // A text is one line of the file, so a break inside it would push every later value to the
    // wrong line. CR and LF are replaced one by one, which is why "two\r\nlines" gets two blanks
    // and "u\rv" one.
    void lineBreakInsideATextIsWrittenAsABlank()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        StartLoaded(doc);
        auto link = std::make_unique<Link>("two\r\nlines", "u\rv", 0, "", "", 0, "", "");
        link->AddNote("a\nb");
        doc.db().links.push_back(std::move(link));
        doc.dbPath = work.Path("db.zdd");
        QVERIFY(SaveDatabase(doc).ok());
        const Lines lines = TestSupport::Lines(work.QPath("db.zdd"));
        // Header, link count, nine lines of the link, one note, and three zero counts: 1 + 1 + 9 +
        // 1 + 3 = 15. The note is therefore at index 11.
        QCOMPARE(lines.size(), size_t(15));
        QCOMPARE(lines[2], std::string("two  lines"));
        QCOMPARE(lines[3], std::string("u v"));
        QCOMPARE(lines[11], std::string("a b"));
    }

    void numbersOfEveryWidthAndBrokenCategoryTextsAreWritten()
    {
        // The widest numbers and texts of every section that are not read from a file.
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        StartLoaded(doc);
        // INT_MIN takes 11 characters with its sign, the longest text an int can have.
        doc.db().links.push_back(std::make_unique<Link>("", "", INT_MIN, "", "", INT_MAX, "", ""));
        doc.db().categories.push_back(std::make_unique<Category>("c\nd", "e\rf", INT_MIN, -1));
        doc.db().views.push_back(std::make_unique<View>("v\r\nw"));
        // The rule names its view by text, so the break in the name has to be replaced in the same
        // way in both places, or the rule would no longer match its view after a load.
        doc.db().rules.push_back(std::make_unique<Rule>("v\r\nw", "A Favorite", "x\ny"));
        doc.dbPath = work.Path("db.zdd");
        QVERIFY(SaveDatabase(doc).ok());
        // The category count is 1 although two are in memory, because the default one is left out.
        // The 0 before it is the number of the link's notes.
        const Lines expected{kHeader,       "1",  "",  "",     "-2147483648", "",     "",
                             "2147483647",  "",   "",  "0",    "1",           "c d",  "e f",
                             "-2147483648", "-1", "1", "v  w", "1",           "v  w", "A Favorite",
                             "x y"};
        QCOMPARE(TestSupport::Lines(work.QPath("db.zdd")), expected);
    }

    // A new database exists in memory only until its first save. It holds a default category, two
    // views and a rule, and still all four counts in its file are 0, since these are not written.
    void emptySectionsWriteZeroCounts()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        doc.StartNew(work.Path("new.zdd"));
        QCOMPARE(doc.dbPath, work.Path("new.zdd"));
        QCOMPARE(CategoryRows(doc), QStringList{"default|The Default Category|1|0"});
        QCOMPARE(ViewAndRuleRows(doc),
                 (QStringList{"All Links", "My Favorites", "My Favorites|A Favorite|"}));
        QCOMPARE(doc.settings.startTabIndex, 1);
        QVERIFY(!doc.modified);
        QVERIFY(!QFile::exists(work.QPath("new.zdd")));
        // The document is not marked modified here and the save writes the file all the same. The
        // mark is a matter for the caller and does not hold a save back.
        QVERIFY(SaveDatabase(doc).ok());
        QCOMPARE(TestSupport::Lines(work.QPath("new.zdd")), (Lines{kHeader, "0", "0", "0", "0"}));

        // The link goes in without SetModified and has to be in the next save too. Its eight
        // values and a note count of 0 stand between the link count and the three zero counts.
        doc.db().links.push_back(std::make_unique<Link>("d", "u", 0, "", "", 0, "x", ""));
        QVERIFY(SaveDatabase(doc).ok());
        QCOMPARE(TestSupport::Lines(work.QPath("new.zdd")),
                 (Lines{kHeader, "1", "d", "u", "0", "", "", "0", "x", "", "0", "0", "0", "0"}));
    }

    void emptyFavoriteIsZeroAndLinesAfterTheLastRuleAreIgnored()
    {
        TestSupport::WorkFolder work;
        // The eighth line, the favorite mark, is empty and reads as 0, while an empty line for the
        // visits is an error in damagedFileFailsNamingItsLine. The rule ends with an empty value,
        // and the two lines after it lie beyond the last count.
        Loaded loaded = LoadBytes(
            work,
            TestSupport::CrLf({kHeader,      "1", "d",        "u",           "5", "",  "",  "",
                               "",           "",  "0",        "0",           "1", "V", "1", "V",
                               "A Favorite", "",  "trailing", "not a number"}));
        QCOMPARE(loaded.result.outcome, LoadOutcome::Loaded);
        QCOMPARE(loaded.doc->db().links.size(), size_t(1));
        QCOMPARE(loaded.doc->db().links[0]->favorite, 0);
        QCOMPARE(loaded.doc->db().links[0]->visits, 5);
        QCOMPARE(ViewAndRuleRows(*loaded.doc),
                 (QStringList{"All Links", "My Favorites", "V", "My Favorites|A Favorite|",
                              "V|A Favorite|"}));
    }

    // Each message names the file, the line counted from 1, what was expected there and what was
    // found. When the file ends too soon, the line named is the one after its last.
    void damagedFileFailsNamingItsLine_data()
    {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<QString>("message");
        auto row = [](const char* name, const Lines& lines, const char* message) {
            QTest::newRow(name) << TestSupport::CrLf(lines) << QString::fromUtf8(message);
        };
        // A file without a line is reported as damaged and is not passed on to the conversion,
        // unlike one whose first line merely differs from the header.
        row("empty file", {},
            "db.zdd, line 1: expected the database header, found the end of the file");
        row("empty visits line", {kHeader, "1", "d", "u", "", "", "", "0", "", "", "0"},
            "db.zdd, line 5: expected a link's number of visits, found \"\"");
        row("word in a count", {kHeader, "many"},
            "db.zdd, line 2: expected the number of links, found \"many\"");
        row("favorite not a number", {kHeader, "1", "d", "u", "0", "", "", "yes"},
            "db.zdd, line 8: expected a link's favorite mark, found \"yes\"");
        row("file ends inside the notes",
            {kHeader, "1", "d", "u", "0", "", "", "0", "", "", "2", "n"},
            "db.zdd, line 13: expected a note line, found the end of the file");
        // "2x" begins with a digit but is no number: the whole line has to be one.
        row("category order not a number", {kHeader, "0", "1", "c", "", "2x", "1"},
            "db.zdd, line 6: expected a category's order, found \"2x\"");
        row("one rule too few", {kHeader, "0", "0", "1", "V", "2", "V", "A Favorite", ""},
            "db.zdd, line 10: expected a rule's view name, found the end of the file");
        row("rule count missing", {kHeader, "0", "0", "0"},
            "db.zdd, line 5: expected the number of rules, found the end of the file");
    }
    void damagedFileFailsNamingItsLine()
    {
        QFETCH(std::string, bytes);
        QFETCH(QString, message);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("db.zdd"), bytes);
        // The open database must come through a failed load untouched.
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = work.Path("db.zdd");
        doc.SetModified(true);
        // Kept to compare the address later. The same link stands in links and in deletedLinks,
        // which do not own it twice.
        Link* deleted = doc.db().links[0].get();
        doc.db().deletedLinks.push_back(deleted);
        const LoadResult result = LoadDatabase(doc, doc.ReadOptionsFor(true));
        QCOMPARE(result.outcome, LoadOutcome::Failed);
        QCOMPARE(result.status.message(), message);
        QCOMPARE(doc.db().links.size(), size_t(1));
        // Compares the object and not its text. Had the failed load replaced the links, even by
        // equal ones, the pointer in deletedLinks would be left dangling.
        QCOMPARE(doc.db().links[0].get(), deleted);
        QCOMPARE(doc.db().deletedLinks.size(), size_t(1));
        QCOMPARE(CategoryRows(doc),
                 (QStringList{"default|The Default Category|1|0", "tools||2|1"}));
        QCOMPARE(doc.db().views.size(), size_t(3));
        QCOMPARE(doc.db().rules.size(), size_t(2));
        QVERIFY(doc.modified);
        QCOMPARE(TestSupport::ReadAll(work.QPath("db.zdd")), bytes);
        // The header is right or the file is empty in all rows, so no conversion starts and no
        // backup of one is made.
        QVERIFY(!QFile::exists(work.QPath("zendrel4X_Backup.zdd")));
    }

    void missingFileIsNotFoundAndChangesNothing()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = work.Path("none.zdd");
        QCOMPARE(LoadDatabase(doc, doc.ReadOptionsFor(true)).outcome, LoadOutcome::NotFound);
        QCOMPARE(doc.db().links.size(), size_t(1));
        // A folder at the path gives the same answer as no file at all: NotFound and not Failed.
        QDir().mkdir(work.QPath("folder.zdd"));
        doc.dbPath = work.Path("folder.zdd");
        QCOMPARE(LoadDatabase(doc, doc.ReadOptionsFor(true)).outcome, LoadOutcome::NotFound);
    }

    // Open as both programs run it: read first, and only a file that read replaces the records.
    void openReplacesTheRecordsOnlyAfterACompleteRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("outcome");
        // No fixture has this name, so the test takes the path from the work folder, where nothing
        // lies either.
        QTest::newRow("missing") << "none.zdd" << int(LoadOutcome::NotFound);
        QTest::newRow("damaged") << "damaged.zdd" << int(LoadOutcome::Failed);
        QTest::newRow("read") << "example.zdd" << int(LoadOutcome::Loaded);
    }
    void openReplacesTheRecordsOnlyAfterACompleteRead()
    {
        QFETCH(QString, file);
        QFETCH(int, outcome);
        // Counts the links the document holds when it is told a read file is taking over.
        struct Watched : TestSupport::TestDocument
        {
            Watched()
            {
                // The lambda reads the records while the signal is being sent, so the number it
                // stores tells whether the old ones were still there at that moment.
                QObject::connect(this, &Document::aboutToOpen,
                                 [this] { linksWhenTold.push_back(db().links.size()); });
            }
            std::vector<size_t> linksWhenTold;
        };
        TestSupport::WorkFolder work;
        const QString fixture = TestSupport::Fixture(file);
        const QString path = QFile::exists(fixture) ? fixture : work.QPath(file);
        Watched doc;
        FillExample(doc);
        // The example fixture holds the same link that FillExample makes, so that one could not
        // tell old records from new. This second link is in no way part of the fixture and marks
        // the old records.
        doc.db().links.push_back(
            std::make_unique<Link>("Mine", "http://mine/", 0, "", "", 0, "", ""));
        doc.dbPath = work.Path("mine.zdd");
        doc.SetModified(true);

        // The path is handed over apart from dbPath, which still names mine.zdd. It takes the new
        // value only when the file has been read.
        const LoadResult result = OpenDatabase(doc, Paths::FromQt(path), doc.ReadOptionsFor(true));
        QCOMPARE(int(result.outcome), outcome);
        // A file that is not found comes with an ok status, so a caller who looks at the status
        // alone would take it for a success. The outcome has to be checked.
        QCOMPARE(result.status.ok(), result.outcome != LoadOutcome::Failed);
        if (result.outcome != LoadOutcome::Loaded) {
            QCOMPARE(doc.db().links.size(), size_t(2));
            QCOMPARE(doc.db().links[1]->url, std::string("http://mine/"));
            QCOMPARE(doc.dbPath, work.Path("mine.zdd"));
            QVERIFY(doc.modified);
            QVERIFY(doc.linksWhenTold.empty());
            return;
        }
        // Told exactly once, with both old links still in place. The two failing outcomes above do
        // not send the signal.
        QCOMPARE(doc.linksWhenTold, std::vector<size_t>{2});
        QCOMPARE(doc.dbPath, Paths::FromQt(path));
        QVERIFY(!doc.modified);
        QVERIFY(!doc.db().links.empty());
        for (const auto& link : doc.db().links)
            QVERIFY(link->url != "http://mine/");
    }

    void headerThatDiffersGoesToTheConversion_data()
    {
        QTest::addColumn<std::string>("header");
        QTest::newRow("letter case") << std::string("Zendrel Database 5.0.0");
        QTest::newRow("trailing blank") << std::string("ZENDREL DATABASE 5.0.0 ");
        QTest::newRow("leading blank") << std::string(" ZENDREL DATABASE 5.0.0");
    }
    // The rest of the file is in the current layout, so the header alone decides which reader gets
    // it.
    void headerThatDiffersGoesToTheConversion()
    {
        QFETCH(std::string, header);
        TestSupport::WorkFolder work;
        Lines lines = ExampleLines();
        lines[0] = header;
        const std::string bytes = TestSupport::CrLf(lines);
        Loaded loaded = LoadBytes(work, bytes);
        // The old reader takes line 1 as the number of links.
        QCOMPARE(loaded.result.outcome, LoadOutcome::Failed);
        QCOMPARE(loaded.result.status.message(),
                 QStringLiteral("db.zdd, line 1: expected the number of links, found \"%1\"")
                     .arg(QString::fromStdString(header)));
        // The backup is there although the conversion failed on the first line.
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), bytes);
        QVERIFY(loaded.doc->db().links.empty());
    }

    // In the old layout a link takes eight lines and has no note count. The marker CAT4 after the
    // number of categories means four lines for each category; without it a category has two. The
    // views and rules that follow may be left out altogether.
    void oldLayoutIsConverted_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("viewsAndRules");
        const QStringList builtIn{"All Links", "My Favorites", "My Favorites|A Favorite|"};
        // Only the two categories matter to these rows, so the other six lines are fixed.
        auto link = [](const char* cat1, const char* cat2) {
            return Lines{"d", "u", "1", cat1, cat2, "0", "x", "y"};
        };
        // Strings the parts together into the lines of one file. Taking an initializer_list lets
        // plain braces such as {"2"} stand beside the result of link.
        auto join = [](std::initializer_list<Lines> parts) {
            Lines all;
            for (const Lines& part : parts)
                all.insert(all.end(), part.begin(), part.end());
            return all;
        };
        QTest::newRow("CAT4 marker: four-line categories")
            << join({{"2"},
                     link("news", ""),
                     link("misc", ""),
                     {"2", "CAT4", "news", "", "3", "0", "misc", "", "5", "1"}})
            << QStringList{"default|The Default Category|1|0", "news||3|0", "misc||5|1"} << builtIn;
        // The file gives neither order nor export flag here. The orders count on from the default
        // category's 1, so news gets 2 and misc 3, and both get flag 1.
        QTest::newRow("no marker: two-line categories in file order")
            << join({{"2"}, link("news", ""), link("misc", ""), {"2", "news", "", "misc", ""}})
            << QStringList{"default|The Default Category|1|0", "news||2|1", "misc||3|1"} << builtIn;
        // The first link needs sport, the second finds news in the file and sport already made,
        // the third needs golf. Made categories come in the order of the links, with their code as
        // description, order 9999 and flag 1.
        QTest::newRow("missing category made once after the file's")
            << join({{"3"},
                     link("sport", ""),
                     link("news", "sport"),
                     link("news", "golf"),
                     {"1", "news", "N"}})
            << QStringList{"default|The Default Category|1|0", "news|N|2|1", "sport|sport|9999|1",
                           "golf|golf|9999|1"}
            << builtIn;
        // The second category of a link is looked at only when the first is not empty, so "orphan"
        // is not made into a category.
        QTest::newRow("empty first category: no category for the second")
            << join({{"1"}, link("", "orphan"), {"0"}})
            << QStringList{"default|The Default Category|1|0"} << builtIn;
        // The empty line ends the reading, so the view V and its rule behind it are ignored
        // without an error.
        QTest::newRow("empty line after the categories: no views")
            << join({{"0"}, {"1", "c", "C", "", "1", "V", "1", "V", "A Favorite", ""}})
            << QStringList{"default|The Default Category|1|0", "c|C|2|1"} << builtIn;
        // The link's category "default" matches the built-in one and does not add a second. The
        // marker is accepted after a count of 0 as well.
        QTest::newRow("view and rule section, lines after it ignored")
            << join({{"1"},
                     link("default", ""),
                     {"0", "CAT4", "2", "V", "W", "1", "W", "URL Contains", "x", "junk"}})
            << QStringList{"default|The Default Category|1|0"}
            << QStringList{"All Links",       "My Favorites", "V", "W", "My Favorites|A Favorite|",
                           "W|URL Contains|x"};
    }
    void oldLayoutIsConverted()
    {
        QFETCH(Lines, lines);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, viewsAndRules);
        TestSupport::WorkFolder work;
        Loaded loaded = LoadBytes(work, TestSupport::CrLf(lines));
        // Checked before the outcome on purpose: if the load fails, the test output then shows its
        // message and not just a different outcome.
        QCOMPARE(loaded.result.status.message(), QString());
        QCOMPARE(loaded.result.outcome, LoadOutcome::Loaded);
        QVERIFY(loaded.result.converted);
        QCOMPARE(CategoryRows(*loaded.doc), categories);
        QCOMPARE(ViewAndRuleRows(*loaded.doc), viewsAndRules);
    }

    void conversionBacksUpAndLeavesTheDatabaseModified()
    {
        TestSupport::WorkFolder work;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        // The database goes into a subfolder to show that the backup lands in the work folder and
        // not beside the database.
        QDir().mkdir(work.QPath("data"));
        Loaded loaded = LoadBytes(work, old, QStringLiteral("data/old.zdd"));
        Document& doc = *loaded.doc;
        QCOMPARE(loaded.result.outcome, LoadOutcome::Loaded);
        QVERIFY(loaded.result.converted);
        // The converted records exist in memory only. The mark stands for that, because the load
        // leaves the old file as it was.
        QVERIFY(doc.modified);
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
        QCOMPARE(TestSupport::ReadAll(work.QPath("data/old.zdd")), old);
        QCOMPARE(doc.db().links.size(), size_t(2));
        const Link& first = *doc.db().links[0];
        QCOMPARE(first.description, std::string("News site"));
        QCOMPARE(first.visits, 7);
        QCOMPARE(first.favorite, 1);
        QCOMPARE(first.dateModified, std::string());
        QVERIFY(first.notes.empty());
        // The Windows-1252 byte \xe9 comes through the conversion unchanged and is not turned into
        // UTF-8.
        QCOMPARE(doc.db().links[1]->description, std::string("Caf\xe9 notes"));
        QCOMPARE(doc.db().links[1]->favorite, 0);
        // The fixture holds news and misc with their own orders. The category sport is made for a
        // link, which its order 9999 shows.
        QCOMPARE(CategoryRows(doc), (QStringList{"default|The Default Category|1|0", "news||3|0",
                                                 "misc||5|1", "sport|sport|9999|1"}));

        // Save writes the current layout to the same path.
        QVERIFY(SaveDatabase(doc).ok());
        const Lines saved = TestSupport::Lines(work.QPath("data/old.zdd"));
        QCOMPARE(saved[0], std::string(kHeader));
        QCOMPARE(saved[2], std::string("News site"));

        // A second conversion replaces the backup.
        const std::string other = TestSupport::CrLf({"0", "0"});
        Loaded again = LoadBytes(work, other, QStringLiteral("other.zdd"));
        QVERIFY(again.result.converted);
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), other);
    }

    void oldFileEndingEarlyFailsAfterTheBackup_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("message");
        QTest::newRow("link cut short")
            << Lines{"1", "d", "u", "1", "", "", "0", "x"}
            << "db.zdd, line 9: expected a line of a link, found the end of the file";
        QTest::newRow("CAT4 order not a number")
            << Lines{"0", "1", "CAT4", "c", "", "high", "0"}
            << "db.zdd, line 6: expected a category's order, found \"high\"";
        QTest::newRow("rule missing")
            << Lines{"0", "0", "1", "V", "1", "V"}
            << "db.zdd, line 7: expected a rule code, found the end of the file";
    }
    void oldFileEndingEarlyFailsAfterTheBackup()
    {
        QFETCH(Lines, lines);
        QFETCH(QString, message);
        TestSupport::WorkFolder work;
        Loaded loaded = LoadBytes(work, TestSupport::CrLf(lines));
        QCOMPARE(loaded.result.outcome, LoadOutcome::Failed);
        QCOMPARE(loaded.result.status.message(), message);
        QVERIFY(!loaded.result.converted);
        QVERIFY(!loaded.doc->modified);
        // Not even the default category is added when the conversion fails, so the records stay as
        // they were before the load.
        QVERIFY(loaded.doc->db().categories.empty());
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")),
                 TestSupport::CrLf(lines));
    }

    // The long name has 250 + 4 = 254 characters, and a Linux file name may have 255 bytes. The
    // file itself can exist, but a longer name beside it cannot.
    void failedSaveKeepsTheOldFileAndModified_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("existing");
        QTest::newRow("folder does not exist") << QStringLiteral("missing/db.zdd") << false;
        QTest::newRow("a folder where the file would be") << QStringLiteral("folder.zdd") << false;
        // Too long a name for the temporary file beside it: the write fails, even for root.
        QTest::newRow("existing file, write fails")
            << QString(250, QLatin1Char('a')) + QStringLiteral(".zdd") << true;
    }
    void failedSaveKeepsTheOldFileAndModified()
    {
        QFETCH(QString, name);
        QFETCH(bool, existing);
        TestSupport::WorkFolder work;
        QDir().mkdir(work.QPath("folder.zdd"));
        const std::string old = "old content\r\n";
        if (existing)
            TestSupport::WriteAll(work.QPath(name), old);
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = Paths::FromQt(work.QPath(name));
        doc.SetModified(true);
        const Status status = SaveDatabase(doc);
        QVERIFY(!status.ok());
        QVERIFY(!status.message().isEmpty());
        QVERIFY(doc.modified);
        if (existing)
            QCOMPARE(TestSupport::ReadAll(work.QPath(name)), old);
        // Lists files and not folders, so folder.zdd does not count. One file at most may be left,
        // the old one, and no temporary file.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), existing ? 1 : 0);
    }

    void saveKeepsTheReplacedFileAsBackup()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = work.Path("links.zdd");
        // A first save has nothing to keep.
        QVERIFY(SaveDatabase(doc).ok());
        QVERIFY(!QFile::exists(work.QPath("links.zdd.bak")));

        // Bytes no save of ours would write (lone LF, no end, Windows-1252) must come back as
        // they were.
        const std::string before = "ZENDREL DATABASE 5.0.0\n0\r0\r\n0\n0\xe9";
        TestSupport::WriteAll(work.QPath("links.zdd"), before);
        QVERIFY(SaveDatabase(doc).ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("links.zdd.bak")), before);
        QCOMPARE(TestSupport::Lines(work.QPath("links.zdd")), ExampleLines());

        // The next save replaces the backup by the file the last save wrote.
        const std::string saved = TestSupport::ReadAll(work.QPath("links.zdd"));
        // Makes the next file differ from the last one. Otherwise the backup and the new database
        // would be equal and could not be told apart.
        doc.db().links.front()->description = "Changed";
        QVERIFY(SaveDatabase(doc).ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("links.zdd.bak")), saved);
        QVERIFY(TestSupport::ReadAll(work.QPath("links.zdd")).find("Changed") != std::string::npos);

        // The backup is a file of its own: another program writing inside the database leaves it.
        QFile database(work.QPath("links.zdd"));
        // ReadWrite does not empty the file, so the four bytes go into the existing one in place.
        // A backup that was a hard link to the same file would change along with it.
        QVERIFY(database.open(QIODevice::ReadWrite));
        QVERIFY(database.write("XXXX", 4) == 4);
        database.close();
        QCOMPARE(TestSupport::ReadAll(work.QPath("links.zdd.bak")), saved);
    }

    // The document names a symbolic link to a file in another folder. The new content has to reach
    // that file, the link has to stay a link, and the backup goes beside the link and not beside
    // its target.
    void saveThroughALinkKeepsTheLinkAndBacksUpItsTarget()
    {
        TestSupport::WorkFolder work;
        QVERIFY(QDir().mkdir(work.QPath("real")));
        const std::string before = TestSupport::CrLf({kHeader, "0", "0", "0", "0"});
        TestSupport::WriteAll(work.QPath("real/links.zdd"), before);
        QVERIFY(QFile::link(work.QPath("real/links.zdd"), work.QPath("links.zdd")));
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = work.Path("links.zdd");
        QVERIFY(SaveDatabase(doc).ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath("links.zdd.bak")), before);
        QVERIFY(QFileInfo(work.QPath("links.zdd")).isSymLink());
        QCOMPARE(TestSupport::Lines(work.QPath("real/links.zdd")), ExampleLines());
        // Nothing is left over beside the backup.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::System),
                 (QStringList{"links.zdd", "links.zdd.bak"}));
    }

    void saveWithoutBackupLeavesTheDatabaseAndSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        // A folder in the backup's place stops the rename over it, also for root.
        QTest::newRow("a folder where the backup would be") << QStringLiteral("links.zdd");
        // Room for the database's name but not for the backup's.
        QTest::newRow("backup name too long") << QString(251, QLatin1Char('b'));
    }
    void saveWithoutBackupLeavesTheDatabaseAndSaysSo()
    {
        QFETCH(QString, name);
        TestSupport::WorkFolder work;
        QDir().mkdir(work.QPath(name + QStringLiteral(".bak")));
        const std::string old = TestSupport::CrLf({kHeader, "0", "0", "0", "0"});
        TestSupport::WriteAll(work.QPath(name), old);
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = Paths::FromQt(work.QPath(name));
        doc.SetModified(true);
        // The backup comes before the replacement: if it cannot be made, the save gives up while
        // the old database is still in place, and the message has to name both facts.
        const Status status = SaveDatabase(doc);
        QVERIFY(!status.ok());
        QVERIFY2(status.message().contains(QStringLiteral("not saved")) &&
                     status.message().contains(QStringLiteral("backup")),
                 qPrintable(status.message()));
        QVERIFY(doc.modified);
        QCOMPARE(TestSupport::ReadAll(work.QPath(name)), old);
        // The folder in the backup's place is not listed under Files, so the database is the one
        // entry and nothing temporary stays behind.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{name});
    }

    // The long name has 239 + 4 = 243 characters and its backup 247, which leaves 8 of the 255
    // bytes a Linux file name may have.
    void saveReplacesWhatIsAtTheBackupsName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a short name") << QStringLiteral("links.zdd");
        // The longest name whose backup leaves room for a temporary name beside it.
        QTest::newRow("the longest name")
            << QString(239, QLatin1Char('l')) + QStringLiteral(".zdd");
    }
    void saveReplacesWhatIsAtTheBackupsName()
    {
        QFETCH(QString, name);
        TestSupport::WorkFolder work;
        QVERIFY(QDir().mkdir(work.QPath("data")));
        const std::string before = TestSupport::CrLf({kHeader, "0", "0", "0", "0"});
        TestSupport::WriteAll(work.QPath("data/" + name), before);
        TestSupport::WriteAll(work.QPath("victim.txt"), "another file\n");
        // The target is relative and is resolved from the data folder, so it leads to victim.txt.
        // A backup written through this link would overwrite that file. The name itself has to be
        // replaced.
        QVERIFY(QFile::link(QStringLiteral("../victim.txt"),
                            work.QPath("data/" + name + QStringLiteral(".bak"))));
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = Paths::FromQt(work.QPath("data/" + name));
        const Status status = SaveDatabase(doc);
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(TestSupport::ReadAll(work.QPath("victim.txt")), std::string("another file\n"));
        const QString backup = work.QPath("data/" + name + QStringLiteral(".bak"));
        QVERIFY(!QFileInfo(backup).isSymLink());
        QCOMPARE(TestSupport::ReadAll(backup), before);
        QCOMPARE(TestSupport::Lines(work.QPath("data/" + name)), ExampleLines());
        QCOMPARE(QDir(work.QPath("data")).entryList(QDir::Files | QDir::System),
                 (QStringList{name, name + QStringLiteral(".bak")}));
    }

    void failedWriteOnAFullDiskKeepsTheFileAndItsBackup()
    {
        TestSupport::WorkFolder work;
        // The disk is mounted inside the work folder. It is declared after work, so it is
        // destroyed before it.
        TestSupport::SmallDisk disk(QStringLiteral("full"), 64);
        if (!disk.Mounted())
            QSKIP("only root mounts a small disk");
        const std::string before = TestSupport::CrLf({kHeader, "0", "0", "0", "0"});
        TestSupport::WriteAll(work.QPath("full/db.zdd"), before);
        TestSupport::WriteAll(work.QPath("full/db.zdd.bak"), "the backup before\r\n");
        // Both files have to be written before this, since there is no room left afterwards.
        disk.Fill(QStringLiteral("filler"));
        TestSupport::TestDocument doc;
        FillExample(doc);
        // A relative path, because the message repeats the path as the document gives it.
        doc.dbPath = "full/db.zdd";
        doc.SetModified(true);
        const Status status = SaveDatabase(doc);
        QCOMPARE(status.message(),
                 QStringLiteral("Cannot write full/db.zdd: No space left on device"));
        QVERIFY(doc.modified);
        QCOMPARE(TestSupport::ReadAll(work.QPath("full/db.zdd")), before);
        // The backup a save makes takes its name only once the new file is written.
        QCOMPARE(TestSupport::ReadAll(work.QPath("full/db.zdd.bak")),
                 std::string("the backup before\r\n"));
        // The half-written new file has to be removed, or it would go on taking up space on a disk
        // that has none.
        QCOMPARE(QDir(work.QPath("full")).entryList(QDir::Files | QDir::System),
                 (QStringList{"db.zdd", "db.zdd.bak", "filler"}));
    }

    void saveKeepsTheOwnerGroupAndMode_data()
    {
        QTest::addColumn<uint>("owner");
        QTest::addColumn<uint>("group");
        QTest::addColumn<uint>("mode");
        // The ids need no accounts on the system: chown takes plain numbers. The leading 0 makes
        // the modes octal.
        QTest::newRow("a user's private file") << 4001u << 4001u << 0600u;
        QTest::newRow("a group's shared file") << 4001u << 4100u << 0660u;
        QTest::newRow("read by all") << 0u << 4100u << 0644u;
    }
    void saveKeepsTheOwnerGroupAndMode()
    {
        QFETCH(uint, owner);
        QFETCH(uint, group);
        QFETCH(uint, mode);
        // Without root the chown below would fail, which says nothing about the save, so the test
        // is skipped.
        if (::geteuid() != 0)
            QSKIP("only root gives a file to another user");
        TestSupport::WorkFolder work;
        const std::string path = work.Path("links.zdd");
        TestSupport::WriteAll(work.QPath("links.zdd"),
                              TestSupport::CrLf({kHeader, "0", "0", "0", "0"}));
        QCOMPARE(::chown(path.c_str(), owner, group), 0);
        QCOMPARE(::chmod(path.c_str(), mode), 0);
        TestSupport::TestDocument doc;
        FillExample(doc);
        doc.dbPath = path;
        QVERIFY(SaveDatabase(doc).ok());
        // The backup has to match as well. A copy of a private file, 0600, that came out readable
        // to others would give away its content.
        for (const std::string& file : {path, path + ".bak"}) {
            struct stat info;
            QCOMPARE(::stat(file.c_str(), &info), 0);
            QCOMPARE(uint(info.st_uid), owner);
            QCOMPARE(uint(info.st_gid), group);
            // st_mode also carries the type of the file. The mask keeps the permission and special
            // bits, so 0100660 for a regular file becomes 0660.
            QCOMPARE(uint(info.st_mode & 07777), mode);
        }
        QCOMPARE(TestSupport::Lines(work.QPath("links.zdd")), ExampleLines());
    }

    void saveByAMemberOfTheGroupKeepsTheGroup()
    {
        if (::geteuid() != 0)
            QSKIP("only root acts as two users");
        TestSupport::WorkFolder work;
        // The saving user is neither root nor the owner of the folder and has to create and rename
        // files in it.
        QCOMPARE(::chmod(work.Path(".").c_str(), 0777), 0);
        const std::string path = work.Path("shared.zdd");
        TestSupport::WriteAll(work.QPath("shared.zdd"),
                              TestSupport::CrLf({kHeader, "0", "0", "0", "0"}));
        // Another user's file, of a group the saving user is a member of but not its own.
        QCOMPARE(::chown(path.c_str(), 4001, 4100), 0);
        QCOMPARE(::chmod(path.c_str(), 0660), 0);
        // Giving up root cannot be undone, so it happens in a child process. The parent stays root
        // and checks the file afterwards.
        const pid_t child = ::fork();
        if (child == 0) {
            // The order matters: setgroups and setgid need the rights that setuid gives away. The
            // user's own group is 4002 and 4100 is an extra one, so a file it creates would
            // normally not belong to 4100.
            const gid_t groups[] = {4100};
            if (::setgroups(1, groups) != 0 || ::setgid(4002) != 0 || ::setuid(4002) != 0)
                ::_exit(2);
            // The child ends through _exit with 0 for a good save, 1 for a failed one and 2 when
            // the change of user failed. That skips destructors and exit handlers, so it does not
            // destroy its copy of work under the parent or run on into the other tests.
            TestSupport::TestDocument doc;
            FillExample(doc);
            doc.dbPath = path;
            ::_exit(SaveDatabase(doc).ok() ? 0 : 1);
        }
        // Reached by the parent alone. A failed fork returns -1 and is caught here before waitpid
        // is called with it.
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        struct stat info;
        QCOMPARE(::stat(path.c_str(), &info), 0);
        // The saving user may not give the file away, but keeps its group and mode.
        QCOMPARE(uint(info.st_uid), 4002u);
        QCOMPARE(uint(info.st_gid), 4100u);
        QCOMPARE(uint(info.st_mode & 07777), 0660u);
        QCOMPARE(TestSupport::Lines(work.QPath("shared.zdd")), ExampleLines());
    }

    // Reading /dev/zero has no end, and opening a pipe that nobody writes to can block. A reader
    // that did not check the kind of file first could hang the test instead of failing it.
    void onlyARegularFileOfAtMostFourGigabytesIsRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("a device") << QStringLiteral("/dev/zero")
                                  << QStringLiteral("Cannot read /dev/zero: not a regular file");
        QTest::newRow("a named pipe") << QStringLiteral("pipe.zdd")
                                      << QStringLiteral("Cannot read pipe.zdd: not a regular file");
        QTest::newRow("a byte more than 4 GB")
            << QStringLiteral("large.zdd")
            << QStringLiteral("Cannot read large.zdd: the file is larger than 4 GB");
    }
    void onlyARegularFileOfAtMostFourGigabytesIsRead()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestSupport::WorkFolder work;
        QCOMPARE(::mkfifo("pipe.zdd", 0600), 0);
        {
            // Sparse: no byte of it is written.
            QFile large(QStringLiteral("large.zdd"));
            QVERIFY(large.open(QIODevice::WriteOnly));
            // The file begins with the right header, so its size is the one reason to refuse it.
            QVERIFY(large.write(kHeader) > 0);
            // One byte over the limit: 4 * 2^30 + 1 = 4294967297. The shift is done in qint64
            // because it would overflow an int.
            QVERIFY(large.resize((qint64(4) << 30) + 1));
        }
        TestSupport::TestDocument doc;
        const LoadResult result = OpenDatabase(doc, Paths::FromQt(name), doc.ReadOptionsFor(false));
        QCOMPARE(result.outcome, LoadOutcome::Failed);
        QCOMPARE(result.status.message(), message);
        // A refused file does not become the document's path, so a later save could not go to it.
        QVERIFY(doc.dbPath.empty());
    }

    // Walks one document through a load, a foreign write, its own save and the removal of the
    // file, asking after each step. DatabaseFileChanged has to compare with what this document
    // last read or wrote.
    void changedFileIsToldFromTheOneReadOrSaved()
    {
        TestSupport::WorkFolder work;
        const std::string path = work.Path("links.zdd");
        TestSupport::WriteAll(work.QPath("links.zdd"), TestSupport::CrLf(ExampleLines()));
        TestSupport::TestDocument doc;
        doc.dbPath = path;
        QCOMPARE(LoadDatabase(doc, doc.ReadOptionsFor(true)).outcome, LoadOutcome::Loaded);
        QVERIFY(!DatabaseFileChanged(doc));

        // Another program writes the same links with other line ends: other bytes.
        std::string lf = TestSupport::CrLf(ExampleLines());
        // std::remove moves the kept characters forward and returns the new end. The erase then
        // cuts off what is left behind it.
        lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
        TestSupport::WriteAll(work.QPath("links.zdd"), lf);
        QVERIFY(DatabaseFileChanged(doc));

        // Our own save is what the file then holds.
        QVERIFY(SaveDatabase(doc).ok());
        QVERIFY(!DatabaseFileChanged(doc));
        QFile::remove(work.QPath("links.zdd"));
        // A file that is gone does not count as changed. There is no foreign content that a save
        // could overwrite.
        QVERIFY(!DatabaseFileChanged(doc));

        // A new database has no file: one that appears at its path is not ours.
        TestSupport::TestDocument fresh;
        fresh.StartNew(work.Path("new.zdd"));
        QVERIFY(!DatabaseFileChanged(fresh));
        TestSupport::WriteAll(work.QPath("new.zdd"), lf);
        QVERIFY(DatabaseFileChanged(fresh));
    }

    // 1000 bytes are one block of 512 and a rest of 488. With exactly 512 no rest follows, and
    // with 0 there is nothing to copy, yet the target must still end up empty.
    void copyFileBytesCopiesEveryByte_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("two blocks, the last short") << 1000;
        QTest::newRow("exactly one block") << 512;
    }
    void copyFileBytesCopiesEveryByte()
    {
        QFETCH(int, size);
        TestSupport::WorkFolder work;
        std::string bytes;
        // Steps through different byte values, zero and those above 127 included: i = 36 gives 252
        // and i = 37 gives 259 % 256 = 3.
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(i * 7 % 256);
        TestSupport::WriteAll(work.QPath("from"), bytes);
        // Longer than any of the sources, so a target that was overwritten but not cut to length
        // would show leftover x characters.
        TestSupport::WriteAll(work.QPath("to"), std::string(3000, 'x'));
        QCOMPARE(CopyFileBytes(work.Path("from"), work.Path("to")), 0);
        QCOMPARE(TestSupport::ReadAll(work.QPath("to")), bytes);
    }

    // The copy has to take the place of the link. Writing through it would change victim.txt and
    // leave the link standing.
    void copyFileBytesReplacesALinkAtTheTarget()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("from"), "the copy");
        TestSupport::WriteAll(work.QPath("victim.txt"), "another file");
        QVERIFY(QFile::link(QStringLiteral("victim.txt"), work.QPath("to")));
        QCOMPARE(CopyFileBytes(work.Path("from"), work.Path("to")), 0);
        QCOMPARE(TestSupport::ReadAll(work.QPath("victim.txt")), std::string("another file"));
        QVERIFY(!QFileInfo(work.QPath("to")).isSymLink());
        QCOMPARE(TestSupport::ReadAll(work.QPath("to")), std::string("the copy"));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::System),
                 (QStringList{"from", "to", "victim.txt"}));
    }

    void copyFileBytesAnswersOneWhenItCannotCopy()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("from"), "data");
        // The source is missing, and the check after it makes sure that no empty target is created
        // on the way.
        QCOMPARE(CopyFileBytes(work.Path("none"), work.Path("to")), 1);
        QVERIFY(!QFile::exists(work.QPath("to")));
        QCOMPARE(CopyFileBytes(work.Path("from"), work.Path("missing/to")), 1);
        // Copying a file onto itself would empty it first.
        QCOMPARE(CopyFileBytes(work.Path("from"), work.Path("./from")), 1);
        QCOMPARE(TestSupport::ReadAll(work.QPath("from")), std::string("data"));
    }
};

// Makes a main function with a QCoreApplication, as no test here needs a window. The moc output is
// included after it because the class with Q_OBJECT is defined in this source file and has to be
// known by then.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
