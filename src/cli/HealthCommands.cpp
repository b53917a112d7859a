#include "cli/CliDatabase.h"

#include "core/health/DuplicateFinder.h"
#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "core/views/ListFilter.h"

#include <QEventLoop>

#include <cmath>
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

template <typename OptionHandler>
bool ParseArguments(const QStringList& arguments, ScopeArguments& parsed, OptionHandler option)
{
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--")))
        return false;
    parsed.db = arguments[0];
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (CliDatabase::IsScopeOption(name)) {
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
    bool converted = false;
    if (!CliDatabase::Load(doc, parsed.db, false, converted, err))
        return false;
    ListScope scope;
    if (!CliDatabase::ApplyScope(doc, parsed.scope, parsed.scopeValue, scope, err))
        return false;
    links = ShownLinks(doc.db(), scope);
    return true;
}

void WriteLine(std::ostream& out, const std::string& a, const std::string& b, const std::string& c)
{
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + 3);
    line += a;
    line += '\t';
    line += b;
    line += '\t';
    line += c;
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

} // namespace

namespace Cli {

int Check(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    LinkChecker::Settings settings;
    ScopeArguments parsed;
    const bool understood =
        ParseArguments(arguments, parsed, [&settings](const QString& name, const QString& value) {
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
                settings.timeoutMs = std::max(1, static_cast<int>(std::lround(seconds * 1000)));
                return true;
            }
            return false;
        });
    if (!understood)
        return CliDatabase::WrongArguments(err);

    Document doc;
    std::vector<Link*> links;
    if (!ScopedLinks(doc, parsed, err, links))
        return 1;
    std::vector<std::string> urls;
    urls.reserve(links.size());
    for (const Link* link : links)
        urls.emplace_back(link->url);

    // Lines go out in the order of the links, each as soon as it and every one before it is done.
    LinkChecker checker(settings);
    size_t written = 0;
    auto writeReady = [&] {
        const auto& results = checker.Results();
        while (written < results.size() &&
               results[written].outcome != LinkCheckResult::Outcome::NotChecked) {
            WriteLine(out, OutcomeWord(results[written]), urls[written], results[written].finalUrl);
            ++written;
        }
        out.flush();
    };
    QEventLoop loop;
    QObject::connect(&checker, &LinkChecker::LinkChecked, &loop, writeReady);
    QObject::connect(&checker, &LinkChecker::Finished, &loop, &QEventLoop::quit);
    checker.Start(urls);
    loop.exec();
    writeReady();

    int counts[5] = {};
    for (const LinkCheckResult& result : checker.Results())
        ++counts[static_cast<int>(HealthOf(result))];
    err << "Checked " << CountText::Counted(checker.Done(), "link", "links") << ": "
        << counts[int(LinkHealth::Ok)] << " ok, " << counts[int(LinkHealth::Dead)] << " dead, "
        << counts[int(LinkHealth::Moved)] << " moved, " << counts[int(LinkHealth::Skipped)]
        << " skipped.\n";
    if (!out) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the results"));
        return 1;
    }
    return 0;
}

int Duplicates(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    ScopeArguments parsed;
    if (!ParseArguments(arguments, parsed, [](const QString&, const QString&) { return false; }))
        return CliDatabase::WrongArguments(err);
    Document doc;
    std::vector<Link*> links;
    if (!ScopedLinks(doc, parsed, err, links))
        return 1;

    const auto groups = DuplicateFinder::FindGroups(links);
    std::string text;
    size_t linkCount = 0;
    for (const DuplicateFinder::Group& group : groups) {
        if (!text.empty())
            text += '\n';
        for (const Link* link : group.links) {
            text += link->url;
            text += '\n';
        }
        linkCount += group.links.size();
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    err << CountText::Counted(static_cast<long long>(groups.size()), "duplicate address",
                              "duplicate addresses")
        << ", " << CountText::Counted(static_cast<long long>(linkCount), "link", "links") << ".\n";
    if (!out) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the groups"));
        return 1;
    }
    return 0;
}

} // namespace Cli
