/*
 * Times loading and saving a database file of 100,000 links. DatabaseFile generates the file on
 * its first call, before either timed loop, and both benchmarks share it. The saves go back to
 * that same path, with the content that was loaded from it.
 */
#include "Generator.h"
#include "core/storage/DatabaseFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// One 100,000-link database file for every run of both benchmarks.
const std::string& DatabaseFile()
{
    static QTemporaryDir dir;
    static const std::string path = [] {
        Document doc;
        Generator::FillDocument(doc);
        doc.dbPath = dir.filePath(QStringLiteral("bench.zdd")).toStdString();
        if (!SaveDatabase(doc))
            std::abort();
        return doc.dbPath;
    }();
    return path;
}

} // namespace

static void BM_LoadDatabase(benchmark::State& state)
{
    const std::string& path = DatabaseFile();
    for (auto _ : state) {
        // A fresh document for each load; its destruction falls inside the timed loop too.
        Document doc;
        doc.dbPath = path;
        const auto result = LoadDatabase(doc, DatabaseReadOptions{});
        if (result.outcome != LoadOutcome::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(doc.db().links.size());
    }
}
BENCHMARK(BM_LoadDatabase)->Unit(benchmark::kMillisecond);

static void BM_SaveDatabase(benchmark::State& state)
{
    // Loaded once before the loop, so only the saves are timed.
    Document doc;
    doc.dbPath = DatabaseFile();
    if (LoadDatabase(doc, DatabaseReadOptions{}).outcome != LoadOutcome::Loaded)
        state.SkipWithError("load failed");
    for (auto _ : state) {
        if (!SaveDatabase(doc))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveDatabase)->Unit(benchmark::kMillisecond);
