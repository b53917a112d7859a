/*
 * Builds a bookmark database through direct SQLite calls. The constructor makes the schema and the
 * root rows; after that folders, bookmarks and separators all go through Insert, which numbers
 * them within their parent and gives back the row id that children refer to. Positions and guids
 * come from counters in memory, and the two insert statements are prepared on first use and kept
 * until Close(), after which no row can be added. A failed insert or Exec prints SQLite's message
 * and aborts the program.
 */
#include "common/PlacesWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// SQLite can leave the handle null when opening fails, so there may be no message to ask for.
[[noreturn]] void Fail(sqlite3* db, const char* what)
{
    std::fprintf(stderr, "PlacesWriter: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::abort();
}

// The browser's own tables, columns and indexes of the bookmark tree.
constexpr const char* kSchema = R"(
CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,
  frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,
  recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host));
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR,
  rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL,
  typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER,
  guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL,
  description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES
  moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,
  recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL,
  parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT,
  dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,
  syncChangeCounter INTEGER NOT NULL DEFAULT 1);
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_bookmarks_itemindex ON moz_bookmarks (fk, type);
CREATE INDEX moz_bookmarks_parentindex ON moz_bookmarks (parent, position);
CREATE UNIQUE INDEX moz_bookmarks_guid_uniqueindex ON moz_bookmarks (guid);
)";

// Both lists follow the order of PlacesWriter::Root, since RootId() uses the enum value as an
// index: Toolbar is 1 in each.
constexpr const char* kRootGuids[] = {"menu________", "toolbar_____", "tags________",
                                      "unfiled_____", "mobile______"};
constexpr const char* kRootTitles[] = {"menu", "toolbar", "tags", "unfiled", "mobile"};

} // namespace

PlacesWriter::PlacesWriter(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Tables left in an old file would make CREATE TABLE fail, and an old log belongs to the file
    // just removed.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        Fail(db, "open");
    // Set before WAL mode is first used, so SQLite keeps the index of the log in its own memory
    // and makes no -shm file.
    Exec("PRAGMA locking_mode = EXCLUSIVE");
    Exec("PRAGMA journal_mode = WAL");
    // By default SQLite copies the log into the file once it has grown enough; turned off, rows
    // stay in the log until Checkpoint() or Close().
    Exec("PRAGMA wal_autocheckpoint = 0");
    Exec(kSchema);
    Begin();
    // The first row of an empty table gets id 1, which the update below and the parent of the five
    // roots rely on.
    Insert(2, 0, std::string(), 0); // the root of every root, guid root________
    Exec("UPDATE moz_bookmarks SET guid = 'root________' WHERE id = 1");
    for (int i = 0; i < 5; ++i) {
        roots[i] = Insert(2, 1, std::string(kRootTitles[i]), 0);
        // Insert gave the row a counted guid; the root's fixed one replaces it.
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "UPDATE moz_bookmarks SET guid = ? WHERE id = ?", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, kRootGuids[i], -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, roots[i]);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail(db, "root");
        sqlite3_finalize(stmt);
    }
    Commit();
}

PlacesWriter::~PlacesWriter()
{
    Close();
}

