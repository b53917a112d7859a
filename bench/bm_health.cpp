#include "Generator.h"
#include "common/LoopbackHttpServer.h"
#include "core/health/DuplicateFinder.h"
#include "core/health/LinkChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

// Find Duplicates over 100,000 links, one in fifty a copy of an earlier link written differently
// (host case, default port, fragment).
static void BM_FindDuplicates(benchmark::State& state)
{
    Document doc;
    Generator::FillDocument(doc);
    for (size_t i = 50; i < doc.db().links.size(); i += 50) {
        std::string url(doc.db().links[i - 37]->url);
        const size_t host = url.find("://") + 3;
        url[host] = static_cast<char>(std::toupper(static_cast<unsigned char>(url[host])));
        url.insert(url.find('/', host), ":443");
        doc.db().links[i]->url = url + "#section";
    }
    std::vector<Link*> links;
    for (const auto& link : doc.db().links)
        links.push_back(link.get());
    size_t groups = 0;
    for (auto _ : state) {
        const auto found = DuplicateFinder::FindGroups(links);
        groups = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kMillisecond);

namespace {

// Servers on their own thread, as a real server is another program: the check's thread only
// sends and receives.
class ServerFarm
{
public:
    ServerFarm(int count, int delayMs)
    {
        thread.start();
        for (int i = 0; i < count; ++i) {
            auto* server =
                new LoopbackHttpServer(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 1)));
            server->AddStandardRoutes();
            server->delayMs = delayMs;
            server->moveToThread(&thread);
            bool listening = false;
            QMetaObject::invokeMethod(
                server, [server, &listening] { listening = server->Listen(); },
                Qt::BlockingQueuedConnection);
            if (listening)
                servers.push_back(server);
            else
                QMetaObject::invokeMethod(
                    server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        }
    }
    ~ServerFarm()
    {
        for (LoopbackHttpServer* server : servers)
            QMetaObject::invokeMethod(
                server, [server] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    ServerFarm(const ServerFarm&) = delete;
    ServerFarm& operator=(const ServerFarm&) = delete;

    std::vector<LoopbackHttpServer*> servers;

private:
    QThread thread;
};

} // namespace

// 10,000 links on eight hosts (one in ten missing, one in ten moved), each answer delayed by
// 20 ms: with 16 requests at once (2 per host) the check cannot take less than `floor_s`, the
// requests x 20 ms / 16. `loop_gap_ms` is the longest the event loop was kept from a 10 ms timer
// meanwhile: how long a window would have been frozen.
static void BM_CheckLinks(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    const int delayMs = 20;
    ServerFarm farm(8, delayMs);
    if (farm.servers.size() != 8) {
        state.SkipWithError("cannot listen on 127.0.0.1 to 127.0.0.8");
        return;
    }
    std::vector<std::string> urls;
    for (int i = 0; i < links; ++i) {
        LoopbackHttpServer* server = farm.servers[static_cast<size_t>(i) % farm.servers.size()];
        const char* path = i % 10 == 0 ? "/missing" : (i % 10 == 1 ? "/moved" : "/ok");
        urls.push_back(
            server->Url(QString::fromLatin1(path) + "?n=" + QString::number(i)).toStdString());
    }
    qint64 longestGap = 0;
    int dead = 0;
    for (auto _ : state) {
        LinkChecker checker;
        QEventLoop loop;
        QObject::connect(&checker, &LinkChecker::Finished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTick;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        checker.Start(urls);
        sinceTick.start();
        tick.start();
        loop.exec();
        tick.stop();
        dead = checker.DeadCount();
        if (checker.Done() != links)
            state.SkipWithError("not every link was checked");
    }
    // Read once the servers' thread is idle: every answer has been received.
    size_t requests = 0;
    for (LoopbackHttpServer* server : farm.servers)
        QMetaObject::invokeMethod(
            server, [server, &requests] { requests += server->requests.size(); },
            Qt::BlockingQueuedConnection);
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["dead"] = dead;
    state.counters["loop_gap_ms"] = static_cast<double>(longestGap);
    state.counters["floor_s"] = static_cast<double>(requests) * delayMs / 16 / 1000.0;
}
BENCHMARK(BM_CheckLinks)
    ->Arg(2000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
