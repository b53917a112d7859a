/*
 * Times how long Reports takes to build its text in memory from a generated document. Each
 * benchmark fills its own document and sets the export flags before the loop, so an iteration
 * covers the building of the text and nothing else. The text is not written to a file.
 */
#include "Generator.h"
#include "core/export/Reports.h"
#include "core/model/ListScope.h"

#include <benchmark/benchmark.h>

// The report bytes for the generated database with every category exported: 100,000 links
// under 1,000 headings, once over all links and once through the show decision of a search.
static void BM_TableReportAll(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    for (const auto& category : doc.db().categories)
        category->exportFlag = 1;
    for (auto _ : state) {
        auto text = Reports::TableText({doc.db()});
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_TableReportAll)->Unit(benchmark::kMillisecond);

static void BM_BookmarkReportSearch(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    for (const auto& category : doc.db().categories)
        category->exportFlag = 1;
    // The report is given only the address of this scope, so it must stay alive for the whole
    // loop.
    const ListScope scope{Generator::kAccentedWord, false, "All Links"};
    for (auto _ : state) {
        auto text = Reports::BookmarkText({doc.db(), &scope});
        // Without this the compiler could treat the text as unused and drop work that is meant to
        // be timed.
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BookmarkReportSearch)->Unit(benchmark::kMillisecond);

static void BM_BookmarkReportAll(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    for (const auto& category : doc.db().categories)
        category->exportFlag = 1;
    for (auto _ : state) {
        auto text = Reports::BookmarkText({doc.db()});
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_BookmarkReportAll)->Unit(benchmark::kMillisecond);
