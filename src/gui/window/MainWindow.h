#pragma once

#include "core/document/Document.h"
#include "core/document/Settings.h"
#include "core/import/Ripper.h"
#include "core/model/ListScope.h"
#include "core/platform/DatabaseLock.h"
#include "core/platform/WindowPlace.h"
#include "core/platform/WindowSlot.h"
#include "core/remote/RemoteSync.h"
#include "core/storage/DatabaseFile.h"
#include "core/sync/Merge.h"

#include <QMainWindow>

#include <memory>
#include <optional>
#include <set>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class TabStrip;
class LinkListModel;
class LinkChecker;
class HealthStore;
class IconCache;
struct RunPasswords;

class ViewsDialog;
class LinkDialog;
class CategoryDialog;
class RipDialog;
struct RipChoice;
class ReportsDialog;
class AboutDialog;
class CategoriesDialog;
class OptionsDialog;
class RuleDialog;
class RulesDialog;
class ViewNameDialog;
class ColumnsDialog;

// The main window. It has the open Document and follows its signals; the core's functions do the
// record part of every command. The window keeps the options (Settings), its folder and the list's
// state. Its commands of one subsystem (with their connects) live in one MainWindow<Subsystem>.cpp:
// Database, Editing, Import, Report, List, View, Dialog, Health, Settings.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The open database. Declared before every member that points into its records, so it goes
    // after them.
    Document document;
    LinkDatabase& db() { return document.db(); }
    const LinkDatabase& db() const { return document.db(); }

    // The options file's fields, the folder of the window's files, and what the list shows.
    Settings settings;
    std::string startDir;
    // Where the options file and the window-parameter file are kept; empty: in startDir.
    std::string optionsDir;
    std::string stateDir;
    int previousTabIndex = 0;
    std::string untitledName = "Untitled.zdd";
    std::string currentTab = "All Links";
    std::string appTitle = "Zendrel 5";
    ListScope ShownScope() const { return {SearchText(), ViewModeIndex() != 0, currentTab}; }

    // ---- the options and window-parameter files (MainWindowSettings.cpp) -------------------
    std::string OptionsPath() const;
    std::string WindowParamsPath() const;
    void ApplyDefaultOptions();
    Status ReadOptions();
    Status WriteOptions();
    Status ReadWindowParams();
    Status WriteWindowParams();
    Status ParseOptions(const std::vector<std::string>& lines, const QString& fileName);
    std::vector<std::string> OptionsLines();
    // The default category as a load or New makes it, its export flag the user's last choice.
    std::unique_ptr<Category> MakeDefaultCategory() const;
    // That choice: the open database's default category when it has one, else the kept value.
    int DefaultCategoryExport() const;
    // What a read of a database file takes from the window: the backup folder of an older layout
    // and the default category's Export flag.
    DatabaseReadOptions ReadOptionsFor(bool makeBackup) const;
    // A new database of that name in the place of the open one, shown from its first tab.
    void StartNew(const std::string& path);

    // The start-up after the widgets exist: empty state, the working folder, the window and options
    // files, the first database. A failure here ends the program after its message.
    Status Startup();
    // The same with startDir set to folder; a database path given opens that database instead of
    // the default one, which stays the option it was.
    Status Startup(const std::string& folder, const std::string& database);

    void UpdateCaption();
    void FormResize();
    // A message in the status line (for timeoutMs, or until the next at 0), the layout making
    // room for the line when it first shows.
    void SayInStatusLine(const QString& text, int timeoutMs = 0);
    // The outer size the layout rule of FormResize works from, frame included.
    QSize OuterSize() const;
    bool FormCloseQuery();
    void FormClose();
    // Shows an error of a file operation the way every command does.
    void ShowError(const Status& status);

    // ---- what follows the document and the window's own state ----------------------------
    std::string SearchText() const;
    int ViewModeIndex() const;
    int CurrentTabIndex() const;
    void OnModifiedChanged();
    void OnDatabaseCleared();
    // An opened database shows all its links: the quick search ends.
    void OnDatabaseOpening();
    QRect WindowRect() const;
    void SetWindowRect(const QRect& rect);
    // A place read from the window-parameter file, fitted to a screen.
    void SetWindowPlace(const WindowPlace& place);
    // The form's own size, and the least size at which the tool bar, the search row and a few
    // rows of the list are whole.
    QSize DesignSize() const;
    // A second window on the same folder opens this far right of and below the first, a third
    // twice as far, so that none hides another.
    static constexpr int kWindowStep = 32;
    WindowSlot windowSlot;
    QSize MinimumWindowSize() const;

    // ---- components -----------------------------------------------------------------------
    QWidget* client = nullptr;
    QToolButton* newButton = nullptr;        // New (MainWindowDatabase)
    QToolButton* openButton = nullptr;       // Open (MainWindowDatabase)
    QToolButton* saveButton = nullptr;       // Save (MainWindowDatabase)
    QToolButton* ripButton = nullptr;        // Rip: the Rip Links dialog (MainWindowImport)
    QToolButton* reportsButton = nullptr;    // Make Reports (MainWindowReport)
    QToolButton* addButton = nullptr;        // Add a link (MainWindowEditing)
    QToolButton* deleteButton = nullptr;     // Delete the selected links (MainWindowEditing)
    QToolButton* editButton = nullptr;       // Edit the selected links (MainWindowEditing)
    QToolButton* viewsButton = nullptr;      // Views: the view builder (MainWindowView)
    QToolButton* optionsButton = nullptr;    // Options (MainWindowDialog)
    QToolButton* categoriesButton = nullptr; // Categories dialog (MainWindowEditing)
    QToolButton* columnsButton = nullptr;    // Columns: Customize Columns (MainWindowList)
    QToolButton* exitButton = nullptr;       // Exit (MainWindow)
    QToolButton* helpButton = nullptr;       // Help page (MainWindowDialog)
    QToolButton* aboutButton = nullptr;      // About (MainWindowDialog)
    QLabel* searchLabel = nullptr;
    QLineEdit* searchBox = nullptr;
    QToolButton* clearSearchButton = nullptr;
    QComboBox* viewModeBox = nullptr;
    QLabel* goToLabel = nullptr;
    QComboBox* goToBox = nullptr;
    QLabel* linkCountCaption = nullptr;
    QLabel* linkCountLabel = nullptr;
    QTreeView* linkList = nullptr;
    TabStrip* tabStrip = nullptr;

    QMenu* fileMenu = nullptr;
    QAction* newAction = nullptr;
    QAction* openAction = nullptr;
    QAction* saveAction = nullptr;
    QAction* saveAsAction = nullptr;
    QAction* mergeWithAction = nullptr;  // Merge With…: another .zdd into the open database
    QAction* syncServerAction = nullptr; // Sync with Server…: the WebDAV remote
    QAction* ripAction = nullptr;
    QAction* reportsAction = nullptr;
    QAction* exitAction = nullptr;
    QMenu* editMenu = nullptr;
    QAction* undoDeleteAction = nullptr;
    QAction* addAction = nullptr;
    QAction* deleteAction = nullptr;
    QAction* editAction = nullptr;
    QAction* selectAllAction = nullptr; // Ctrl+A: every row
    QAction* findAction = nullptr;      // Ctrl+F: into the quick search
    QMenu* viewMenu = nullptr;
    QAction* customViewsAction = nullptr;
    QMenu* toolsMenu = nullptr;
    QAction* optionsAction = nullptr;
    QAction* categoriesAction = nullptr;
    QAction* checkLinksAction = nullptr;
    QAction* findDuplicatesAction = nullptr;
    QAction* showDeadLinksAction = nullptr;
    QAction* fetchTitlesAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpAction = nullptr; // F1: the help page
    QAction* aboutAction = nullptr;
    QMenu* listMenu = nullptr;
    QAction* listEditAction = nullptr;
    QAction* listVisitAction = nullptr;
    QAction* listDeleteAction = nullptr;
    QAction* listCopyUrlAction = nullptr;  // the selected rows' URLs, one a line
    QAction* listCopyBothAction = nullptr; // each selected row's description and URL

    // ---- the dialogs, created once after the main window (CreateDialogs) ----------------------
    ViewsDialog* viewsDialog = nullptr;           // Custom View Builder: the list of views
    LinkDialog* linkDialog = nullptr;             // Link Properties: add or edit links
    CategoryDialog* categoryDialog = nullptr;     // Add/Edit Category, under Categories
    RipDialog* ripDialog = nullptr;               // Rip Links: the source of a rip
    ReportsDialog* reportsDialog = nullptr;       // Reports: the kind and the links
    AboutDialog* aboutDialog = nullptr;           // About
    CategoriesDialog* categoriesDialog = nullptr; // the Categories dialog (the records: categories)
    OptionsDialog* optionsDialog = nullptr;       // Options
    RuleDialog* ruleDialog = nullptr;             // the rule editor, under Rules
    RulesDialog* rulesDialog = nullptr;           // the rules of one view, under Filter
    ViewNameDialog* viewNameDialog = nullptr;     // Enter View Name, under Filter
    ColumnsDialog* columnsDialog = nullptr;       // Customize Columns

    // ---- link list, tabs, sorting, quick search, columns (MainWindowList) -----------------------
    // The rows of linkList; owned by the window.
    std::unique_ptr<LinkListModel> listModel;
    // Off at start-up; the first header click turns it on for good. While on, an added row takes
    // its sorted place at once.
    bool selfSorting = false;

    void RefreshTabs();
    // After a rebuild of the tabs: the tab of the shown rows (currentTab) is selected again
    // where it still has one, so that the highlighted tab is always the one whose rows show.
    void SelectShownTab();
    // The Go To box: the codes of the active categories, sorted by name, no choice shown.
    void FillGoToBox();
    // Its pop-up as wide as the longest entry.
    void FitGoToPopup();
    // After a rip that made categories: their tabs and Go To entries, the shown tab kept.
    void ShowRipCategories(size_t categoriesBefore);
    // The last tab whose caption equals `caption` byte for byte, or -1.
    int FindTab(const std::string& caption) const;
    void RefreshList();
    void FillList();
    void AddLinkRow(Link& link);
    void RebuildColumns();
    void RebuildMainView();
    // A link a rip appended: its row when the list shows it, and the count.
    void ShowAppendedLink(Link& link);
    void StoreColumnWidths();
    // The last column takes the room the others leave in the list, and never less than the
    // width the user gave it (lastColumnWidth), which is the one stored.
    void FillLastColumn();
    int lastColumnWidth = 0;
    // While the program itself sizes columns: a size change then is not the user's.
    bool sizingColumns = false;
    void TabStripChange();
    void GoToBoxChange(int index);
    void ViewModeBoxChange(int index);
    void LinkListColumnClick(int column);
    // 1 when row A belongs after row B, else 0.
    int LinkListCompare(const Link& a, const Link& b) const;
    void SortRows();
    void SearchBoxKeyDown(int key);
    void RunQuickSearch();
    void ClearQuickSearch();
    void ClearSearchButtonClick();
    void ColumnsButtonClick();

    // Row operations for the commands that change links. The selection is in row order; the
    // first selected row is the one a single-link command works on (nullptr: no selection).
    std::vector<Link*> SelectedLinks() const;
    Link* SelectedLink() const;
    // Removes the rows of all these links in one pass (links without a row are ignored).
    void RemoveLinkRows(const std::vector<Link*>& gone);
    // Redraws the cells of a link whose fields changed; its row keeps its place until the next
    // sort (an added row with self-sorting on sorts the whole list again first).
    void UpdateLinkRow(Link* link);
    // False once a row was added or changed out of order since the last sort.
    bool rowsInOrder = false;
    // Whether link A's row belongs after B's in the current order (equal keys never do).
    bool RowBelongsAfter(const Link& a, const Link& b) const;
    // The header's sort arrow: on the sort column while the rows are in its order, else none.
    void UpdateSortIndicator();
    // A column the arrow made wider, with the width it had before (section -1: none).
    struct WidenedColumn
    {
        int section = -1;
        int from = 0;
        int to = 0;
    } widened;

    // ---- database commands (MainWindowDatabase) -------------------------------------------------
    enum class SaveAnswer { Cancel, Yes, No };
    SaveAnswer AskSaveChanges();
    // "Save changes to links.zdd?": the question names the file.
    QString SaveQuestion() const;
    // The save question and, after Yes, the save (Save As while untitled). False when the
    // command must stop: Cancel, a cancelled Save As, or a save that failed.
    bool SaveChangesFirst();
    void NewClick();
    void OpenClick();
    // Both answer whether the database was written; a failure has been shown.
    bool SaveClick();
    bool SaveAsClick();
    // The database of the start: the one the options name, else links.zdd in startDir, else a
    // new one of that name (which the options then name).
    Status OpenFirstDatabase();
    // The database named at start: loaded, or started new under that name when it is missing.
    Status OpenGivenDatabase(const std::string& path);
    // The "Upgrade" box after a load converted an older file.
    void TellConverted();

    // The lock for opening `path`, asking when another Zendrel holds it. False when the user
    // does not open it; true with `lock` empty when the lock already held is that one, or the
    // database opens without one.
    bool TakeDatabaseLock(const std::string& path, std::unique_ptr<DatabaseLock>& lock);
    // After `path` was opened or saved under its name: the lock that goes with it.
    void AdoptLock(std::unique_ptr<DatabaseLock> lock, const std::string& path);
    // The box that tells of a lock file taken over from another machine, if one was.
    void TellLockTakenOver(const DatabaseLock& lock);
    // Watches the file at dbPath and its folder, and restarts the sync clock for it; every change
    // of dbPath calls it again.
    void WatchDatabase();
    // After a change on disk settles: when the file holds other bytes than the ones this window
    // read or wrote, asks to reload it (Reload (lose mine) or Keep mine with unsaved changes).
    void CheckDatabaseOnDisk();
    // Reads dbPath again in place of the open database, keeping the shown tab where it still
    // exists. False when the file is gone or failed to read (shown).
    bool ReloadDatabase();
    // Before a save over dbPath: true unless the file changed since it was read or written and
    // the user does not want it overwritten.
    bool AskOverwriteChangedFile();
    QFileSystemWatcher* dbWatcher = nullptr;
    QTimer* dbCheckTimer = nullptr;
    // The file's digest the user chose to keep his own database over; not asked about again.
    QByteArray dismissedDigest;
    bool checkingDisk = false;
    // The box about a changed file whose digest is `disk`: reload, or with unsaved changes
    // merge, reload or keep mine.
    void AskAboutChangedFile(const QByteArray& disk);

    // ---- merging (MainWindowMerge.cpp) ----------------------------------------------------------
    // The three-way merge of mine with theirs (base null: a union), after the failsafe question
    // of a merge that deletes too much and the conflicts dialog. Nothing when the user called
    // it off.
    std::optional<MergeResult> AskMerge(const LinkDatabase* base, const LinkDatabase& mine,
                                        const LinkDatabase& theirs);
    // What the list shows, by value: kept through a database taking the place of the open one.
    struct ShownList
    {
        std::string tab;
        std::vector<std::string> selectedUrls;
    };
    ShownList RememberShownList() const;
    void RestoreShownList(const ShownList& shown);
    // A merge's result in the place of the open database, under its path and that digest, and
    // modified; the tab, the selection (by URL) and the sort stay.
    void AdoptMerged(MergeResult&& result, const QByteArray& digest);
    // The file at dbPath, changed by another program, merged into the unsaved open database.
    // False when it could not be read or the merge was called off.
    bool MergeFromDisk();
    void MergeWithClick();
    // Offers to merge each conflict copy of the open database that a sync tool left beside it;
    // a merged copy goes to the trash.
    void OfferConflictCopies();
    void SyncWithServerClick();
    // The merge a sync with a server runs: AskMerge, its count line; nothing when called off.
    SyncMergeFunction MergeForSync();
    // The merge of a sync that nobody watches: never a box. A merge with conflicts, or one that
    // deletes too many links, is called off (nothing changes here or on the server), and
    // `calledOff` says why; any other is taken as it is.
    SyncMergeFunction MergeUnattended(QString& calledOff);
    // After a save of the merged database: the versions merged into it become known to the
    // base store, as read here.
    void RememberMergedVersions();
    // A version of the database's file merged into the open one, for RememberMergedVersions.
    void KeepMergedVersion(std::string&& bytes);
    std::vector<std::string> mergedVersions;
    std::string mergedVersionsPath;
    // Copies the user said "Not now" to (or whose merge he called off): not offered again.
    std::set<std::string> declinedCopies;
    bool offeringCopies = false;
    std::shared_ptr<RunPasswords> runPasswords;

    // ---- the sync by itself: by the clock, at start, at exit (MainWindowMerge.cpp) ------------
    enum class SyncOccasion { Clock, Start, Exit };
    // A sync every settings.syncMinutes minutes from now; off at 0 and for an untitled database.
    // Called again when the options change and whenever the database's path does.
    void RestartSyncClock();
    void SyncByClock();
    // One sync with the database's known server, with no box: through MergeUnattended, the
    // outcome (a failure too) in the status line. It does not run while a box is up, another
    // sync runs, the disk is being looked at, or the database has unsaved changes (the sync would
    // save them). False when it did not run or did not finish.
    bool SyncUnattended(SyncOccasion when);
    // After any sync: another may start, and a close asked for meanwhile goes on.
    void EndSync();
    QTimer* syncClock = nullptr;
    // While a sync runs (its progress lets events through).
    bool syncing = false;
    bool closeAfterSync = false;

    // ---- editing links and categories (MainWindowEditing) ---------------------------------------
    void AddLink();
    void EditLinks();
    void DeleteLinks();
    void UndoDelete();
    void VisitLink();
    // The selected rows' URLs to the clipboard, one a line; with their descriptions, each
    // description on the line above its URL.
    void CopyLinks(bool withDescriptions);
    void OpenCategories();
    // A key pressed in the list: true when it ran a command (Delete, Enter, F5).
    bool LinkListKeyDown(int key);

    // ---- views (MainWindowView) -----------------------------------------------------------------
    // The Custom View Builder; afterwards the tabs and rows follow what changed.
    void OpenViewBuilder();
    void CustomViewsClick() { OpenViewBuilder(); }
    void ViewsButtonClick() { OpenViewBuilder(); }

    // ---- import (MainWindowImport) --------------------------------------------------------------
    // The folder stack of the rips: clipboard text is ripped on it as the last file import left
    // it.
    std::vector<std::string> folderStack;
    // A ripper into the open database on that stack: each link it appends gets its row when the
    // list shows it, is counted, and marks the database modified.
    Ripper LinkRipper();
    void RipLinks();
    void ImportHtmlFiles();
    void ImportFavorites();
    void ImportClipboard();
    // The profiles ticked in the rip dialog's browser list, as its choice carries them.
    void ImportBrowsers(const RipChoice& choice);
    // Set up while the window is built: the window takes drops, and a hook on the application
    // hands every drag and drop over it to HandleAppMessage, whichever widget lies under it.
    void InstallDropHook();
    // Takes drags and drops of local files; answers whether the event was taken.
    bool HandleAppMessage(QEvent* event);

    // ---- reports (MainWindowReport) -------------------------------------------------------------
    // Asks for the kind, the links and the file, writes the report and opens it.
    void MakeReport();
    // Answers whether the desktop had a program that took the file.
    bool OpenInShell(const std::string& path);

    // ---- options, help, about (MainWindowDialog) ------------------------------------------------
    void ShowOptions();
    void ShowHelp();
    void ShowAbout();

    // ---- link health (MainWindowHealth.cpp) -----------------------------------------------------
    // Asks the user first, then asks the selected rows' links or every shown row's whether they
    // still answer; shows the progress, then the links that are dead or moved.
    void CheckLinks();
    // "Check N links? This may take about M minutes.", with the choice of the selected rows or
    // the shown tab when some rows are selected; false when the user cancels.
    bool AskWhichLinksToCheck(std::vector<Link*>& chosen);
    // The rows whose URLs lead to the same address.
    void FindDuplicates();
    // Selects exactly the rows of these links (links without a row are passed over) and shows
    // the first of them.
    void SelectLinkRows(const std::vector<Link*>& chosen);
    // The check under way: the window stays usable while it runs, and a database cleared
    // meanwhile (New, Open, closing) ends it without its results.
    LinkChecker* runningCheck = nullptr;
    bool checkAbandoned = false;

    // ---- what the web says about the links (MainWindowWeb.cpp) --------------------------------
    // The kept outcomes of the open database's link checks, opened again when its path changes.
    HealthStore& Health();
    // Keeps a check's outcomes and shows them in the Status column.
    void RememberCheck(const std::vector<std::string>& urls, const LinkChecker& checker);
    // Shows the links whose last check failed, the way a quick search shows its links; Clear
    // Search ends it.
    void ShowDeadLinks();
    bool deadLinksShown = false;
    // Keeps in `rows` only the links whose last check failed.
    void KeepDeadLinks(std::vector<Link*>& rows);
    // Fills the empty descriptions of the selected links from their pages.
    void FetchTitles();
    // The list's cells that come from outside the links: the Status column, the icons.
    void ConnectWebCells();
    std::unique_ptr<HealthStore> health;
    std::unique_ptr<IconCache> icons;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A new desktop palette: the list's colours follow it.
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void ConnectEvents();
    // Each subsystem connects the events of the commands it owns, in its MainWindow<Subsystem>.cpp.
    void ConnectListEvents();
    void ConnectDatabaseEvents();
    void ConnectEditingEvents();
    void ConnectViewEvents();
    void ConnectImportEvents();
    void ConnectReportEvents();
    void ConnectDialogEvents();
    void ConnectHealthEvents();
    void ConnectWebEvents();
    void ConnectMergeEvents();
    QToolButton* MakeButton(const char* name, const QString& caption, const QString& hint,
                            const QRect& place, const char* icon);
    bool closed = false;
};

// Creates the dialogs in their fixed order after the main window (MainWindow.cpp).
void CreateDialogs(MainWindow& form1);
