#include "Generator.h"

#include "core/import/BookmarkText.h"
#include "core/import/BrowserProfiles.h"
#include "core/import/Ripper.h"
#include "core/platform/LineFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One bookmark file of 100,000 links in 1,000 folders for every run.
const std::string& BookmarkPath()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        const std::string file = dir.filePath(QStringLiteral("bookmarks.html")).toStdString();
        if (!LineFile::WriteBytesAtomic(QString::fromStdString(file), Generator::BookmarkFile()))
            std::abort();
        return file;
    }();
    return path;
}

// A Firefox profile of the same 100,000 bookmarks in 1,000 folders.
const BrowserProfile& FirefoxProfile()
{
    static QTemporaryDir dir;
    static const BrowserProfile profile = [] {
        BrowserProfile made;
        made.browser = QStringLiteral("firefox");
        made.path = dir.path();
        Generator::FirefoxProfile(made.BookmarksFile());
        return made;
    }();
    return profile;
}

} // namespace

// The rip of the whole file into a new database: read, parse, duplicate and category tests.
static void BM_ImportBookmarkFile(benchmark::State& state)
{
    const std::string& path = BookmarkPath();
    for (auto _ : state) {
        Document doc;
        doc.db().categories.push_back(
            std::make_unique<Category>(doc.db().defaultCategory, "The Default Category", 1, 0));
        std::vector<std::string> folderStack;
        Ripper rip(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
        if (!rip.ImportHtmlFile(path))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(doc.db().links.size());
    }
}
BENCHMARK(BM_ImportBookmarkFile)->Unit(benchmark::kMillisecond);

// The rip of a Firefox profile holding the same bookmarks: copy the database, read it through
// SQLite, rip the tree.
static void BM_ImportFirefoxProfile(benchmark::State& state)
{
    const BrowserProfile& profile = FirefoxProfile();
    for (auto _ : state) {
        Document doc;
        doc.db().categories.push_back(
            std::make_unique<Category>(doc.db().defaultCategory, "The Default Category", 1, 0));
        std::vector<std::string> folderStack;
        Ripper rip(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
        if (!rip.ImportBrowserProfile(profile))
            state.SkipWithError("import failed");
        state.counters["links"] = static_cast<double>(doc.db().links.size());
    }
}
BENCHMARK(BM_ImportFirefoxProfile)->Unit(benchmark::kMillisecond);

// The same file ripped into a database that already holds every one of its links.
static void BM_ImportKnownBookmarkFile(benchmark::State& state)
{
    const std::string& path = BookmarkPath();
    Document doc;
    std::vector<std::string> folderStack;
    Ripper rip(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
    if (!rip.ImportHtmlFile(path)) {
        state.SkipWithError("import failed");
        return;
    }
    for (auto _ : state) {
        const size_t before = doc.db().links.size();
        if (!rip.ImportHtmlFile(path))
            state.SkipWithError("import failed");
        else if (doc.db().links.size() != before)
            state.SkipWithError("known links imported again");
    }
}
BENCHMARK(BM_ImportKnownBookmarkFile)->Unit(benchmark::kMillisecond);

// 100,000 folders of one link each: every folder is a new category, and a new category costs no
// look at the others once the import's index has answered (the goal: a second at most).
static void BM_ImportOneLinkFolders(benchmark::State& state)
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        Generator::BookmarkShape shape;
        shape.folders = shape.links;
        shape.iconShare = 0;
        const std::string file = dir.filePath(QStringLiteral("folders.html")).toStdString();
        if (!LineFile::WriteBytesAtomic(QString::fromStdString(file),
                                        Generator::BookmarkFile(shape)))
            std::abort();
        return file;
    }();
    for (auto _ : state) {
        Document doc;
        doc.db().categories.push_back(doc.db().MakeDefaultCategory(0));
        std::vector<std::string> folderStack;
        Ripper rip(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
        if (!rip.ImportHtmlFile(path))
            state.SkipWithError("import failed");
        state.counters["categories"] = static_cast<double>(doc.db().categories.size());
    }
}
BENCHMARK(BM_ImportOneLinkFolders)->Unit(benchmark::kMillisecond);

// One line through the parser, the anchor of a browser's export with its icon.
static void BM_ParseBookmarkLine(benchmark::State& state)
{
    const std::string line =
        "        <DT><A HREF=\"https://www.site1.example.com/a?id=1&amp;ref=x\" "
        "ADD_DATE=\"1700000000\" ICON=\"data:image/png;base64," +
        std::string(800, 'Q') + "==\">Article &amp; more</A>";
    for (auto _ : state) {
        const auto link = BookmarkText::LinkOfLine(line, "12/21/2026");
        benchmark::DoNotOptimize(link->url.data());
    }
}
BENCHMARK(BM_ParseBookmarkLine);
