#include "Generator.h"

#include <benchmark/benchmark.h>

// The show decision over every link, as a list fill makes it, without the widgets.
static void BM_IsLinkShownViews(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < static_cast<int>(doc.db().links.size()); ++i)
            shown += doc.IsLinkShown(i, "", true, "Popular");
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_IsLinkShownViews)->Unit(benchmark::kMillisecond);
