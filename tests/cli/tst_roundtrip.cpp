/*
 * Saves a small database, exports it as a bookmark report, imports the report into a new database
 * and compares the two. Run drives both commands as a user would, while Load reads the resulting
 * files directly, so the comparison rests on what is on disk and not on printed messages. The
 * steps depend on each other: the export needs the saved source, and the import needs the report.
 */
#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QTest>

#include <map>
#include <sstream>

namespace {

// Prints the command's error text on failure, because the caller compares only the status and
// would not show the reason.
int Run(const QStringList& arguments)
{
    const TestSupport::CliOutcome outcome = TestSupport::RunCli(arguments);
    if (outcome.status != 0)
        qWarning("%s", outcome.err.c_str());
    return outcome.status;
}

// Ends the program if the file cannot be read, so callers never get null or a half-filled
// document.
std::unique_ptr<Document> Load(const QString& path)
{
    auto fresh = std::make_unique<Document>();
    const auto result = ReadDatabaseFile(Paths::FromQt(path), fresh->db(), {});
    if (result.outcome != LoadOutcome::Loaded)
        qFatal("cannot load %s", qPrintable(path));
    return fresh;
}

} // namespace

// A bookmark report is a bookmark file this program reads back: exporting a database and ripping
// the report into a new one must give the same links, texts and categories.
class TestRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bookmarkReportRipsBackToTheSameLinks()
    {
        TestSupport::WorkFolder work;
        {
            Document doc;
            doc.db().categories.push_back(
                std::make_unique<Category>("default", "The Default Category", 1, 0));
            // These names hold &, < and >, which have a meaning in HTML and must come back as
            // plain text.
            doc.db().categories.push_back(std::make_unique<Category>("News & Weather", "", 2, 1));
            doc.db().categories.push_back(std::make_unique<Category>("<tools>", "", 3, 1));
            doc.db().AddBuiltInViews();
            doc.db().links.push_back(std::make_unique<Link>(
                "Tom & \"Jerry\"", "https://a.org/?x=1&y=2", 3, "News & Weather", "", 0, "d", ""));
            doc.db().links.push_back(
                std::make_unique<Link>("a < b > c", "http://b.org/", 0, "<tools>", "", 1, "d", ""));
            // The two bytes are an é in UTF-8, to show that text beyond ASCII survives too.
            doc.db().links.push_back(std::make_unique<Link>("Caf\xc3\xa9", "http://c.org/", 0,
                                                            "<tools>", "", 0, "d", ""));
            doc.db().links.push_back(std::make_unique<Link>(
                "Both", "http://d.org/", 0, "News & Weather", "<tools>", 0, "d", ""));
            doc.dbPath = work.Path("source.zdd");
            QVERIFY(SaveDatabase(doc).ok());
        }
        QCOMPARE(Run({"export", "source.zdd", "bookmarks", "bookmarks.htm"}), 0);
        QCOMPARE(Run({"import", "copy.zdd", "bookmarks.htm"}), 0);

        const auto sourceDoc = Load(work.QPath("source.zdd"));
        const auto copyDoc = Load(work.QPath("copy.zdd"));
        const Document& source = *sourceDoc;
        const Document& copy = *copyDoc;
        // The pointers belong to copyDoc, which has to live as long as the map. Looking links up
        // by address makes the test independent of the order in which they were imported.
        std::map<std::string, const Link*> byUrl;
        for (const auto& link : copy.db().links)
            byUrl[link->url.str()] = link.get();
        // If the numbers differ, the whole report is shown as the message.
        QVERIFY2(byUrl.size() == source.db().links.size(),
                 TestSupport::ReadAll(work.QPath("bookmarks.htm")).c_str());
        for (const auto& link : source.db().links) {
            const auto found = byUrl.find(link->url.str());
            QVERIFY2(found != byUrl.end(), link->url.str().c_str());
            QCOMPARE(found->second->description, link->description);
            // A link filed under two categories is listed under both and comes back once, under
            // the first (the rip skips the repeated URL).
            QCOMPARE(found->second->category1, link->category1);
        }
        std::vector<std::string> sourceCodes;
        std::vector<std::string> copyCodes;
        for (const auto& category : source.db().categories)
            sourceCodes.push_back(category->code);
        for (const auto& category : copy.db().categories)
            copyCodes.push_back(category->code);
        // Sorted because the import may meet the categories in another order; equal lists then
        // mean that none was lost, added or renamed.
        std::sort(sourceCodes.begin(), sourceCodes.end());
        std::sort(copyCodes.begin(), copyCodes.end());
        QCOMPARE(copyCodes, sourceCodes);
    }
};

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
