/*
 * Times what the main window does to show 100,000 generated links: filling and sorting the list,
 * quick searches, adding a row, and refreshing the tabs or the whole view. Each benchmark builds
 * its own Window outside the timed loop, so a sort column or search text set by one does not reach
 * another. Steps that only restore the starting state run with the timing paused. The counters are
 * read once, after the last iteration.
 */
#include "Generator.h"

#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

// A main window over the generated database, rebuilt as after a load.
struct Window
{
    MainWindow form;
    Window()
    {
        form.settings.AddDefaultColumns();
        Generator::FillDocument(form.document);
        form.settings.startTabIndex = 0;
        // Comes last: the columns, the links and the start tab must be in place before the view is
        // built from them.
        form.RebuildMainView();
    }
};

} // namespace

static void BM_FillList(benchmark::State& state)
{
    Window w;
    w.form.currentTab = w.form.db().allLinksName;
    for (auto _ : state) {
        w.form.FillList();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
    }
    state.counters["rows"] = w.form.listModel->rowCount();
}
BENCHMARK(BM_FillList)->Unit(benchmark::kMillisecond);

static void BM_RefreshListSorted(benchmark::State& state)
{
    Window w;
    w.form.settings.sortColumn = "Description";
    w.form.settings.sortDescending = 0;
    for (auto _ : state) {
        w.form.RefreshList();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
    }
}
BENCHMARK(BM_RefreshListSorted)->Unit(benchmark::kMillisecond);

static void RunSearch(benchmark::State& state, const char* text)
{
    Window w;
    for (auto _ : state) {
        w.form.searchBox->setText(QString::fromUtf8(text));
        w.form.RunQuickSearch();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
        // Puts the window back as it was before the search, untimed, so that each iteration starts
        // from an empty box and an enabled tab strip.
        state.PauseTiming();
        w.form.searchBox->clear();
        w.form.tabStrip->setEnabled(true);
        state.ResumeTiming();
    }
    state.counters["rows"] = w.form.listModel->rowCount();
}

static void BM_QuickSearch(benchmark::State& state)
{
    RunSearch(state, Generator::kWord);
}
BENCHMARK(BM_QuickSearch)->Unit(benchmark::kMillisecond);

static void BM_QuickSearchAccented(benchmark::State& state)
{
    // Upper case, while the generated descriptions hold the word in lower case: a match has to
    // fold the case of the accented letter as well. About one link in ten holds it, the same ones
    // that hold kWord.
    RunSearch(state, "CAF\xc3\x89");
}
BENCHMARK(BM_QuickSearchAccented)->Unit(benchmark::kMillisecond);

static void BM_RefreshTabs(benchmark::State& state)
{
    // The constructor has already made the tabs, so this times a refresh with the strip filled;
    // BM_RefreshTabsRebuild starts from an empty one.
    Window w;
    for (auto _ : state) {
        w.form.RefreshTabs();
        benchmark::DoNotOptimize(w.form.tabStrip->Count());
    }
    state.counters["tabs"] = w.form.tabStrip->Count();
}
BENCHMARK(BM_RefreshTabs)->Unit(benchmark::kMicrosecond);

static void BM_AddLinkRowSorted(benchmark::State& state)
{
    Window w;
    // Another column than the one clicked next, so that the click changes the sort column.
    w.form.settings.sortColumn = "URL";
    w.form.LinkListColumnClick(0); // Description, self-sorting on
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Added to the document untimed; only the new row is measured. Nothing is removed again,
        // so the list is one row longer at each iteration.
        w.form.db().links.push_back(std::make_unique<Link>(
            "added " + std::to_string(n++), "https://added.example/", 1, "cat1", "", 0, "", ""));
        // The vector holds pointers, so this reference stays good when later links make it grow.
        Link& link = *w.form.db().links.back();
        state.ResumeTiming();
        w.form.AddLinkRow(link);
    }
    state.counters["rows"] = w.form.listModel->rowCount();
}
BENCHMARK(BM_AddLinkRowSorted)->Unit(benchmark::kMicrosecond);

// Every tab replaced, as when a search is cleared or the mode changes, in a shown window.
static void BM_RefreshTabsRebuild(benchmark::State& state)
{
    Window w;
    w.form.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied outside the timing, so that RefreshTabs has to make each tab again and the
        // removal is not counted.
        w.form.tabStrip->Clear();
        state.ResumeTiming();
        w.form.RefreshTabs();
        benchmark::DoNotOptimize(w.form.tabStrip->Count());
    }
    state.counters["tabs"] = w.form.tabStrip->Count();
}
BENCHMARK(BM_RefreshTabsRebuild)->Unit(benchmark::kMillisecond);

// The whole window after a load of 100,000 links, as a shown window does it.
static void BM_RebuildMainView(benchmark::State& state)
{
    Window w;
    w.form.show();
    for (auto _ : state) {
        // The constructor has built the view once, so each timed call replaces one that is already
        // filled.
        w.form.RebuildMainView();
        benchmark::DoNotOptimize(w.form.listModel->rowCount());
    }
    state.counters["rows"] = w.form.listModel->rowCount();
}
BENCHMARK(BM_RebuildMainView)->Unit(benchmark::kMillisecond);
