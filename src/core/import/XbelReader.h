#pragma once

#include "core/import/BookmarkItem.h"
#include "core/platform/Status.h"

#include <QString>

#include <string_view>

// XBEL 1.0, the XML bookmark exchange format of desktop bookmark editors and sync tools.
namespace XbelReader {

// True when the text (the start of a file is enough) is XML whose root element is "xbel".
bool IsXbel(std::string_view head);

// A folder becomes a folder step with its title, a bookmark a link (title, href, and desc as its
// note: its lines trimmed, blank ones left out); aliases, separators, info and anything unknown
// are passed over, and so is a bookmark without href. On failure `items` is empty and the
// message names the file (shownName), the line and what was wrong.
Status Parse(std::string_view bytes, const QString& shownName, BookmarkItems& items);

} // namespace XbelReader
