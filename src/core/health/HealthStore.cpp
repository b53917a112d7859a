/*
 * Keeps the latest check of each URL in memory and in a tab-separated text file per database. Open
 * chooses the path and replaces the entries, Record changes them in memory only, and Save writes
 * them back, so records made after the last Save are lost. The file holds the raw facts of a run
 * of failures; StateOf derives "failed once" or "dead" from them whenever it is asked.
 */
#include "core/health/HealthStore.h"

#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <charconv>

namespace {

// Open ignores a file whose first line differs, so changing this text discards what users have
// stored.
constexpr const char* kHeader = "ZENDREL HEALTH 1";

// These words are part of the file format and must agree with HealthOfWord.
const char* HealthWord(LinkHealth health)
{
    switch (health) {
    case LinkHealth::Ok:
        return "ok";
    case LinkHealth::Moved:
        return "moved";
    case LinkHealth::Dead:
        return "dead";
    case LinkHealth::Skipped:
        return "skipped";
    case LinkHealth::NotChecked:
        break;
    }
    return "unchecked";
}

// An unknown word gives NotChecked, and so do "skipped" and "unchecked"; Open passes over such
// lines.
LinkHealth HealthOfWord(std::string_view word)
{
    if (word == "ok")
        return LinkHealth::Ok;
    if (word == "moved")
        return LinkHealth::Moved;
    if (word == "dead")
        return LinkHealth::Dead;
    return LinkHealth::NotChecked;
}

// The whole field must be a number: "12x" and an empty field fail. The value may have been set
// even then, so a caller must not use it after false.
bool ReadNumber(std::string_view text, int64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Empty fields are kept: "a", two tabs and "b" give three fields, so an empty final address at the
// end of a line still counts. The views point into the line, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A tab would shift the fields after it and a line break would split the entry in two.
bool FitsALine(const std::string& text)
{
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// Counts whole units, rounded down: 119 seconds is "1 minute ago" and 86,399 is "23 hours ago".
QString Age(int64_t seconds)
{
    if (seconds < 60)
        return QStringLiteral("just now");
    const auto count = [](int64_t n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many) +
               QStringLiteral(" ago");
    };
    if (seconds < 60 * 60)
        return count(seconds / 60, "minute", "minutes");
    if (seconds < 24 * 60 * 60)
        return count(seconds / (60 * 60), "hour", "hours");
    return count(seconds / (24 * 60 * 60), "day", "days");
}

} // namespace

int64_t HealthNow()
{
    return QDateTime::currentSecsSinceEpoch();
}

QString HealthStore::Folder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would depend on the working directory, so it is treated as if unset.
    if (state.isEmpty() || QDir::isRelativePath(state)) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        state = QDir::home().filePath(QStringLiteral(".local/state"));
#else
        state = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    }
    return QDir(state).filePath(QStringLiteral("zendrel/health"));
}

QString HealthStore::FileFor(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    // The canonical path resolves symbolic links, so the digest does not depend on the route to
    // the database. It is empty for a file that does not exist, hence the absolute path. Moving a
    // database changes its digest and so starts a new health file.
    QString full = info.canonicalFilePath();
    if (full.isEmpty())
        full = info.absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(full), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(Folder()).filePath(info.fileName() + QLatin1Char('-') +
                                   QString::fromLatin1(digest) + QStringLiteral(".health"));
}

void HealthStore::Open(const QString& databasePath)
{
    // Cleared first, so a file that is absent, unreadable or of another format leaves an empty
    // store, not the previous database's entries. The path stays set in those cases, and the next
    // Save writes there.
    entries.clear();
    path = databasePath.isEmpty() ? QString() : FileFor(databasePath);
    if (path.isEmpty() || !LineFile::Exists(path))
        return;
    std::vector<std::string> lines;
    if (!LineFile::ReadLines(path, lines) || lines.empty() || lines[0] != kHeader)
        return;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = Fields(lines[i]);
        // The eight fields are URL, outcome, status, health, time checked, failing since, failures
        // and final address, in the order Save writes them.
        if (fields.size() != 8 || fields[0].empty())
            continue;
        Entry entry;
        int64_t status = 0;
        int64_t failures = 0;
        entry.outcome = std::string(fields[1]);
        entry.health = HealthOfWord(fields[3]);
        if (!ReadNumber(fields[2], status) || !ReadNumber(fields[4], entry.checkedAt) ||
            !ReadNumber(fields[5], entry.failingSince) || !ReadNumber(fields[6], failures) ||
            entry.health == LinkHealth::NotChecked)
            continue;
        entry.status = static_cast<int>(status);
        entry.failures = static_cast<int>(failures);
        entry.finalUrl = std::string(fields[7]);
        // If a URL appears on two lines, the later one wins.
        entries[std::string(fields[0])] = std::move(entry);
    }
}

