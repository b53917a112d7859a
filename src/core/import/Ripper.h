#pragma once

#include "core/document/LinkDatabase.h"
#include "core/model/Link.h"
#include "core/model/ListScope.h"
#include "core/platform/Status.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct BookmarkItem;
struct BrowserProfile;
struct ImportIndex;

// One rip as both programs run it: the error that stopped it, the links it added, and its count
// message (set when it did not stop).
struct RipResult
{
    Status status;
    int added = 0;
    std::string message;
    // Sources that could not be read, each with its error; the rip went on without them.
    std::vector<Status> skipped;
};

// Where dropped files go in a mode of the list: the shown category's tab, none on the all-links
// tab, the default category in the views mode.
std::string DropCategory(const LinkDatabase& db, const ListScope& scope);

// Rips links into a database: page and bookmark files, clipboard text, the Favorites folder,
// browser profiles and dropped files. The folder stack is the caller's, since clipboard text is
// ripped on it as the last file import left it. `appended` is told of each link a rip appends,
// once it is in db.links (the window gives it its row, counts it and marks the database
// modified).
class Ripper
{
public:
    Ripper(LinkDatabase& db, std::vector<std::string>& folderStack,
           std::function<void(Link&)> appended = {});
    Ripper(const Ripper&) = delete;
    Ripper& operator=(const Ripper&) = delete;

    // The folder step, the category step and the link step of one line of a page or bookmark
    // file; new links go through Append.
    void ParseBookmarkLine(std::string_view line);
    // One page or bookmark file, its folder stack starting empty. A missing file is passed over;
    // one that cannot be read gives its error, and the links of the lines before stay.
    Status ImportHtmlFile(const std::string& path);
    // Text ripped as clipboard text is: on the folder stack as the last file import left it.
    void ImportText(std::string_view text);
    // The Favorites walk, depth-first; only folders of no attribute but "directory" are entered.
    void ImportFavoritesFolder(const std::string& folder, const std::string& category);
    void ImportShortcutFile(const std::string& path, const std::string& category);
    // The paths of one drop become links of that category (known ones are skipped); answers how
    // many were added.
    int ImportDroppedFiles(const std::vector<std::string>& paths, const std::string& category);
    // Page and bookmark files in the order given, in one import scope. The first file that fails
    // ends the rip with its error; the links of the files before it stay.
    RipResult RipHtmlFiles(const std::vector<std::string>& paths);
    // The Favorites folder counts as found when it is an existing folder that can be listed.
    static bool IsFavoritesFolder(const std::string& path);
    // The Favorites walk of that folder into the default category.
    RipResult RipFavorites(const std::string& folder);
    // Text ripped as clipboard text is. Text with nothing in it (or a first byte 0, where the
    // clipboard's text ends) adds nothing: "No data in Clipboard".
    RipResult RipText(std::string_view text);
    // The steps of a browser profile or an XBEL file, ripped as the lines of a bookmark file are:
    // on a folder stack starting empty, the category by the innermost folder, known URLs skipped.
    void ImportBookmarkItems(const std::vector<BookmarkItem>& items);
    // Reads a browser profile whole before anything is added: a profile that cannot be read
    // gives its error and changes nothing.
    Status ImportBrowserProfile(const BrowserProfile& profile);
    // The profiles in the order given, in one import scope; one that cannot be read is skipped
    // with its error and the others go on. No profile at all is an error.
    RipResult RipBrowserProfiles(const std::vector<BrowserProfile>& profiles);
    // The count messages the imports show, and zendrel-cli prints.
    static std::string BrowserImportMessage(int added, int profiles);
    static std::string HtmlImportMessage(int added, int files);
    static std::string FavoritesImportMessage(int added);
    static std::string ClipboardImportMessage(int added);

    // Appends a link to db.links and tells `appended` of it.
    Link& Append(std::unique_ptr<Link> link);

    LinkDatabase& db;
    std::vector<std::string>& folderStack;
    // Set while an import runs (ImportScope): lets a line's tests skip the scans of all links and
    // categories.
    ImportIndex* importIndex = nullptr;

private:
    std::function<void(Link&)> appended;
};
