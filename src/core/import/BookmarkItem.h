#pragma once

#include <string>
#include <vector>

// One step of a bookmark tree read from a browser profile or an XBEL file, in the order the
// browser's own bookmark export would write it: a folder opens, a link, a folder closes. The rip
// takes these steps as it takes the lines of a bookmark file, so both end alike.
struct BookmarkItem
{
    enum class Kind { FolderOpen, Link, FolderClose };

    Kind kind = Kind::Link;
    std::string title; // the folder's name, or the link's description (UTF-8)
    std::string url;
    std::string note; // an XBEL desc; may hold line ends
};

using BookmarkItems = std::vector<BookmarkItem>;

// The number of links among the steps.
inline int CountLinks(const BookmarkItems& items)
{
    int count = 0;
    for (const BookmarkItem& item : items)
        count += item.kind == BookmarkItem::Kind::Link ? 1 : 0;
    return count;
}
