/*
 * Times import, load, save, list filling, a sorted refresh and the bookmark report on inputs of
 * growing size. BookmarkPath and DatabasePath make the input file for a size when it is first
 * asked for, and later calls get the same file, so making it stays outside the timed loops.
 * BM_ScaleSave writes to the shared database file of its size, so benchmarks that run after it
 * load what it saved.
 */
#include "Generator.h"

#include "core/export/Reports.h"
#include "core/import/Ripper.h"
#include "core/platform/LineFile.h"
#include "core/storage/DatabaseFile.h"
#include "gui/list/LinkListModel.h"
#include "gui/window/MainWindow.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

// The large cases at 10,000, 100,000 and 1,000,000 links (1,000 folders or categories), to show
// how each grows: `--benchmark_filter=BM_Scale`.
namespace {

// The folder is made on the first call and deleted with its files when the program ends normally;
// an abort leaves it behind.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const std::string& BookmarkPath(int links)
{
    static std::map<int, std::string> paths;
    // The lookup adds an empty string for a new size, which means "not made yet". Entries of a
    // std::map stay in place when others are added, so the returned reference stays valid. The
    // library may call a benchmark function several times to settle its iteration count, and only
    // the first call for a size pays for the file.
    std::string& path = paths[links];
    if (path.empty()) {
        Generator::BookmarkShape shape;
        shape.links = links;
        path = Folder().filePath(QStringLiteral("bookmarks%1.html").arg(links)).toStdString();
        if (!LineFile::WriteBytesAtomic(QString::fromStdString(path),
                                        Generator::BookmarkFile(shape)))
            std::abort();
    }
    return path;
}

const std::string& DatabasePath(int links)
{
    static std::map<int, std::string> paths;
    std::string& path = paths[links];
    if (path.empty()) {
        Generator::DatabaseShape shape;
        shape.links = links;
        Document doc;
        Generator::FillDocument(doc, shape);
        doc.dbPath = Folder().filePath(QStringLiteral("links%1.zdd").arg(links)).toStdString();
        if (!SaveDatabase(doc))
            std::abort();
        // Set only after the save has worked, so a path that is not empty names a finished file.
        path = doc.dbPath;
    }
    return path;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // The argument reaches the benchmark as state.range(0), the number of links.
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

} // namespace

static void BM_ScaleRip(benchmark::State& state)
{
    const std::string& path = BookmarkPath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration needs an empty document: in a filled one the rip would meet the URLs of
        // the iteration before as duplicates. Making and destroying it counts in the time.
        Document doc;
        doc.db().categories.push_back(doc.db().MakeDefaultCategory(0));
        std::vector<std::string> folderStack;
        Ripper rip(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
        if (!rip.ImportHtmlFile(path))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(doc.db().links.size());
    }
}
BENCHMARK(BM_ScaleRip)->Apply(Sizes);

static void BM_ScaleLoad(benchmark::State& state)
{
    const std::string& path = DatabasePath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Document doc;
        doc.dbPath = path;
        if (LoadDatabase(doc, DatabaseReadOptions{}).outcome != LoadOutcome::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.db().links.size());
    }
}
BENCHMARK(BM_ScaleLoad)->Apply(Sizes);

static void BM_ScaleSave(benchmark::State& state)
{
    Document doc;
    doc.dbPath = DatabasePath(static_cast<int>(state.range(0)));
    // An error set before the loop makes the loop run no iterations, so no return is needed.
    if (LoadDatabase(doc, DatabaseReadOptions{}).outcome != LoadOutcome::Loaded)
        state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!SaveDatabase(doc))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ScaleSave)->Apply(Sizes);

namespace {

// A shown main window over a loaded database.
struct LoadedWindow
{
    MainWindow form;
    explicit LoadedWindow(int links)
    {
        form.settings.AddDefaultColumns();
        form.document.dbPath = DatabasePath(links);
        form.settings.startTabIndex = 0;
        form.show();
        // A constructor has no benchmark state to report to, so a failed load ends the program.
        if (LoadDatabase(form.document, form.ReadOptionsFor(true)).outcome != LoadOutcome::Loaded)
            std::abort();
    }
};

} // namespace

static void BM_ScaleFillList(benchmark::State& state)
{
    LoadedWindow w(static_cast<int>(state.range(0)));
    w.form.currentTab = w.form.db().allLinksName;
    for (auto _ : state) {
        w.form.FillList();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
    }
    // Set once after the loop, this is the row count of the last fill, not a sum over the
    // iterations.
    state.counters["rows"] = w.form.listModel->rowCount();
}
BENCHMARK(BM_ScaleFillList)->Apply(Sizes);

static void BM_ScaleRefreshSorted(benchmark::State& state)
{
    LoadedWindow w(static_cast<int>(state.range(0)));
    // The sort is chosen before the loop, so every refresh works with the same column and
    // direction.
    w.form.settings.sortColumn = "Description";
    w.form.settings.sortDescending = 0;
    for (auto _ : state) {
        w.form.RefreshList();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
    }
    state.counters["rows"] = w.form.listModel->rowCount();
}
BENCHMARK(BM_ScaleRefreshSorted)->Apply(Sizes);

static void BM_ScaleBookmarkReport(benchmark::State& state)
{
    Document doc;
    doc.dbPath = DatabasePath(static_cast<int>(state.range(0)));
    if (LoadDatabase(doc, DatabaseReadOptions{}).outcome != LoadOutcome::Loaded)
        state.SkipWithError("load failed");
    for (auto _ : state) {
        auto text = Reports::BookmarkText({doc.db()});
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ScaleBookmarkReport)->Apply(Sizes);
