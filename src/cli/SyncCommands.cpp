#include "cli/SyncCommands.h"

#include "cli/CliDatabase.h"
#include "cli/RemoteSyncCommand.h"
#include "core/platform/Paths.h"
#include "core/remote/RemoteMerge.h"
#include "core/storage/BaseStore.h"
#include "core/storage/ConflictCopies.h"
#include "core/storage/DatabaseFile.h"
#include "core/sync/SettleMerge.h"

#include <QUrl>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct MergeOptions
{
    MergeSettling settling;
    QString baseFile;
};

// The options of merge (with --base) or sync among the arguments; the rest are positional.
bool ParseOptions(const QStringList& arguments, bool takesBase, QStringList& positional,
                  MergeOptions& options)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--allow-deletes")) {
            options.settling.allowDeletes = true;
        } else if (argument == QLatin1String("--prefer") && i + 1 < arguments.size()) {
            const QString& side = arguments[++i];
            if (side == QLatin1String("mine"))
                options.settling.prefer = MergePreference::Mine;
            else if (side == QLatin1String("theirs"))
                options.settling.prefer = MergePreference::Theirs;
            else if (side == QLatin1String("newer"))
                options.settling.prefer = MergePreference::Newer;
            else
                return false;
        } else if (takesBase && argument == QLatin1String("--base") && i + 1 < arguments.size()) {
            options.baseFile = arguments[++i];
        } else if (argument.startsWith(u'-') && argument != QLatin1String("-")) {
            return false;
        } else {
            positional << argument;
        }
    }
    return true;
}

// Why a merge that would delete too many links was not saved.
void RefuseDeletes(const SettledMerge& settled, const QString& other, const QString& db,
                   std::ostream& err)
{
    CliDatabase::Fail(err, QStringLiteral("merging %1 would delete %2 of the %3 links of "
                                          "%4; nothing was saved (--allow-deletes lets it)")
                               .arg(other)
                               .arg(settled.result.counts.deleted)
                               .arg(settled.mineCount)
                               .arg(db));
}

// The conflicts left, and why nothing was saved.
void RefuseConflicts(const std::vector<std::string>& lines, std::ostream& out, std::ostream& err)
{
    for (const std::string& line : lines)
        out << line << '\n';
    CliDatabase::Fail(err, QStringLiteral("%1 conflicts; nothing was saved (--prefer mine, "
                                          "theirs or newer settles them)")
                               .arg(lines.size()));
}

LinkDatabase FreshLike(const LinkDatabase& open)
{
    LinkDatabase fresh;
    fresh.defaultCategory = open.defaultCategory;
    fresh.allLinksName = open.allLinksName;
    return fresh;
}

// Reads another version of a database; false with the message on err.
bool ReadOther(const QString& file, LinkDatabase& db, std::string& bytes, std::ostream& err)
{
    const LoadResult read = ReadDatabaseFile(Paths::FromQt(file), db, DatabaseReadOptions{});
    switch (read.outcome) {
    case LoadOutcome::NotFound:
        CliDatabase::Fail(err, file + QStringLiteral(": Database not found!"));
        return false;
    case LoadOutcome::Failed:
        CliDatabase::Fail(err, read.status.message());
        return false;
    case LoadOutcome::Loaded:
        break;
    }
    bytes = !read.converted && !db.linkTextBuffers.empty()
                ? std::string(db.linkTextBuffers.front().view())
                : DatabaseText(db);
    return true;
}

