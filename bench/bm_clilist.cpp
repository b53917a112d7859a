/*
 * Times the command line's list command, run in this process through Cli::Run, once per output
 * format over the same generated database. DatabaseFile writes that database on its first call and
 * hands out the path afterwards. ListIn sends the output into a CountingBuffer, so neither a
 * terminal nor a disk is in the figure, and reports the size as a counter.
 */
#include "Generator.h"
#include "cli/Cli.h"
#include "core/storage/DatabaseFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

// zendrel-cli list of 100,000 links in each format, load included: json and csv are meant to
// stay within 1.5 times the time of tsv.
namespace {

const QString& DatabaseFile()
{
    // Declared before path, so the folder exists when the lambda saves into it and lasts until the
    // program exits.
    static QTemporaryDir dir;
    static const QString path = [] {
        Document doc;
        Generator::FillDocument(doc);
        doc.dbPath = dir.filePath(QStringLiteral("list.zdd")).toStdString();
        if (!SaveDatabase(doc))
            std::abort();
        return QString::fromStdString(doc.dbPath);
    }();
    return path;
}

// Counts the bytes written and keeps none of them.
class CountingBuffer : public std::streambuf
{
public:
    std::streamsize count = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        count += n;
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++count;
        // The result must differ from eof, which the stream would take as a failed write.
        return traits_type::not_eof(c);
    }
};

void ListIn(benchmark::State& state, const char* format)
{
    // Fetched before the loop, so the first call's generating and saving is not timed.
    const QString& db = DatabaseFile();
    std::streamsize bytes = 0;
    for (auto _ : state) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostream err(&buffer);
        if (Cli::Run({QStringLiteral("list"), db, QStringLiteral("--format"),
                      QString::fromLatin1(format)},
                     out, err) != 0)
            state.SkipWithError("list failed");
        bytes = buffer.count;
    }
    state.counters["MB"] = double(bytes) / 1e6;
}

} // namespace

static void BM_CliListTsv(benchmark::State& state)
{
    ListIn(state, "tsv");
}
BENCHMARK(BM_CliListTsv)->Unit(benchmark::kMillisecond);

static void BM_CliListCsv(benchmark::State& state)
{
    ListIn(state, "csv");
}
BENCHMARK(BM_CliListCsv)->Unit(benchmark::kMillisecond);

static void BM_CliListJson(benchmark::State& state)
{
    ListIn(state, "json");
}
BENCHMARK(BM_CliListJson)->Unit(benchmark::kMillisecond);
