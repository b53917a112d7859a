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
    bool exportCurrentView = false;
    std::string startDir;
    bool modified = false;
    std::string untitledName = "Untitled.zdd";
    std::string currentTab = "All Links";
    std::string appTitle = "Zendrel 5";
    std::string dbPath;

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
    // A new link got past IsLinkShown and wants a row.
    virtual void AddLinkRow(Link& link) { (void)link; }
    // The number of active links changed by one appended link.
    virtual void OnLinkAppended() {}
    // Before the options are written: copy the list's current column widths into columnDefs.
    virtual void StoreColumnWidths() {}
    virtual QRect WindowRect() const { return windowRect; }
    virtual void SetWindowRect(const QRect& rect) { windowRect = rect; }
    // The place the window-parameter file holds, unchecked; the window fits it to a screen.
    virtual void SetWindowPlace(const WindowPlace& place) { SetWindowRect(SaturatedRect(place)); }
    // The whole window after a load or New. The document's part: columns sorted by position,
    // `modified` cleared.
    virtual void RebuildMainView();

    void SetModified(bool value);

    // ---- what the list shows ---------------------------------------------------------------
    // The mode is read from the hooks above: search text, view mode, currentTab.
    virtual bool IsLinkShown(int index) const;
    // The same decision with the mode given explicitly.
    bool IsLinkShown(int index, const std::string& search, bool viewsMode,
                     const std::string& tab) const;
    bool IsSearchMatch(int index, const std::string& search) const;
    bool IsCategoryMatch(int index, const std::string& tab) const;
    bool IsViewMatch(int index, const std::string& tab) const;
    // Whether a link passes one rule; a rule of an unknown code passes every link.
    static bool RulePasses(const Rule& rule, const Link& link);

    // ---- cells and the order of rows --------------------------------------------------------
    // The text a column shows for a link; a caption that names no field shows "".
    static std::string CellText(const ColumnDef& def, const Link& link);
    // The list's comparison: 1 when row A belongs after row B by sortColumn and sortDescending,
    // else 0. Only visible definitions captioned sortColumn give a key.
    int CompareRows(const Link& a, const Link& b) const;
    bool HasSortKey() const;
    // Orders rows stably; without a key the order stays. Descending keeps equal keys in order too.
    void SortLinkRows(std::vector<Link*>& rows) const;
    // Where a row added to sorted rows takes its place: after every row it does not precede.
    size_t SortedInsertPosition(const std::vector<Link*>& rows, const Link& link) const;
    // The links the list shows in the current mode, in the order of links.
    std::vector<Link*> ShownLinks() const;

    // ---- views and rules (views/) -------------------------------------------------------------
    void DeleteViewByName(const std::string& name);
    void DeactivateViewRules(const std::string& name);
    void AddView(const std::string& name);
    // Replaces the rules of a view by the rows, in their order.
    void StoreViewRules(const std::vector<RuleRow>& rows, const std::string& name);
    // The active rules of a view as rows, in list order.
    std::vector<RuleRow> ViewRuleRows(const std::string& name) const;
    // The names of the active views, in list order.
    std::vector<std::string> ActiveViewNames() const;

    // ---- database file (storage/) -----------------------------------------------------------
    enum class LoadOutcome { NotFound, Loaded, Failed };
    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::NotFound;
        Status status;          // the reader's error when Failed
        bool converted = false; // a pre-5.0.0 file was converted; the caller tells the user
    };

    // The bytes of the 5.0.0 layout for the active records, built-in entries left out.
    std::string DatabaseText() const;
    // Writes to dbPath through a temporary file; only a complete write clears `modified`. A file
    // already at dbPath is first copied to SaveBackupPath(dbPath); when that copy fails, nothing
    // is written and the error says so.
    Status SaveDatabase();
    // Where a save keeps the file it replaces: "links.zdd" -> "links.zdd.bak".
    static std::string SaveBackupPath(const std::string& path);
    // The digest of the database file as this document last read or wrote it (empty for a
    // database never on disk), and whether the file at dbPath now holds other bytes.
    QByteArray dbFileDigest;
    static QByteArray FileDigest(std::string_view bytes);
    // The digest of the file at dbPath now; false when there is no file.
    bool DiskDigest(QByteArray& digest) const;
    bool DatabaseFileChanged() const;
    // Reads dbPath. A file that fails to read changes nothing; a read file replaces all records
    // and rebuilds the view.
    LoadResult LoadDatabase();
    // The two halves of LoadDatabase, for a caller that acts between them (Open). The first reads
    // `path` completely into `fresh`, an empty document; an older layout is first copied to the
    // backup in startDir unless makeBackup is false.
    LoadResult ReadDatabaseFile(const std::string& path, Document& fresh,
                                bool makeBackup = true) const;
    void AdoptDatabase(Document& fresh, const std::string& path, bool converted);
    // Open as both programs run it: `path` is read completely first, and only a file that read
    // takes the place of the open database (after OnDatabaseOpening). A missing file or one that
    // fails to read changes nothing; a converted one is left modified for the caller to tell.
    LoadResult OpenDatabase(const std::string& path, bool makeBackup = true);
    // A database that OpenDatabase read is about to replace the open one.
    virtual void OnDatabaseOpening() {}
    void StartNewDatabase(const std::string& path);
    std::string BackupPath() const;

    // ---- reports (export/) ------------------------------------------------------------------
    // The kinds of report, in the order the Reports dialog lists them.
    enum class ReportKind { List, Table, Bookmarks, Xbel };
    // The lines of each report. With exportCurrentView only links IsLinkShown shows are listed.
    // Each report as the bytes of its file, and as lines.
    std::string ListReportText() const;
    std::string TableReportText() const;
    std::string BookmarkReportText() const;
    std::vector<std::string> ListReportLines() const;
    std::vector<std::string> TableReportLines() const;
    std::vector<std::string> BookmarkReportLines() const;
    // XBEL 1.0 in UTF-8: the exported categories as folders with their links.
    std::vector<std::string> XbelReportLines() const;
    Status WriteListReport(const std::string& path) const;
    Status WriteTableReport(const std::string& path) const;
    Status WriteBookmarkReport(const std::string& path) const;
    Status WriteXbelReport(const std::string& path) const;
    // Copies the pictures of the table report from startDir beside it, where they are missing.
    void CopyReportImages(const std::string& path) const;
    // Writes a report of that kind; a table report gets its pictures beside it once written.
    Status WriteReport(ReportKind kind, const std::string& path) const;
    // & < > and " as entities: a link's text never becomes markup in the report.
    static std::string HtmlEscape(std::string_view text);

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
