#pragma once

#include "core/import/BookmarkItem.h"
#include "core/platform/Status.h"

#include <QString>

#include <cstdint>

// Firefox keeps its bookmarks in the SQLite database places.sqlite of each profile.
namespace FirefoxPlaces {

// Reads the bookmarks of a places database. The database and its write-ahead log are copied into
// a temporary folder first and the copy is read: a running browser holds its file locked, and its
// latest changes may still lie in the log only. The steps come in the order of the browser's
// own HTML export: the menu's bookmarks outside every folder, then "Bookmarks Toolbar", "Other
// Bookmarks" and "Mobile Bookmarks" as folders, each when it holds anything; separators and
// place: queries are left out. On failure `items` is empty and the message names the file.
Status ReadPlaces(const QString& databasePath, BookmarkItems& items);

// What one read may cost: a file from outside cannot hold the rip for ever, nor fill memory.
struct Limits
{
    int64_t rows = 4'000'000;
    int milliseconds = 20'000;
};

// The same on a database that may be opened as it is (no copy is made; it may be changed by
// SQLite's recovery of its log). Only the tables moz_bookmarks and moz_places are read, never
// views of those names.
Status ReadPlacesInPlace(const QString& databasePath, const QString& shownName,
                         BookmarkItems& items, const Limits& limits = {});

} // namespace FirefoxPlaces
