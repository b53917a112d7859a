#pragma once

#include "core/document/Document.h"
#include "core/model/ListScope.h"
#include "core/platform/DatabaseLock.h"

#include <QString>
#include <QStringList>

#include <iosfwd>
#include <string>

// Helpers the database commands of zendrel-cli share.
namespace CliDatabase {

// An argument as the bytes the database compares it with.
std::string Bytes(const QString& argument);

// Loads DB into doc (an older layout is backed up in the current folder). On failure the message is
// on err and the answer is false.
bool Load(Document& doc, const QString& db, bool makeBackup, bool& converted, std::ostream& err);

// How long a command that writes waits for a database another Zendrel holds.
constexpr int kLockWaitMs = 10000;

// Takes the lock of DB for a command that writes it, waiting up to kLockWaitMs. On failure the
// message is on err and the answer is false; nothing has been read or written.
bool LockForWriting(DatabaseLock& lock, const QString& db, std::ostream& err);

// Load with a backup of an older file, or a new database of that path when there is no such file.
bool LoadOrCreate(Document& doc, const QString& db, std::ostream& err);

// What every importing command does first: LockForWriting, then LoadOrCreate. On failure the
// message is on err and the answer is false.
bool OpenForWriting(DatabaseLock& lock, Document& doc, const QString& db, std::ostream& err);

void Fail(std::ostream& err, const QString& message);

// Saves doc and prints the rip's message on out: the exit code of an importing command.
int SaveAndReport(Document& doc, const std::string& message, std::ostream& out, std::ostream& err);

// The usage on err, and the exit code of wrong arguments.
int WrongArguments(std::ostream& err);

// The stored code of the active category that shows as the typed text (a database written on
// Windows holds Windows-1252), else the typed bytes.
std::string StoredCategoryCode(const Document& doc, const QString& typed);

// The stored name of the active view meant by the typed text. False, with the message on err,
// when no active view has that name.
bool FindActiveView(const Document& doc, const QString& typed, std::string& name,
                    std::ostream& err);

// True when the option names a SCOPE (--category, --view, --search).
bool IsScopeOption(const QString& option);

// Sets `scope` to what the main list would show for the SCOPE: category mode with
// that category's tab, views mode with that view, or a quick search. An empty option leaves every
// active link shown. False, with the message on err, when --view names no active view.
bool ApplyScope(const Document& doc, const QString& option, const QString& value, ListScope& scope,
                std::ostream& err);

} // namespace CliDatabase

namespace Cli {

int List(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Convert(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Import(const QStringList& arguments, std::ostream& out, std::ostream& err);
int ImportFavorites(const QStringList& arguments, std::ostream& out, std::ostream& err);
int ImportText(const QStringList& arguments, std::ostream& out, std::ostream& err);
int ImportBrowser(const QStringList& arguments, std::ostream& out, std::ostream& err);
// Link health: neither changes DB.
int Check(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Duplicates(const QStringList& arguments, std::ostream& out, std::ostream& err);
// Fills empty descriptions (and notes) from the links' pages, and saves DB.
int FetchTitles(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace Cli