Status HealthStore::Save() const
{
    // Without a database path there is nowhere to write, and that counts as success.
    if (path.isEmpty())
        return Status::Ok();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::Error(QStringLiteral("Cannot make the folder of %1").arg(path));
    std::vector<std::string> lines;
    lines.reserve(entries.size() + 1);
    lines.emplace_back(kHeader);
    for (const auto& [url, entry] : entries) {
        std::string line = url;
        // The order must match the field numbers in Open; a new field also changes the count
        // tested there.
        for (const std::string& field :
             {entry.outcome, Numbers::ToText(entry.status), std::string(HealthWord(entry.health)),
              std::to_string(entry.checkedAt), std::to_string(entry.failingSince),
              Numbers::ToText(entry.failures), entry.finalUrl}) {
            line += '\t';
            line += field;
        }
        lines.push_back(std::move(line));
    }
    return LineFile::WriteLinesAtomic(path, lines);
}

void HealthStore::Record(const std::string& url, const LinkCheckResult& result, int64_t now)
{
    const LinkHealth health = HealthOf(result);
    // Leaving before the map is touched keeps the earlier entry, and its run of failures, when
    // this check says nothing about the link.
    if (health == LinkHealth::NotChecked || health == LinkHealth::Skipped || url.empty() ||
        !FitsALine(url))
        return;
    Entry& entry = entries[url];
    entry.outcome = OutcomeWord(result);
    // The status means something only when a server answered, so other outcomes store 0.
    entry.status = result.outcome == LinkCheckResult::Outcome::Http ? result.status : 0;
    entry.health = health;
    // An address that would break the line is left out, while the rest of the result still counts.
    entry.finalUrl = FitsALine(result.finalUrl) ? result.finalUrl : std::string();
    entry.checkedAt = now;
    if (health == LinkHealth::Dead) {
        // Only the first failure of a run sets the start. Failures at 1000 and 5000 leave
        // failingSince at 1000 and failures at 2; a good answer sets both back to 0, so the next
        // failure starts a new run.
        if (entry.failures == 0)
            entry.failingSince = now;
        ++entry.failures;
    } else {
        entry.failures = 0;
        entry.failingSince = 0;
    }
}

void HealthStore::RecordAll(const std::vector<std::string>& urls,
                            const std::vector<LinkCheckResult>& results, int64_t now)
{
    // Stops at the shorter list, so a URL without a result keeps its entry.
    for (size_t i = 0; i < urls.size() && i < results.size(); ++i)
        Record(urls[i], results[i], now);
}

// The pointer leads into the map: a later Record of the same URL changes what it shows, and Open
// makes it invalid.
const HealthStore::Entry* HealthStore::Find(const std::string& url) const
{
    const auto found = entries.find(url);
    return found == entries.end() ? nullptr : &found->second;
}

HealthStore::State HealthStore::StateOf(const Entry& entry)
{
    switch (entry.health) {
    case LinkHealth::Ok:
        return State::Ok;
    case LinkHealth::Moved:
        return State::Moved;
    case LinkHealth::Dead:
        // Measured between checks, not up to now, so time alone never makes a link dead. Failures
        // at hours 0 and 23 are still FailedOnce; another at hour 24 gives Dead.
        return entry.failures >= 2 && entry.checkedAt - entry.failingSince >= kDeadAfterSeconds
                   ? State::Dead
                   : State::FailedOnce;
    default:
        return State::Unknown;
    }
}

HealthStore::State HealthStore::StateOf(const std::string& url) const
{
    const Entry* entry = Find(url);
    return entry ? StateOf(*entry) : State::Unknown;
}

bool HealthStore::LastCheckFailed(const std::string& url) const
{
    const State state = StateOf(url);
    return state == State::FailedOnce || state == State::Dead;
}

QString HealthStore::StatusText(const Entry& entry, int64_t now)
{
    QString state;
    switch (StateOf(entry)) {
    case State::Ok:
        state = QStringLiteral("ok");
        break;
    case State::Moved:
        state = QStringLiteral("moved");
        break;
    case State::FailedOnce:
        state = QStringLiteral("failed once");
        break;
    case State::Dead:
        state = QStringLiteral("dead");
        break;
    case State::Unknown:
        return {};
    }
    // If the clock was set back, the age would be negative; it is held at 0 and reads "just now".
    return state + QStringLiteral(": ") + QString::fromStdString(entry.outcome) +
           QStringLiteral(", ") + Age(std::max<int64_t>(0, now - entry.checkedAt));
}

QString HealthStore::StatusText(const std::string& url, int64_t now) const
{
    const Entry* entry = Find(url);
    return entry ? StatusText(*entry, now) : QString();
}
