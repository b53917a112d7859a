/*
 * Checks whether the addresses of saved links answer, groups links that share an address, and
 * fills missing descriptions from the pages themselves. Each command parses DB, an optional scope
 * and its own options before it opens the database, so a usage error costs no reading. The check
 * and the grouping take no DatabaseLock; they pass their rows through a RecordWriter to out and
 * put the summary on err, which keeps out to rows alone. Filling descriptions loads the database
 * twice: once unlocked to learn which pages to ask, then again under the lock to change and save
 * it.
 */
#include "cli/CliDatabase.h"
#include "cli/LinkRecords.h"
#include "cli/OutputFormat.h"

#include "core/health/DuplicateFinder.h"
#include "core/health/HealthStore.h"
#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/storage/DatabaseFile.h"
#include "core/views/ListFilter.h"
#include "core/web/PageFetcher.h"
#include "core/web/PageTitles.h"

#include <QEventLoop>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>

namespace {

// DB and an optional SCOPE, then the command's own options, which `option` takes one by one:
// it answers false for an option it does not know or a missing value.
struct ScopeArguments
{
    QString db;
    QString scope;
    QString scopeValue;
};

// On false, parsed may be half filled, so callers must give up rather than use it.
template <typename OptionHandler>
bool ParseArguments(const QStringList& arguments, ScopeArguments& parsed, OptionHandler option)
{
    // A leading option means DB was left out; without this test "--jobs" would be taken for the
    // name of a database.
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--")))
        return false;
    parsed.db = arguments[0];
    // Names and values come in pairs: a branch that goes on has taken the value with its own ++i,
    // so the loop's ++i lands on the next name. For DB --jobs 4 the name is at 1, the value at 2,
    // and the loop ends at 3.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (CliDatabase::IsScopeOption(name)) {
            // A second scope is refused instead of silently replacing the first.
            if (!parsed.scope.isEmpty() || !hasValue)
                return false;
            parsed.scope = name;
            parsed.scopeValue = arguments[++i];
        } else if (!hasValue || !option(name, arguments[++i])) {
            return false;
        }
    }
    return true;
}

// The links of the scope from a database that is only read (an older layout is converted in
// memory, without a backup).
bool ScopedLinks(Document& doc, const ScopeArguments& parsed, std::ostream& err,
                 std::vector<Link*>& links)
{
    // Load wants somewhere to report a conversion; nothing is saved here, so the answer is
    // dropped.
    bool converted = false;
    if (!CliDatabase::Load(doc, parsed.db, false, converted, err))
        return false;
    ListScope scope;
    if (!CliDatabase::ApplyScope(doc, parsed.scope, parsed.scopeValue, scope, err))
        return false;
    // The pointers lead into doc, so the caller must keep doc alive for as long as it uses links.
    links = ShownLinks(doc.db(), scope);
    return true;
}

using CliFormat::RecordWriter;

// One answer of check.
struct CheckRow
{
    int id = 0;
    // The row only borrows its text: it has to be written while the strings behind these views
    // still live.
    std::string_view result;
    std::string_view url;
    std::string_view finalUrl;
};

constexpr CliFormat::Field<CheckRow> kCheckFields[] = {
    {"id", [](RecordWriter& w, const CheckRow& r) { w.Number(r.id); }},
    {"result", [](RecordWriter& w, const CheckRow& r) { w.Text(r.result); }},
    {"url", [](RecordWriter& w, const CheckRow& r) { w.Text(r.url); }},
    {"final_url", [](RecordWriter& w, const CheckRow& r) { w.Text(r.finalUrl); }},
};
// The id is missing here because ChooseFields is given it as a separate argument.
constexpr std::string_view kCheckTsv[] = {"result", "url", "final_url"};

// One link of a group of duplicates; the groups are numbered from 1.
struct DuplicateRow
{
    int group = 0;
    LinkRecords::Row link;
};

constexpr CliFormat::Field<DuplicateRow> kDuplicateFields[] = {
    {"group", [](RecordWriter& w, const DuplicateRow& r) { w.Number(r.group); }},
    {"id", [](RecordWriter& w, const DuplicateRow& r) { w.Number(r.link.id); }},
    {"url", [](RecordWriter& w, const DuplicateRow& r) { w.Text(r.link.link->url); }},
    {"description",
     [](RecordWriter& w, const DuplicateRow& r) { w.Text(r.link.link->description); }},
};
constexpr std::string_view kDuplicateTsv[] = {"url"};

// Takes --format and --fields for ParseArguments; false for another option or a bad value.
bool TakeFormat(CliFormat::FormatOptions& format, const QString& name, const QString& value)
{
    // Two answers are joined: the result of Take and the flag it sets; an option passes only when
    // both are true.
    bool valid = true;
    return format.Take(name, value, valid) && valid;
}

} // namespace

