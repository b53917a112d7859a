/*
 * Carries the steps the database commands have in common: lock, load, look up what the user named,
 * save. A command that writes calls LockForWriting before it loads, so that what it read cannot be
 * outdated by another holder of the lock, and keeps the lock until it has saved. The helpers print
 * their own message on failure and return false or an exit status, so a caller only has to stop.
 */
#include "cli/CliDatabase.h"

#include "cli/Cli.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/storage/DatabaseFile.h"

#include <ostream>

namespace {

// A name typed on a terminal is UTF-8 while a database written on Windows holds Windows-1252:
// a stored name that shows as the typed text is the one meant.
template <typename Records, typename NameOf>
std::string StoredName(const Records& records, const QString& typed, NameOf nameOf)
{
    std::string bytes = CliDatabase::Bytes(typed);
    for (const auto& record : records) {
        if (record->active && nameOf(*record) == bytes)
            return bytes;
    }
    // A second pass, so that an exact match of bytes wins over one that only looks the same. "é"
    // typed as the bytes C3 A9 misses a stored E9 in the first pass and finds it here, and the
    // stored byte is what comes back.
    for (const auto& record : records) {
        if (record->active && Text::ToQString(nameOf(*record)) == typed)
            return nameOf(*record);
    }
    return bytes;
}

bool Open(Document& doc, const QString& db, bool makeBackup, bool createMissing, bool& converted,
          std::ostream& err)
{
    const std::string path = Paths::FromQt(db);
    DatabaseReadOptions options;
    options.backupFolder = Paths::CurrentDir();
    options.makeBackup = makeBackup;
    const LoadResult result = OpenDatabase(doc, path, options);
    switch (result.outcome) {
    case LoadOutcome::NotFound:
        // Only LoadOrCreate asks for this; for Load a missing file is an error.
        if (createMissing) {
            StartNewDatabase(doc, path, 0);
            return true;
        }
        CliDatabase::Fail(err, db + QStringLiteral(": Database not found!"));
        return false;
    case LoadOutcome::Failed:
        CliDatabase::Fail(err, result.status.message());
        return false;
    case LoadOutcome::Loaded:
        break;
    }
    // Set only after a real load. The other ways out leave it alone, so callers start it at false.
    converted = result.converted;
    return true;
}

} // namespace

namespace CliDatabase {

std::string Bytes(const QString& argument)
{
    return Text::FromQString(argument);
}

void Fail(std::ostream& err, const QString& message)
{
    err << "zendrel-cli: " << message.toStdString() << '\n';
}

int WrongArguments(std::ostream& err)
{
    err << Cli::Usage();
    return 2;
}

bool Load(Document& doc, const QString& db, bool makeBackup, bool& converted, std::ostream& err)
{
    return Open(doc, db, makeBackup, false, converted, err);
}

bool LockForWriting(DatabaseLock& lock, const QString& db, std::ostream& err)
{
    switch (lock.Lock(Paths::FromQt(db), kLockWaitMs)) {
    case DatabaseLock::Outcome::Locked:
        // A lock carried over from another machine, or one that held nothing: said once, and
        // the command goes on.
        if (const QString taken = lock.TakeOverText(); !taken.isEmpty())
            Fail(err, taken);
        return true;
    case DatabaseLock::Outcome::HeldByOther:
        Fail(err, QStringLiteral("%1 is in use by another Zendrel (process %2)")
                      .arg(db)
                      .arg(lock.HolderPid()));
        return false;
    case DatabaseLock::Outcome::Failed:
        Fail(err, lock.ErrorText());
        return false;
    }
    // Every outcome above returns; this covers a value outside the enumeration.
    return false;
}

bool LoadOrCreate(Document& doc, const QString& db, std::ostream& err)
{
    bool converted = false;
    return Open(doc, db, true, true, converted, err);
}

int SaveAndReport(Document& doc, const std::string& message, std::ostream& out, std::ostream& err)
{
    if (Status status = SaveDatabase(doc); !status) {
        Fail(err, status.message());
        return 1;
    }
    out << message << '\n';
    return 0;
}

bool OpenForWriting(DatabaseLock& lock, Document& doc, const QString& db, std::ostream& err)
{
    // The order matters: when the lock is refused, && keeps the database from being opened at all.
    return LockForWriting(lock, db, err) && LoadOrCreate(doc, db, err);
}

std::string StoredCategoryCode(const Document& doc, const QString& typed)
{
    return StoredName(doc.db().categories, typed, [](const Category& c) { return c.code; });
}

bool FindActiveView(const Document& doc, const QString& typed, std::string& name, std::ostream& err)
{
    name = StoredName(doc.db().views, typed, [](const View& v) { return v.name; });
    // StoredName answers with the typed bytes when nothing matches, so its result alone does not
    // prove that the view exists.
    for (const auto& view : doc.db().views) {
        if (view->active && view->name == name)
            return true;
    }
    Fail(err, QStringLiteral("no active view is named \"%1\"").arg(typed));
    return false;
}

bool IsScopeOption(const QString& option)
{
    return option == QLatin1String("--category") || option == QLatin1String("--view") ||
           option == QLatin1String("--search");
}

bool ApplyScope(const Document& doc, const QString& option, const QString& value, ListScope& scope,
                std::ostream& err)
{
    // Starts from a fresh scope, so nothing of an earlier one stays; the all-links tab remains for
    // --search and for no option.
    scope = ListScope();
    scope.tab = doc.db().allLinksName;
    if (option == QLatin1String("--category")) {
        // Unlike --view, a category that no record has is not an error here: the typed bytes
        // become the tab.
        scope.tab = StoredCategoryCode(doc, value);
    } else if (option == QLatin1String("--view")) {
        scope.viewsMode = true;
        return FindActiveView(doc, value, scope.tab, err);
    } else if (option == QLatin1String("--search")) {
        scope.search = Bytes(value);
    }
    return true;
}

} // namespace CliDatabase