void PlacesWriter::Close()
{
    // Statements go first, as sqlite3_close refuses a connection that still has some. Finalising
    // null does nothing and the pointers are cleared, so the destructor may run this again after
    // an explicit Close().
    sqlite3_finalize(insertBookmark);
    sqlite3_finalize(insertPlace);
    insertBookmark = insertPlace = nullptr;
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

void PlacesWriter::Exec(const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(db, sql);
}

void PlacesWriter::Begin()
{
    // Transactions do not nest: a second BEGIN before Commit() fails and aborts.
    Exec("BEGIN");
}

void PlacesWriter::Commit()
{
    Exec("COMMIT");
}

void PlacesWriter::Checkpoint()
{
    // Call it outside Begin() and Commit(): SQLite refuses a checkpoint during the connection's
    // own write transaction, and Exec would abort.
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

int64_t PlacesWriter::RootId(Root root) const
{
    return roots[static_cast<int>(root)];
}

// Type 1 is a bookmark, 2 a folder and 3 a separator. A place of 0 leaves fk NULL, and a title of
// nullopt is stored as NULL while an empty string stays empty text.
int64_t PlacesWriter::Insert(int type, int64_t parent, const std::optional<std::string>& title,
                             int64_t place)
{
    if (!insertBookmark &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO moz_bookmarks (type, fk, parent, position, title, "
                           "dateAdded, lastModified, guid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insertBookmark, nullptr) != SQLITE_OK)
        Fail(db, "prepare bookmark");
    sqlite3_stmt* stmt = insertBookmark;
    sqlite3_bind_int(stmt, 1, type);
    if (place)
        sqlite3_bind_int64(stmt, 2, place);
    sqlite3_bind_int64(stmt, 3, parent);
    // A parent not seen before starts at 0, so its children get 0, 1, 2 in the order they are
    // added.
    sqlite3_bind_int(stmt, 4, nextPosition[parent]++);
    if (title)
        sqlite3_bind_text(stmt, 5, title->data(), static_cast<int>(title->size()),
                          SQLITE_TRANSIENT);
    // Fixed times, so the rows do not depend on the clock.
    sqlite3_bind_int64(stmt, 6, 1700000000000000);
    sqlite3_bind_int64(stmt, 7, 1700000000000000);
    char guid[32];
    // A letter and eleven digits make 12 characters, the length of the root guids: 7 gives
    // g00000000007. Places draw on the same counter with the letter p.
    std::snprintf(guid, sizeof guid, "g%011lld", static_cast<long long>(++nextGuid));
    sqlite3_bind_text(stmt, 8, guid, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Fail(db, "insert bookmark");
    sqlite3_reset(stmt);
    // A reset alone keeps the bound values: a folder added after a bookmark would inherit its fk,
    // and an untitled row the title before it.
    sqlite3_clear_bindings(stmt);
    return sqlite3_last_insert_rowid(db);
}

int64_t PlacesWriter::Folder(int64_t parent, const std::string& title)
{
    return Insert(2, parent, title, 0);
}

void PlacesWriter::Bookmark(int64_t parent, const std::optional<std::string>& title,
                            const std::string& url)
{
    if (!insertPlace && sqlite3_prepare_v2(db,
                                           "INSERT INTO moz_places (url, title, guid, "
                                           "foreign_count) VALUES (?, ?, ?, 1)",
                                           -1, &insertPlace, nullptr) != SQLITE_OK)
        Fail(db, "prepare place");
    sqlite3_stmt* stmt = insertPlace;
    sqlite3_bind_text(stmt, 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    // The page's own title differs from the bookmark's: the bookmark's is the one shown.
    sqlite3_bind_text(stmt, 2, "page title", -1, SQLITE_STATIC);
    char guid[32];
    std::snprintf(guid, sizeof guid, "p%011lld", static_cast<long long>(++nextGuid));
    sqlite3_bind_text(stmt, 3, guid, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        Fail(db, "insert place");
    sqlite3_reset(stmt);
    // The place goes in first because the bookmark's fk is its row id. Every call adds a new
    // place, even for a URL already present.
    Insert(1, parent, title, sqlite3_last_insert_rowid(db));
}

void PlacesWriter::Separator(int64_t parent)
{
    Insert(3, parent, std::nullopt, 0);
}

// Works on a connection of its own, so the path must not be one that an open PlacesWriter holds
// locked: the SQL would fail and abort.
void PlacesWriter::Execute(const QString& path, const char* sql)
{
    sqlite3* other = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &other) != SQLITE_OK ||
        sqlite3_exec(other, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(other, sql);
    sqlite3_close(other);
}
