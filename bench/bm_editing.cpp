/*
 * Times deleting, undoing, editing and collecting a large selection in the main window. Each
 * benchmark builds its own BenchWindow before its loop. Where an operation changes the selection
 * or the links, the state is prepared again with the timing paused. A scripted host answers the
 * modal dialogs, so that the run needs nobody at the screen.
 */
#include "Generator.h"

#include "common/ScriptedModalHost.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/window/MainWindow.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

#include <benchmark/benchmark.h>

namespace {

// The main window over the generated database, on "All Links".
struct BenchWindow
{
    BenchWindow()
    {
        Generator::FillDocument(form.document);
        form.settings.AddDefaultColumns();
        CreateDialogs(form);
        form.settings.startTabIndex = 0;
        form.RebuildMainView();
    }

    // Every tenth row: 10,000 rows spread over the whole list.
    void SelectEveryTenthRow()
    {
        QItemSelection chosen;
        const int rows = form.listModel->rowCount();
        // Each select adds a range of one row, so chosen.size() counts rows. A list of 25 rows
        // gives rows 0, 10 and 20; a longer one stops at 10,000.
        for (int row = 0; row < rows && chosen.size() < 10000; row += 10)
            chosen.select(form.listModel->index(row, 0), form.listModel->index(row, 0));
        // Applied in one call, so the views hear of one change and not of thousands. The Rows flag
        // widens the column 0 indexes to whole rows.
        form.linkList->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    }

    void Delete(ScriptedModalHost& host)
    {
        // Queued first, so that the answer is there when DeleteLinks asks.
        host.answers.push_back(ModalHost::Button::Ok);
        form.DeleteLinks();
    }

    MainWindow form;
};

} // namespace

static void BM_DeleteLinks(benchmark::State& state)
{
    BenchWindow w;
    ScopedScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        w.SelectEveryTenthRow();
        state.ResumeTiming();
        w.Delete(*host);
        state.PauseTiming();
        benchmark::DoNotOptimize(w.form.db().deletedLinks.size());
        // Undone outside the timing, so that the next iteration deletes from a full list again.
        w.form.UndoDelete();
        state.ResumeTiming();
    }
}
// Each iteration spends half a second outside the timing selecting the rows, hence few of them.
BENCHMARK(BM_DeleteLinks)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_UndoDelete(benchmark::State& state)
{
    BenchWindow w;
    ScopedScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        w.SelectEveryTenthRow();
        // Each undo needs a deletion before it, made here untimed.
        w.Delete(*host);
        state.ResumeTiming();
        w.form.UndoDelete();
    }
}
BENCHMARK(BM_UndoDelete)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_EditLinks(benchmark::State& state)
{
    BenchWindow w;
    ScopedScriptedHost host;
    for (auto _ : state) {
        state.PauseTiming();
        w.SelectEveryTenthRow();
        // Queued anew for each iteration. The script presses okButton without touching a field, so
        // the timing covers the dialog and its acceptance, not any typing.
        host->dialogScripts.push_back([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
            return dialog.result();
        });
        state.ResumeTiming();
        w.form.EditLinks();
    }
}
BENCHMARK(BM_EditLinks)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_SelectedLinks(benchmark::State& state)
{
    BenchWindow w;
    w.SelectEveryTenthRow();
    // Reading the selection does not change it, so one selection serves every iteration and
    // nothing is paused.
    for (auto _ : state)
        benchmark::DoNotOptimize(w.form.SelectedLinks().size());
    state.counters["rows"] = static_cast<double>(w.form.SelectedLinks().size());
}
BENCHMARK(BM_SelectedLinks)->Unit(benchmark::kMillisecond);
