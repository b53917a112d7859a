#pragma once

#include "core/health/LinkCheckResult.h"
#include "core/platform/Status.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// What the link checks of one database found, per URL, kept beside the user's other state
// ($XDG_STATE_HOME/zendrel/health/, one file per database) and never in the database file.
//
// One failed check is a poor witness (a server down for an hour, a network that was away): a
// link that failed its last check is "failed once" until it has failed checks at least a day
// apart without a good answer between them, and only then "dead".
class HealthStore
{
public:
    struct Entry
    {
        std::string outcome; // the outcome word: the status number, timeout, dns, ...
        int status = 0;      // the HTTP status, 0 without one
        LinkHealth health = LinkHealth::NotChecked;
        std::string finalUrl;     // where the check ended
        int64_t checkedAt = 0;    // seconds since 1970 of the last check
        int64_t failingSince = 0; // the first of the failed checks in a row, 0 when none
        int failures = 0;         // failed checks in a row
    };
    enum class State { Unknown, Ok, Moved, FailedOnce, Dead };

    // Failed checks this far apart make a dead link.
    static constexpr int64_t kDeadAfterSeconds = 24 * 60 * 60;

    // $XDG_STATE_HOME/zendrel/health (by default ~/.local/state/zendrel/health).
    static QString Folder();
    // The file kept for a database: its name and a digest of its full path, so two databases of
    // one name in two folders keep apart.
    static QString FileFor(const QString& databasePath);

    HealthStore() = default;
    explicit HealthStore(const QString& databasePath) { Open(databasePath); }

    // Reads what is kept for the database (nothing when nothing is); a damaged line is passed
    // over. A database without a path (not saved yet) keeps nothing.
    void Open(const QString& databasePath);
    // Writes the entries to the database's file (a temporary file renamed over it).
    Status Save() const;
    const QString& Path() const { return path; }

    // Takes one check's result; a link that was not checked (cancelled, skipped) keeps its entry.
    void Record(const std::string& url, const LinkCheckResult& result, int64_t now);
    // Every result of a check, results[i] of urls[i].
    void RecordAll(const std::vector<std::string>& urls,
                   const std::vector<LinkCheckResult>& results, int64_t now);

    // The entry of a URL, or nullptr when it was never checked.
    const Entry* Find(const std::string& url) const;
    size_t Size() const { return entries.size(); }

    static State StateOf(const Entry& entry);
    State StateOf(const std::string& url) const;
    // Whether the last check of the URL failed (failed once or dead).
    bool LastCheckFailed(const std::string& url) const;
    // What the list's Status column shows: the state, the outcome and the age of the check, as
    // "dead: 404, 3 days ago"; empty for a URL never checked.
    static QString StatusText(const Entry& entry, int64_t now);
    QString StatusText(const std::string& url, int64_t now) const;

private:
    QString path;
    std::unordered_map<std::string, Entry> entries;
};

// The current time as the store counts it: seconds since 1970.
int64_t HealthNow();
