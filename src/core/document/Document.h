#pragma once

#include "core/document/LinkDatabase.h"
#include "core/document/Settings.h"
#include "core/model/Category.h"
#include "core/model/ColumnDefs.h"
#include "core/model/Link.h"
#include "core/model/ListScope.h"
#include "core/model/Rule.h"
#include "core/model/View.h"
#include "core/platform/LargeBlock.h"
#include "core/platform/Status.h"
#include "core/platform/WindowPlace.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct BookmarkItem;
struct BrowserProfile;
struct ImportIndex;

// All state of a running program and every operation on it that needs no widget. The main window
// MainWindow derives from it, so each field and operation is a member of the main window under its
// own name; zendrel-cli, the tests and the benchmarks use the document alone. Where an operation
// ends with a window update, it calls a virtual hook that MainWindow overrides; the document never
// touches a widget.
class Document
{
public:
    Document();
    virtual ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The records of the open database.
    LinkDatabase& db() { return records; }
    const LinkDatabase& db() const { return records; }

    // ---- data -----------------------------------------------------------------------------
    int previousTabIndex = 0;
    std::string startDir;
    bool modified = false;
    std::string untitledName = "Untitled.zdd";
    std::string currentTab = "All Links";
    std::vector<std::string> folderStack;
    std::string appTitle = "Zendrel 5";
    std::string dbPath;
    // The digest of the database file as this document last read or wrote it (empty for a
    // database never on disk).
    QByteArray dbFileDigest;

    // The options file's fields.
    Settings settings;
    // The search text as the document alone knows it (zendrel-cli, tests); the main window
    // answers the hooks below from its controls instead, and the view mode from its box.
    std::string searchText;

    // What the list shows, from the hooks below and currentTab.
    ListScope ShownScope() const { return {SearchText(), ViewModeIndex() != 0, currentTab}; }

    // ---- hooks the main window overrides --------------------------------------------------
    virtual std::string SearchText() const { return searchText; }
    virtual int ViewModeIndex() const { return settings.viewModeIndex; }
    virtual int CurrentTabIndex() const { return settings.startTabIndex; }
    // Called whenever `modified` is set or cleared (the Save button follows it).
    virtual void OnModifiedChanged() {}
    // A link was appended (the last of links): the window gives it a row when its list shows
    // it, and counts it among the active links.
    virtual void OnLinkAppended(Link& link) { (void)link; }
    // Before the options are written: copy the list's current column widths into columnDefs.
    virtual void StoreColumnWidths() {}
    virtual QRect WindowRect() const { return windowRect; }
    virtual void SetWindowRect(const QRect& rect) { windowRect = rect; }
    // The place the window-parameter file holds, unchecked; the window fits it to a screen.
    virtual void SetWindowPlace(const WindowPlace& place) { SetWindowRect(SaturatedRect(place)); }
    // The whole window after a load or New. The document's part: columns sorted by position,
    // `modified` cleared.
    virtual void RebuildMainView();
    // A database that OpenDatabase read is about to replace the open one.
    virtual void OnDatabaseOpening() {}

    void SetModified(bool value);

    // ---- import (import/) -------------------------------------------------------------------
    // The folder step, the category step and the link step of one line of a page or bookmark
    // file; new links go through AppendLink.
    void ParseBookmarkLine(std::string_view line);
    // One page or bookmark file, its folder stack starting empty. A missing file is passed over;
    // one that cannot be read gives its error, and the links of the lines before stay.
    Status ImportHtmlFile(const std::string& path);
    // Text ripped as clipboard text is: on the folder stack as the last file import left it.
    void ImportText(std::string_view text);
    // The Favorites walk, depth-first; only folders of no attribute but "directory" are entered.
    void ImportFavoritesFolder(const std::string& folder, const std::string& category);
    void ImportShortcutFile(const std::string& path, const std::string& category);
    // Where dropped files go in the current mode.
    std::string DropCategory() const;
    // The paths of one drop become links (known ones are skipped); answers how many were added.
    int ImportDroppedFiles(const std::vector<std::string>& paths);
    // One rip as both programs run it: the error that stopped it, the links it added, and its
    // count message (set when it did not stop).
    struct RipResult
    {
        Status status;
        int added = 0;
        std::string message;
        // Sources that could not be read, each with its error; the rip went on without them.
        std::vector<Status> skipped;
    };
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
    // Set while an import runs (ImportScope): lets a line's tests skip the scans of all links and
    // categories.
    ImportIndex* importIndex = nullptr;

    // ---- persistence ----------------------------------------------------------------------
    std::string OptionsPath() const;
    std::string WindowParamsPath() const;
    void ApplyDefaultOptions();
    Status ReadOptions();
    Status WriteOptions();
    Status ReadWindowParams();
    Status WriteWindowParams();
    // Parses options lines into this document (the file layer is ReadOptions).
    Status ParseOptions(const std::vector<std::string>& lines, const QString& fileName);
    std::vector<std::string> OptionsLines();

    // Destroys every link, category, view and rule; OnDatabaseCleared lets the window drop what
    // still points at them.
    void ClearDatabase();
    virtual void OnDatabaseCleared() {}
    // The default category as a load or New makes it, its export flag the user's last choice.
    std::unique_ptr<Category> MakeDefaultCategory() const;
    // That choice: the open database's default category when it has one, else the kept value.
    int DefaultCategoryExport() const;

    // The append pattern: append, give it a row when it is shown, count it, mark modified.
    Link& AppendLink(std::unique_ptr<Link> link);
    // ---- editing links ---------------------------------------------------------------------
    // The LinkDatabase edits of the same names, and the document marked modified (an undo with
    // nothing to undo changes nothing). The rows are the caller's.
    Link& AddLinkRecord(const NewLinkFields& fields, bool& madeCategory);
    bool ApplyLinkEdit(const std::vector<Link*>& edited, const LinkEdit& edit);
    void DeleteLinkRecords(const std::vector<Link*>& gone);
    bool UndoDeleteLinks();
    void VisitLinkRecord(Link& link);

private:
    LinkDatabase records;
    QRect windowRect;
};
