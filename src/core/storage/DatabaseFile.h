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

// Writes doc.db() to doc.dbPath through a temporary file; only a complete write clears
// `modified`. A file already at dbPath is first copied to SaveBackupPath(dbPath); when that copy
// fails, nothing is written and the error says so.
Status SaveDatabase(Document& doc);
// Whether the file at dbPath now holds other bytes than the ones last read or written.
bool DatabaseFileChanged(const Document& doc);
// A database read by ReadDatabaseFile takes the place of the open one at `path`
// (Document::Adopt: the document signals aboutToClear, then replaced); a converted one is left
// modified.
void AdoptDatabase(Document& doc, LinkDatabase&& fresh, const std::string& path,
                   const LoadResult& read);
// Reads doc.dbPath. A file that fails to read changes nothing; a read file replaces all records.
LoadResult LoadDatabase(Document& doc, const DatabaseReadOptions& options);
// Open as both programs run it: `path` is read completely first, and only a file that read takes
// the place of the open database (the document signals aboutToOpen first). A missing file or one
// that fails to read changes nothing; a converted one is left modified for the caller to tell.
LoadResult OpenDatabase(Document& doc, const std::string& path, const DatabaseReadOptions& options);
// A new database at path, of the built-in entries alone (the default category with that Export
// flag), in the place of the open one.
void StartNewDatabase(Document& doc, const std::string& path, int defaultCategoryExport);