namespace Cli {

// Dead links do not make the command fail, nor does a health record that could not be saved: 1 is
// for a database or scope that could not be used, or rows that could not be written.
int Check(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    LinkChecker::Settings settings;
    ScopeArguments parsed;
    CliFormat::FormatOptions format;
    const bool understood = ParseArguments(
        arguments, parsed, [&settings, &format](const QString& name, const QString& value) {
            if (CliFormat::FormatOptions::IsOption(name))
                return TakeFormat(format, name, value);
            bool number = false;
            if (name == QLatin1String("--jobs")) {
                const int jobs = value.toInt(&number);
                if (!number || jobs < 1 || jobs > 256)
                    return false;
                settings.jobs = jobs;
                return true;
            }
            if (name == QLatin1String("--timeout")) {
                const double seconds = value.toDouble(&number);
                if (!number || !std::isfinite(seconds) || seconds <= 0 || seconds > 3600)
                    return false;
                // 2.5 seconds become 2500 ms. A tiny value such as 0.0001 rounds to 0 and is
                // raised to 1, so a positive timeout never turns into zero; the upper limit gives
                // 3600000, well within an int.
                settings.timeoutMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
                return true;
            }
            return false;
        });
    if (!understood)
        return CliDatabase::WrongArguments(err);
    const std::span<const CliFormat::Field<CheckRow>> fields = kCheckFields;
    std::vector<size_t> chosen;
    if (!CliFormat::ChooseFields(format, CliFormat::Names(fields), kCheckTsv, "id", chosen, err))
        return CliDatabase::WrongArguments(err);

    Document doc;
    std::vector<Link*> links;
    if (!ScopedLinks(doc, parsed, err, links))
        return 1;
    // Filled in the order of links: one index stands for the same link in links, urls and the
    // checker's results, and the code below relies on that.
    std::vector<std::string> urls;
    urls.reserve(links.size());
    for (const Link* link : links)
        urls.emplace_back(link->url);

    // Numbered over the whole database, not the scope, so a printed id is the one other commands
    // accept.
    const LinkRecords::Ids ids(doc.db());

    // Lines go out in the order of the links, each as soon as it and every one before it is done.
    LinkChecker checker(settings);
    RecordWriter writer(format.format, CliFormat::ChosenNames(fields, chosen), out);
    // Both the number of rows written and the index of the next one due.
    size_t written = 0;
    // Answers may arrive out of order. If the second link is done first, the loop stops at the
    // unchecked first one and writes nothing; once the first is done, both rows go out in one
    // call.
    auto writeReady = [&] {
        const auto& results = checker.Results();
        while (written < results.size() &&
               results[written].outcome != LinkCheckResult::Outcome::NotChecked) {
            // Kept in a local because CheckRow holds only a view of it; a temporary inside the
            // row's initializer would be harder to keep alive if the call were split up.
            const std::string word = OutcomeWord(results[written]);
            writer.Write(
                fields, chosen,
                CheckRow{ids.Of(links[written]), word, urls[written], results[written].finalUrl});
            ++written;
        }
        writer.Flush();
    };
    QEventLoop loop;
    // Connected before Start so that no signal is missed, with loop as the context object, so the
    // connections end when it is destroyed.
    QObject::connect(&checker, &LinkChecker::LinkChecked, &loop, writeReady);
    QObject::connect(&checker, &LinkChecker::Finished, &loop, &QEventLoop::quit);
    checker.Start(urls);
    loop.exec();
    // Picks up finished rows that no signal has written yet; written remembers where the last pass
    // stopped, so no row appears twice.
    writeReady();

    // Kept for `list --dead` and the window's Status column; the database stays as it is.
    HealthStore store(Paths::ToQt(doc.dbPath));
    store.RecordAll(urls, checker.Results(), HealthNow());
    // Only reported: the rows are already on their way out and remain a valid answer.
    if (const Status kept = store.Save(); !kept)
        CliDatabase::Fail(err, kept.message());

    // Indexed by the value of LinkHealth, so the array must have room for the largest one.
    int counts[5] = {};
    for (const LinkCheckResult& result : checker.Results())
        ++counts[static_cast<int>(HealthOf(result))];
    err << "Checked " << CountText::Counted(checker.Done(), "link", "links") << ": "
        << counts[int(LinkHealth::Ok)] << " ok, " << counts[int(LinkHealth::Dead)] << " dead, "
        << counts[int(LinkHealth::Moved)] << " moved, " << counts[int(LinkHealth::Skipped)]
        << " skipped.\n";
    // Looked at last, so that an output that fails loses neither the health record nor the
    // summary.
    if (!writer.Finish()) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the results"));
        return 1;
    }
    return 0;
}

