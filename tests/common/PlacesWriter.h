#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// Writes a Firefox places database through SQLite, with the tables, indexes and roots the
// browser makes, for tests and benchmarks. The database is in WAL mode and held with an exclusive
// lock, as a running browser holds it; nothing is checkpointed into the file until Checkpoint()
// or the writer is closed, so what is written after the last checkpoint lies in the -wal file
// only.
class PlacesWriter
{
public:
    enum class Root { Menu, Toolbar, Tags, Unfiled, Mobile };

    explicit PlacesWriter(const QString& path);
    ~PlacesWriter();
    PlacesWriter(const PlacesWriter&) = delete;
    PlacesWriter& operator=(const PlacesWriter&) = delete;

    int64_t RootId(Root root) const;
    int64_t Folder(int64_t parent, const std::string& title);
    // A title of nullopt is stored as NULL, as the browser stores an untitled bookmark.
    void Bookmark(int64_t parent, const std::optional<std::string>& title, const std::string& url);
    void Separator(int64_t parent);

    // Many rows in one transaction.
    void Begin();
    void Commit();
    // Everything written so far into the database file, the log emptied.
    void Checkpoint();
    // Closing the last connection merges the log into the file.
    void Close();

    // Runs SQL on a database file, made when missing (fixtures of other or spoilt layouts).
    static void Execute(const QString& path, const char* sql);

private:
    int64_t Insert(int type, int64_t parent, const std::optional<std::string>& title,
                   int64_t place);
    void Exec(const char* sql);

    sqlite3* db = nullptr;
    sqlite3_stmt* insertBookmark = nullptr;
    sqlite3_stmt* insertPlace = nullptr;
    int64_t roots[5] = {};
    std::unordered_map<int64_t, int> nextPosition;
    int64_t nextGuid = 0;
};