// Merges the others into DB one after the other, each three-way against DB's base (or the
// --base file), and saves DB when every conflict is settled and no merge deletes too much.
// `versions` gets the bytes of what was read of DB, and with `othersAreVersions` (conflict copies
// of DB, not some other database) of the others too: the caller tells them to the base store
// once the merge is done. Until then the base stays as it was, so that a merge that stops
// (a conflict, a refused delete) can be run again against the same base.
int MergeInto(const QString& db, const QStringList& others, const MergeOptions& options,
              bool othersAreVersions, std::vector<std::string>& versions, std::ostream& out,
              std::ostream& err)
{
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, db, err))
        return 1;
    const std::string dbPath = Paths::FromQt(db);

    // The base as it stands; DB itself is read below without a word to the base store.
    std::optional<LinkDatabase> base;
    {
        LinkDatabase read;
        if (!options.baseFile.isEmpty()) {
            std::string unused;
            if (!ReadOther(options.baseFile, read, unused, err))
                return 1;
            base = std::move(read);
        } else if (BaseStore::Read(dbPath, read).outcome == LoadOutcome::Loaded) {
            // A base that cannot be read leaves a union, which deletes nothing.
            base = std::move(read);
        }
    }

    Document doc;
    {
        // Read as a load reads it, the base store left out.
        LinkDatabase mine;
        DatabaseReadOptions read;
        read.backupFolder = Paths::CurrentDir();
        read.makeBackup = true;
        const LoadResult result = ReadDatabaseFile(dbPath, mine, read);
        if (result.outcome == LoadOutcome::NotFound) {
            CliDatabase::Fail(err, db + QStringLiteral(": Database not found!"));
            return 1;
        }
        if (result.outcome == LoadOutcome::Failed) {
            CliDatabase::Fail(err, result.status.message());
            return 1;
        }
        versions.push_back(!result.converted && !mine.linkTextBuffers.empty()
                               ? std::string(mine.linkTextBuffers.front().view())
                               : DatabaseText(mine));
        AdoptDatabase(doc, std::move(mine), dbPath, result);
    }

    MergeCounts total;
    int conflictCount = 0;
    std::vector<std::string> conflictLines;
    std::vector<std::string> keptLines;
    for (const QString& other : others) {
        LinkDatabase theirs = FreshLike(doc.db());
        std::string bytes;
        if (!ReadOther(other, theirs, bytes, err))
            return 1;
        if (othersAreVersions)
            versions.push_back(std::move(bytes));
        SettledMerge settled = MergeAndSettle(base ? &*base : nullptr, doc.db(), theirs,
                                              options.settling, Paths::FromQt(other));
        if (settled.deletesTooMany) {
            RefuseDeletes(settled, other, db, err);
            return 1;
        }
        conflictLines.insert(conflictLines.end(), settled.conflictLines.begin(),
                             settled.conflictLines.end());
        keptLines.insert(keptLines.end(), settled.keptLines.begin(), settled.keptLines.end());
        MergeResult& result = settled.result;
        conflictCount += static_cast<int>(result.conflicts.size());
        total.added += result.counts.added;
        total.changed += result.counts.changed;
        total.deleted += result.counts.deleted;
        total.otherChanges += result.counts.otherChanges;
        doc.Adopt(std::move(result.merged), doc.dbPath, doc.dbFileDigest);
    }

    if (!conflictLines.empty()) {
        RefuseConflicts(conflictLines, out, err);
        return 1;
    }
    if (Status status = SaveDatabase(doc); !status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    for (const std::string& line : keptLines)
        out << "kept\t" << line << '\n';
    out << MergeSummary(total, conflictCount) << '\n';
    return 0;
}

// What a merge read of DB and its copies, told to the base store once the merge is saved: the
// next merge starts from the version of another machine among them.
void Remember(const QString& db, const std::vector<std::string>& versions)
{
    for (const std::string& bytes : versions)
        (void)BaseStore::RememberRead(Paths::FromQt(db), bytes);
}

// sync DB --remote URL ...: the merge's options taken out here, the rest are the remote's.
int SyncWithServer(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    MergeOptions options;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--allow-deletes") ||
            (argument == QLatin1String("--prefer") && i + 1 < arguments.size())) {
            QStringList positional;
            QStringList option{argument};
            if (argument == QLatin1String("--prefer"))
                option << arguments[++i];
            if (!ParseOptions(option, false, positional, options))
                return CliDatabase::WrongArguments(err);
        } else {
            rest << argument;
        }
    }
    if (rest.isEmpty())
        return CliDatabase::WrongArguments(err);
    const QString db = rest[0];
    // The remote as the lines name it: its URL, without a user in it.
    const qsizetype at = rest.indexOf(QLatin1String("--remote"));
    const QString remote = at + 1 < rest.size()
                               ? QUrl(rest[at + 1]).adjusted(QUrl::RemoveUserInfo).toString()
                               : QString();
    const auto stopped = [&](const SettledMerge& settled) {
        if (settled.deletesTooMany)
            RefuseDeletes(settled, remote, db, err);
        else
            RefuseConflicts(settled.conflictLines, out, err);
    };
    return Cli::SyncRemote(rest, out, err, SettlingSyncMerge(options.settling, remote, stopped));
}

} // namespace

namespace Cli {

int MergeCommand(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    QStringList positional;
    MergeOptions options;
    if (!ParseOptions(arguments, true, positional, options) || positional.size() < 2)
        return CliDatabase::WrongArguments(err);
    std::vector<std::string> versions;
    const int status =
        MergeInto(positional[0], positional.mid(1), options, false, versions, out, err);
    if (status == 0)
        Remember(positional[0], versions);
    return status;
}

int SyncCommand(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.contains(QLatin1String("--remote")))
        return SyncWithServer(arguments, out, err);
    QStringList positional;
    MergeOptions options;
    if (!ParseOptions(arguments, false, positional, options) || positional.size() != 1)
        return CliDatabase::WrongArguments(err);
    const QString& db = positional[0];
    QStringList copies;
    for (const std::string& copy : ConflictCopies(Paths::FromQt(db)))
        copies << Paths::ToQt(copy);
    if (copies.isEmpty()) {
        out << "No conflict copies of " << Paths::FromQt(db) << " found.\n";
        return 0;
    }
    std::vector<std::string> versions;
    if (const int status = MergeInto(db, copies, options, true, versions, out, err); status != 0)
        return status;
    // Merged, the copies go to the trash, where they can still be brought back.
    int status = 0;
    for (const QString& copy : copies) {
        QString why;
        if (!MoveToTrash(Paths::FromQt(copy), why)) {
            CliDatabase::Fail(err, QStringLiteral("%1 was merged but could not be moved to the "
                                                  "trash: %2")
                                       .arg(copy, why));
            status = 1;
        }
    }
    // While a copy is left, the base stays (BaseStore::RememberRead).
    Remember(db, versions);
    return status;
}

} // namespace Cli
