#pragma once

#include "core/platform/Status.h"

#include <string>
#include <string_view>
#include <vector>

class LinkDatabase;
struct ListScope;

// The reports: the exported categories that have active links, each with its links, as an HTML
// list, an HTML table with an index, a Netscape bookmark file or an XBEL file.
namespace Reports {

// The kinds of report, in the order the Reports dialog lists them.
enum class Kind { List, Table, Bookmarks, Xbel };

// What a report is made of: the records, and the links it takes.
struct Source
{
    const LinkDatabase& db;
    // Only the links this scope shows (the list's current view); nullptr: every active link.
    const ListScope* scope = nullptr;
    // Lists the categories not marked for export too (the user chose to include them).
    bool everyCategory = false;
};

// Each report as the bytes of its file, and as lines.
std::string ListText(const Source& source);
std::string TableText(const Source& source);
std::string BookmarkText(const Source& source);
std::vector<std::string> ListLines(const Source& source);
std::vector<std::string> TableLines(const Source& source);
std::vector<std::string> BookmarkLines(const Source& source);
// XBEL 1.0 in UTF-8: the exported categories as folders with their links.
std::vector<std::string> XbelLines(const Source& source);

Status WriteList(const std::string& path, const Source& source);
Status WriteTable(const std::string& path, const Source& source);
Status WriteBookmarks(const std::string& path, const Source& source);
Status WriteXbel(const std::string& path, const Source& source);
// Copies the pictures of the table report from picturesFolder beside it, where they are missing.
void CopyPictures(const std::string& reportPath, const std::string& picturesFolder);
// Writes a report of that kind; a table report gets its pictures from picturesFolder once
// written.
Status Write(Kind kind, const std::string& path, const Source& source,
             const std::string& picturesFolder);

// & < > and " as entities: a link's text never becomes markup in the report.
std::string HtmlEscape(std::string_view text);

} // namespace Reports
