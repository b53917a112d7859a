#pragma once

#include "core/import/BookmarkItem.h"
#include "core/platform/Status.h"

#include <QString>

#include <string_view>

// The browsers of the Chromium family keep their bookmarks in a JSON file named "Bookmarks" in
// each profile folder.
namespace ChromiumBookmarks {

// The steps in the order of the browser's own HTML export: the bookmark bar as a folder of the
// name the file gives it, then the other and the synced bookmarks outside every folder. On
// failure `items` is empty and the message names the file (shownName) and what was wrong.
Status Parse(std::string_view bytes, const QString& shownName, BookmarkItems& items);
Status ReadFile(const QString& path, BookmarkItems& items);

} // namespace ChromiumBookmarks
