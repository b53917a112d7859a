#include "core/import/FirefoxPlaces.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace FirefoxPlaces {

namespace {

// The fixed identifiers of the roots of the bookmark tree.
constexpr std::string_view kRootGuid = "root________";
constexpr std::string_view kMenuGuid = "menu________";

struct RootFolder
{
    std::string_view guid;
    const char* title; // the name the browser's export gives it
};

// Below the menu's own bookmarks, in the order the export writes them; the export leaves the
// mobile bookmarks out, they come last here.
constexpr RootFolder kRootFolders[] = {
    {"toolbar_____", "Bookmarks Toolbar"},
    {"unfiled_____", "Other Bookmarks"},
    {"mobile______", "Mobile Bookmarks"},
};

enum ItemType : int { kBookmark = 1, kFolder = 2 };

struct Row
{
    int64_t id = 0;
    int type = 0;
    std::string title;
    std::string guid;
    std::string url;
    std::vector<size_t> children; // indexes into the rows, in the browser's order
};

class Database
{
public:
    ~Database() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

class Statement
{
public:
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

std::string ColumnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

Status Failure(const QString& shownName, const QString& what)
{
    return Status::Error(QStringLiteral("%1: %2").arg(shownName, what));
}

Status SqliteFailure(const QString& shownName, sqlite3* db)
{
    return Failure(shownName, QStringLiteral("cannot read the bookmarks database: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(db))));
}

Status UnknownLayout(const QString& shownName, const QString& why)
{
    return Failure(
        shownName,
        QStringLiteral("not a Firefox bookmarks database of a known layout (%1)").arg(why));
}

// Both names must be tables: a view of the same name could run a query without end.
Status CheckTables(sqlite3* db, const QString& shownName)
{
    for (const char* name : {"moz_bookmarks", "moz_places"}) {
        Statement query;
        if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = ?", -1, &query.stmt,
                               nullptr) != SQLITE_OK)
            return SqliteFailure(shownName, db);
        sqlite3_bind_text(query.stmt, 1, name, -1, SQLITE_STATIC);
        const int step = sqlite3_step(query.stmt);
        if (step == SQLITE_DONE)
            return UnknownLayout(shownName, QStringLiteral("no such table: %1").arg(name));
        if (step != SQLITE_ROW)
            return SqliteFailure(shownName, db);
        const std::string type = ColumnText(query.stmt, 0);
        if (type != "table")
            return UnknownLayout(
                shownName,
                QStringLiteral("%1 is a %2, not a table").arg(name, QString::fromStdString(type)));
    }
    return Status::Ok();
}

// Ends a statement that runs past its time: SQLite asks every thousand steps of its machine.
class Deadline
{
public:
    Deadline(sqlite3* db_, int milliseconds)
        : db(db_)
    {
        timer.start();
        limit = milliseconds;
        sqlite3_progress_handler(db, 1000, &Deadline::Passed, this);
    }
    ~Deadline() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    bool passed = false;

private:
    static int Passed(void* self)
    {
        auto* deadline = static_cast<Deadline*>(self);
        deadline->passed = deadline->timer.nsecsElapsed() >= deadline->limit * 1'000'000;
        return deadline->passed ? 1 : 0;
    }
    sqlite3* db;
    QElapsedTimer timer;
    qint64 limit = 0;
};

// Every row of the bookmark tree, children listed in their positions.
Status ReadRows(sqlite3* db, const QString& shownName, const Limits& limits, std::vector<Row>& rows)
{
    if (Status status = CheckTables(db, shownName); !status)
        return status;
    Deadline deadline(db, limits.milliseconds);
    Statement query;
    const char* sql = "SELECT b.id, b.parent, b.type, b.title, b.guid, p.url "
                      "FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk "
                      "ORDER BY b.parent, b.position, b.id";
    if (sqlite3_prepare_v2(db, sql, -1, &query.stmt, nullptr) != SQLITE_OK) {
        const std::string_view message = sqlite3_errmsg(db);
        // A database of another program, or of a layout this program does not know.
        if (message.find("no such") != std::string_view::npos)
            return UnknownLayout(
                shownName,
                QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
        return SqliteFailure(shownName, db);
    }
    std::unordered_map<int64_t, size_t> indexOf;
    std::vector<std::pair<int64_t, size_t>> parents;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(query.stmt)) == SQLITE_ROW) {
        if (static_cast<int64_t>(rows.size()) >= limits.rows)
            return Failure(shownName, QStringLiteral("more than %1 bookmarks").arg(limits.rows));
        Row row;
        row.id = sqlite3_column_int64(query.stmt, 0);
        row.type = sqlite3_column_int(query.stmt, 2);
        row.title = ColumnText(query.stmt, 3);
        row.guid = ColumnText(query.stmt, 4);
        row.url = ColumnText(query.stmt, 5);
        parents.emplace_back(sqlite3_column_int64(query.stmt, 1), rows.size());
        indexOf.emplace(row.id, rows.size());
        rows.push_back(std::move(row));
    }
    if (deadline.passed)
        return Failure(shownName, QStringLiteral("reading the bookmarks took longer than %1 ms")
                                      .arg(limits.milliseconds));
    if (step != SQLITE_DONE)
        return SqliteFailure(shownName, db);
    // The rows come ordered by parent and position, so each parent's list is in order too.
    for (const auto& [parent, index] : parents) {
        const auto found = indexOf.find(parent);
        if (found != indexOf.end() && found->second != index)
            rows[found->second].children.push_back(index);
    }
    return Status::Ok();
}

const Row* FindGuid(const std::vector<Row>& rows, const std::vector<size_t>& among,
                    std::string_view guid)
{
    for (const size_t index : among) {
        if (rows[index].guid == guid)
            return &rows[index];
    }
    return nullptr;
}

// The folder's contents, depth first, without recursion: a damaged file may nest deeply. A row
// is taken once, so a loop in a damaged tree ends.
void WalkFolder(const std::vector<Row>& rows, const Row& folder, std::vector<char>& seen,
                BookmarkItems& items)
{
    struct Frame
    {
        const Row* folder;
        size_t next;
    };
    std::vector<Frame> stack{{&folder, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.folder->children.size()) {
            stack.pop_back();
            if (!stack.empty())
                items.push_back({BookmarkItem::Kind::FolderClose, {}, {}, {}});
            continue;
        }
        const size_t index = frame.folder->children[frame.next++];
        if (seen[index])
            continue;
        seen[index] = 1;
        const Row& row = rows[index];
        if (row.type == kFolder) {
            items.push_back({BookmarkItem::Kind::FolderOpen, row.title, {}, {}});
            stack.push_back({&row, 0});
        } else if (row.type == kBookmark && !row.url.empty() &&
                   std::string_view(row.url).substr(0, 6) != "place:") {
            items.push_back({BookmarkItem::Kind::Link, row.title, row.url, {}});
        }
    }
}

} // namespace

Status ReadPlacesInPlace(const QString& databasePath, const QString& shownName,
                         BookmarkItems& items, const Limits& limits)
{
    items.clear();
    Database database;
    const QByteArray path = QFile::encodeName(databasePath);
    if (sqlite3_open_v2(path.constData(), &database.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return SqliteFailure(shownName, database.db);
    // The file comes from outside: its schema runs no function of ours and may not be changed.
    sqlite3_db_config(database.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_exec(database.db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);

    std::vector<Row> rows;
    if (Status status = ReadRows(database.db, shownName, limits, rows); !status)
        return status;
    const Row* root = nullptr;
    for (const Row& row : rows) {
        if (row.guid == kRootGuid) {
            root = &row;
            break;
        }
    }
    const Row* menu = root ? FindGuid(rows, root->children, kMenuGuid) : nullptr;
    if (!menu)
        return Failure(shownName, QStringLiteral("not a Firefox bookmarks database of a known "
                                                 "layout (no bookmarks menu)"));

    // The roots are walked each in its place below, never as a folder inside another: a damaged
    // tree may make the root a child of the menu.
    std::vector<char> seen(rows.size(), 0);
    const auto mark = [&rows, &seen](const Row* row) {
        if (row)
            seen[static_cast<size_t>(row - rows.data())] = 1;
    };
    mark(root);
    mark(menu);
    for (const RootFolder& rootFolder : kRootFolders)
        mark(FindGuid(rows, root->children, rootFolder.guid));
    WalkFolder(rows, *menu, seen, items);
    for (const RootFolder& rootFolder : kRootFolders) {
        const Row* folder = FindGuid(rows, root->children, rootFolder.guid);
        if (!folder || folder->children.empty())
            continue;
        items.push_back({BookmarkItem::Kind::FolderOpen, rootFolder.title, {}, {}});
        WalkFolder(rows, *folder, seen, items);
        items.push_back({BookmarkItem::Kind::FolderClose, {}, {}, {}});
    }
    return Status::Ok();
}

Status ReadPlaces(const QString& databasePath, BookmarkItems& items)
{
    items.clear();
    const QString shownName = QDir::toNativeSeparators(databasePath);
    if (!QFileInfo(databasePath).isFile())
        return Failure(shownName, QStringLiteral("no such file"));
    QTemporaryDir copyDir;
    if (!copyDir.isValid())
        return Failure(shownName, QStringLiteral("cannot make a temporary folder for a copy: %1")
                                      .arg(copyDir.errorString()));
    const QString copy = copyDir.filePath(QStringLiteral("places.sqlite"));
    QFile database(databasePath);
    if (!database.copy(copy))
        return Failure(shownName, QStringLiteral("cannot copy: %1").arg(database.errorString()));
    // The log beside the copy, under the name SQLite looks for: what the browser wrote last may
    // be there only. The shared-memory index is not copied; SQLite rebuilds it from the log.
    const QString wal = databasePath + QStringLiteral("-wal");
    if (QFileInfo::exists(wal)) {
        QFile log(wal);
        if (!log.copy(copy + QStringLiteral("-wal")))
            return Failure(QDir::toNativeSeparators(wal),
                           QStringLiteral("cannot copy: %1").arg(log.errorString()));
    }
    // SQLite must be able to write beside a copy of a read-only file to replay its log.
    for (const QString& copied : {copy, copy + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(copied))
            QFile::setPermissions(copied, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return ReadPlacesInPlace(copy, shownName, items);
}

} // namespace FirefoxPlaces
