#include "Generator.h"
#include "core/storage/DatabaseFile.h"
#include "core/sync/Merge.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

// A base of 100,000 links and two copies edited apart from it, as two machines would: each
// changes a description of one link in a hundred, counts visits, deletes 200 links and adds 500;
// one link in a thousand has its description changed on both sides (a conflict).
struct MergeFiles
{
    QTemporaryDir dir;
    std::string base;
    std::string mine;
    std::string theirs;

    MergeFiles()
    {
        base = dir.filePath(QStringLiteral("base.zdd")).toStdString();
        mine = dir.filePath(QStringLiteral("mine.zdd")).toStdString();
        theirs = dir.filePath(QStringLiteral("theirs.zdd")).toStdString();
        // Made by a child process, so that the memory the generator frees is not there for the
        // loads and the merge measured here to reuse.
        const pid_t child = fork();
        if (child < 0)
            std::abort();
        if (child == 0) {
            Generate();
            _exit(0);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
    }

    void Generate() const
    {
        Document doc;
        Generator::FillDocument(doc);
        Save(doc, base);
        Edit(doc, 0, "mine");
        Save(doc, mine);
        Document other;
        Generator::FillDocument(other);
        Edit(other, 50, "theirs");
        Save(other, theirs);
    }

    static void Edit(Document& doc, size_t offset, const std::string& side)
    {
        auto& links = doc.db().links;
        for (size_t i = offset; i < links.size(); i += 100)
            links[i]->description = links[i]->description + " edited by " + side;
        for (size_t i = 0; i < links.size(); i += 1000)
            links[i]->description = "both changed this, " + side;
        for (size_t i = offset + 7; i < links.size(); i += 50)
            ++links[i]->visits;
        for (size_t i = offset + 3; i < links.size() && i < offset + 3 + 200 * 97; i += 97)
            links[i]->active = false;
        for (int i = 0; i < 500; ++i)
            links.push_back(std::make_unique<Link>(
                "new on " + side, "https://" + side + ".example/" + std::to_string(i), 0, "cat1",
                "", 0, "12/21/2026", ""));
    }

    static void Save(Document& doc, const std::string& path)
    {
        doc.dbPath = path;
        if (!SaveDatabase(doc))
            std::abort();
    }
};

const MergeFiles& Files()
{
    static const MergeFiles files;
    return files;
}

void Load(const std::string& path, LinkDatabase& db)
{
    if (ReadDatabaseFile(path, db, DatabaseReadOptions{}).outcome != LoadOutcome::Loaded)
        std::abort();
}

// The process's resident memory now, or at its peak since ResetPeak, in bytes.
long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0)
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// Gives freed memory back, so that what is measured next is not hidden by reused pages, and
// starts the peak anew (Linux: "5" to clear_refs). False where the peak cannot be reset.
bool ResetPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return clear.good();
}

} // namespace

// The memory of the merge, its result and every table it uses at its peak, against that of one
// loaded database: as counters in MB, and their ratio. It runs before the timed merges, whose
// freed results it would otherwise reuse; run it alone (--benchmark_filter=BM_MergeMemory) for
// figures that no other benchmark's freed memory hides.
static void BM_MergeMemory(benchmark::State& state)
{
    const MergeFiles& files = Files();
    double loadedMb = 0;
    double mergeMb = 0;
    for (auto _ : state) {
        if (!ResetPeak()) {
            state.SkipWithError("the peak memory cannot be reset here");
            break;
        }
        const long before = StatusKilobytes("VmRSS:");
        LinkDatabase mine;
        Load(files.mine, mine);
        loadedMb = static_cast<double>(StatusKilobytes("VmHWM:") - before) / 1024.0;
        LinkDatabase base;
        LinkDatabase theirs;
        Load(files.base, base);
        Load(files.theirs, theirs);

        ResetPeak();
        const long start = StatusKilobytes("VmRSS:");
        const MergeResult result = Merge(&base, mine, theirs);
        mergeMb = static_cast<double>(StatusKilobytes("VmHWM:") - start) / 1024.0;
        benchmark::DoNotOptimize(result.merged.links.size());
    }
    state.counters["loaded_MB"] = loadedMb;
    state.counters["merge_MB"] = mergeMb;
    state.counters["ratio"] = loadedMb > 0 ? mergeMb / loadedMb : 0;
}
BENCHMARK(BM_MergeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_MergeEditedCopies(benchmark::State& state)
{
    const MergeFiles& files = Files();
    LinkDatabase base;
    LinkDatabase mine;
    LinkDatabase theirs;
    Load(files.base, base);
    Load(files.mine, mine);
    Load(files.theirs, theirs);
    std::optional<MergeResult> result;
    for (auto _ : state) {
        result.emplace(Merge(&base, mine, theirs));
        benchmark::DoNotOptimize(result->merged.links.size());
        state.PauseTiming();
        result.reset();
        state.ResumeTiming();
    }
    result.emplace(Merge(&base, mine, theirs));
    state.counters["links"] = static_cast<double>(result->merged.links.size());
    state.counters["conflicts"] = static_cast<double>(result->conflicts.size());
    state.counters["deleted"] = result->counts.deleted;
    state.counters["added"] = result->counts.added;
}
BENCHMARK(BM_MergeEditedCopies)->Unit(benchmark::kMillisecond);
