#pragma once

#include "core/document/LinkDatabase.h"
#include "core/platform/Status.h"

#include <QByteArray>

#include <string>
#include <string_view>

class Document;

// ---- a database and its file's bytes ---------------------------------------------------------

enum class LoadOutcome { NotFound, Loaded, Failed };

struct LoadResult
{
    LoadOutcome outcome = LoadOutcome::NotFound;
    Status status;          // the reader's error when Failed
    bool converted = false; // a pre-5.0.0 file was converted; the caller tells the user
    QByteArray digest;      // FileDigest of the bytes read, when they could be read
};

// What a read needs to know from outside the file.
struct DatabaseReadOptions
{
    // An older layout is copied to BackupPath(backupFolder) before it is converted, when
    // makeBackup is set; a failed copy does not stop the conversion.
    std::string backupFolder;
    bool makeBackup = false;
    // The Export flag (1 ticked, 0 not) of the default category the read makes.
    int defaultCategoryExport = 0;
};

// The bytes of the 5.0.0 layout for the active records, built-in entries left out.
std::string DatabaseText(const LinkDatabase& db);
// Reads `path` completely into `fresh`, an empty database (its built-in names are the ones the
// read uses). A missing file is NotFound and leaves `fresh` empty.
LoadResult ReadDatabaseFile(const std::string& path, LinkDatabase& fresh,
                            const DatabaseReadOptions& options);
// Where an older layout is kept when it is converted: "zendrel4X_Backup.zdd" in that folder.
std::string BackupPath(const std::string& folder);
// Where a save keeps the file it replaces: "links.zdd" -> "links.zdd.bak".
std::string SaveBackupPath(const std::string& path);
// Only ever compared within one run, never stored.
QByteArray FileDigest(std::string_view bytes);
// The digest of the file at path now; false when there is no file. A file that cannot be read
// gives an empty digest, which matches no file's.
bool DiskDigest(const std::string& path, QByteArray& digest);

// ---- the open file of a document -------------------------------------------------------------

// The options a read of the document's file takes: the backup in its startDir, and the default
// category's Export flag as the open database or the options keep it.
DatabaseReadOptions ReadOptionsFor(const Document& doc, bool makeBackup);
// Writes doc.db() to doc.dbPath through a temporary file; only a complete write clears
// `modified`. A file already at dbPath is first copied to SaveBackupPath(dbPath); when that copy
// fails, nothing is written and the error says so.
Status SaveDatabase(Document& doc);
// Whether the file at dbPath now holds other bytes than the ones last read or written.
bool DatabaseFileChanged(const Document& doc);
// A database read by ReadDatabaseFile takes the place of the open one (after the clear hook) at
// `path`; the view is rebuilt, and a converted one is left modified.
void AdoptDatabase(Document& doc, LinkDatabase&& fresh, const std::string& path,
                   const LoadResult& read);
// Reads doc.dbPath. A file that fails to read changes nothing; a read file replaces all records
// and rebuilds the view.
LoadResult LoadDatabase(Document& doc);
// Open as both programs run it: `path` is read completely first, and only a file that read takes
// the place of the open database (after OnDatabaseOpening). A missing file or one that fails to
// read changes nothing; a converted one is left modified for the caller to tell.
LoadResult OpenDatabase(Document& doc, const std::string& path, bool makeBackup = true);
// A new database at path: the built-in entries are added to the records (a caller that had a
// database open clears it first), and the view is rebuilt.
void StartNewDatabase(Document& doc, const std::string& path);
