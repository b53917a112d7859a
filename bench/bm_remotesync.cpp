#include "Generator.h"
#include "common/ApacheServer.h"
#include "core/remote/RemoteMerge.h"
#include "core/remote/RemoteSync.h"
#include "core/storage/DatabaseFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// One sync of 100,000 links with a new link on this side, against Apache on a loopback port:
// GET, the three-way merge, save, PUT under the lock. "beyond transfer" is the time outside the
// requests and the waits (the second a weak ETag takes to become strong).
static void BM_SyncWithRemote(benchmark::State& state)
{
    if (!ApacheServer::Installed()) {
        state.SkipWithError("apache2 with mod_dav_fs is not installed");
        return;
    }
    ApacheServer server;
    if (!server.Start()) {
        state.SkipWithError(qPrintable(server.Error()));
        return;
    }
    QTemporaryDir home;
    const bool xbel = state.range(0) == 1;
    Document doc;
    Generator::FillDocument(doc);
    doc.dbPath = home.filePath(QStringLiteral("links.zdd")).toStdString();
    (void)SaveDatabase(doc);
    RemoteOptions options;
    options.url =
        QUrl(server.Url(xbel ? QStringLiteral("bookmarks.xbel") : QStringLiteral("links.zdd")));
    options.user = server.user;
    options.password = server.password;
    options.stateFolder = home.filePath(QStringLiteral("state"));
    // The merge zendrel-cli runs: three-way against the base of the last sync.
    const SyncMergeFunction merge = SettlingSyncMerge(MergeSettling{}, options.url.fileName());
    if (!SyncWithRemote(doc, options, merge).status) {
        state.SkipWithError("the first sync failed");
        return;
    }
    int added = 0;
    double beyond = 0;
    double requests = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bool made = false;
        NewLinkFields fields;
        fields.url = "https://bench-" + std::to_string(added++) + ".example/";
        fields.description = "Bench";
        doc.AddLinkRecord(fields, made);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        const SyncReport report = SyncWithRemote(doc, options, merge);
        const qint64 total = clock.elapsed();
        if (!report.status || !report.sent) {
            state.SkipWithError(qPrintable(report.status.message()));
            return;
        }
        beyond += static_cast<double>(total - report.requestMs - report.waitedMs);
        requests += static_cast<double>(report.requestMs);
    }
    state.counters["beyond_transfer_ms"] =
        benchmark::Counter(beyond, benchmark::Counter::kAvgIterations);
    state.counters["requests_ms"] =
        benchmark::Counter(requests, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SyncWithRemote)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
