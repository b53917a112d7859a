#include "Generator.h"

#include "core/views/ListFilter.h"

#include <benchmark/benchmark.h>

// The show decision over every link, as a list fill makes it, without the widgets.
static void BM_IsLinkShownViews(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    const ListScope scope{"", true, "Popular"};
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < static_cast<int>(doc.db().links.size()); ++i)
            shown += IsLinkShown(doc.db(), i, scope);
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_IsLinkShownViews)->Unit(benchmark::kMillisecond);