// Writes the links of one group after another; finding no duplicates is still a success.
int Duplicates(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    // --loose takes no value: it is taken out before the scope is read.
    QStringList rest = arguments;
    DuplicateFinder::Options options;
    options.loose = rest.removeAll(QStringLiteral("--loose")) > 0;
    ScopeArguments parsed;
    CliFormat::FormatOptions format;
    // Tested on the untouched arguments, since rest no longer shows where the flag stood or how
    // often. Without the position test, "--loose DB" would pass as plain DB.
    if (arguments.count(QStringLiteral("--loose")) > 1 ||
        (!arguments.isEmpty() && arguments[0] == QLatin1String("--loose")) ||
        !ParseArguments(rest, parsed, [&format](const QString& name, const QString& value) {
            return TakeFormat(format, name, value);
        }))
        return CliDatabase::WrongArguments(err);
    const std::span<const CliFormat::Field<DuplicateRow>> fields = kDuplicateFields;
    std::vector<size_t> chosen;
    if (!CliFormat::ChooseFields(format, CliFormat::Names(fields), kDuplicateTsv, "id", chosen,
                                 err))
        return CliDatabase::WrongArguments(err);
    Document doc;
    std::vector<Link*> links;
    if (!ScopedLinks(doc, parsed, err, links))
        return 1;

    // A scope may bring its links in another order, so they are put in database order before they
    // are grouped.
    const auto groups = DuplicateFinder::FindGroups(
        DuplicateFinder::InDatabaseOrder(doc.db().links, links), options);
    const LinkRecords::Ids ids(doc.db());
    RecordWriter writer(format.format, CliFormat::ChosenNames(fields, chosen), out);
    size_t linkCount = 0;
    int number = 0;
    for (const DuplicateFinder::Group& group : groups) {
        // Called ahead of the first group too; the writer is left to decide what a break looks
        // like.
        writer.GroupBreak();
        ++number;
        for (const Link* link : group.links)
            writer.Write(fields, chosen, DuplicateRow{number, {link, ids.Of(link)}});
        linkCount += group.links.size();
    }
    // The result is held back so that the counts reach err even when the output failed.
    const bool written = writer.Finish();
    err << CountText::Counted(static_cast<long long>(groups.size()), "duplicate address",
                              "duplicate addresses")
        << ", " << CountText::Counted(static_cast<long long>(linkCount), "link", "links") << ".\n";
    if (!written) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the groups"));
        return 1;
    }
    return 0;
}

// Writes a line for each link it fills and the count on err. A page that gave no details is not an
// error; its link is simply left as it was.
int FetchTitles(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    ScopeArguments parsed;
    // The handler refuses every option, which leaves DB and a scope as the only arguments.
    if (!ParseArguments(arguments, parsed, [](const QString&, const QString&) { return false; }))
        return CliDatabase::WrongArguments(err);
    // The pages are asked before the lock is taken, so that a slow network keeps no other writer
    // waiting; the titles go into the database as it is once the lock is held.
    std::map<std::string, PageDetails> fetched;
    size_t wantingCount = 0;
    {
        // This copy serves only to collect addresses and is gone before the lock is taken; no link
        // pointer leaves the block.
        Document doc;
        bool converted = false;
        if (!CliDatabase::Load(doc, parsed.db, false, converted, err))
            return 1;
        ListScope scope;
        if (!CliDatabase::ApplyScope(doc, parsed.scope, parsed.scopeValue, scope, err))
            return 1;
        std::vector<std::string> urls;
        for (const Link* link : PageTitles::LinksWanting(ShownLinks(doc.db(), scope)))
            urls.emplace_back(link->url);
        // Counted before repeated addresses are dropped, since the summary speaks of links: three
        // links with two sharing an address count as 3 but cost two fetches.
        wantingCount = urls.size();
        // unique removes only equal neighbours, hence the sort.
        std::sort(urls.begin(), urls.end());
        urls.erase(std::unique(urls.begin(), urls.end()), urls.end());
        auto details = FetchAllPageDetails(urls, PageFetcher::Settings());
        // The details match urls by index; an address with an empty entry stays out of the map,
        // and its links are skipped later.
        for (size_t i = 0; i < urls.size(); ++i) {
            if (details[i])
                fetched.emplace(urls[i], std::move(*details[i]));
        }
    }
    // Has to be held from the load through the save, or another writer's changes in between would
    // be overwritten.
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, parsed.db, err))
        return 1;
    Document doc;
    bool converted = false;
    if (!CliDatabase::Load(doc, parsed.db, true, converted, err))
        return 1;
    ListScope scope;
    if (!CliDatabase::ApplyScope(doc, parsed.scope, parsed.scopeValue, scope, err))
        return 1;
    size_t filled = 0;
    std::string line;
    // Asked again on the fresh copy, as links may have changed during the fetch: one that no
    // longer wants a description is left alone, and one added since is filled only if its address
    // was among those fetched.
    for (Link* link : PageTitles::LinksWanting(ShownLinks(doc.db(), scope))) {
        const auto found = fetched.find(std::string(link->url));
        if (found == fetched.end() || !PageTitles::Apply(*link, found->second))
            continue;
        ++filled;
        // A page's title may hold any byte: written as a tsv field, it cannot drive the terminal.
        line.clear();
        CliFormat::AppendTsv(line, link->description.view());
        line += '\t';
        CliFormat::AppendTsv(line, link->url);
        line += '\n';
        out << line;
    }
    out.flush();
    err << filled << " of " << wantingCount << " links without a description filled.\n";
    // A database converted on loading is saved even when no title was filled.
    if (filled == 0 && !converted)
        return 0; // nothing to write
    if (Status saved = SaveDatabase(doc); !saved) {
        CliDatabase::Fail(err, saved.message());
        return 1;
    }
    return 0;
}

} // namespace Cli
