#pragma once

#include "core/document/ZDdocument.h"
#include "core/storage/DatabaseLock.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QFileSystemWatcher;
class QTimer;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeView;
class ZDTabControl;
class ZDLinkListModel;
class LinkChecker;

class TFilter;
class TForm3;
class TCatAdd;
class TImport;
class TExport;
class TAbout;
class TCategories;
class TOptions;
class TForm5;
class TRules;
class TForm7;
class TCustomColumns;

// The main window. It holds the whole state of the program through ZDdocument, whose functions do
// the record part of every command; the window's commands of one subsystem (with their connects)
// live in one Form1<Subsystem>.cpp: Database, Editing, Import, Report, List, View, Dialog, Health.
class TForm1 : public QMainWindow, public ZDdocument
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up after the widgets exist: empty state, the working folder, the window and options
    // files, the first database. A failure here ends the program after its message.
    ZDstatus Startup();
    // The same with startDir set to folder; a database path given opens that database instead of
    // the default one, which stays the option it was.
    ZDstatus Startup(const std::string& folder, const std::string& database);

    void UpdateCaption();
    void FormResize();
    // The outer size the layout rule of FormResize works from, frame included.
    QSize OuterSize() const;
    bool FormCloseQuery();
    void FormClose();
    // Shows an error of a file operation the way every command does.
    void ShowError(const ZDstatus& status);

    // ---- hooks of the document ------------------------------------------------------------
    std::string SearchText() const override;
    int ViewModeIndex() const override;
    int CurrentTabIndex() const override;
    void OnModifiedChanged() override;
    void OnDatabaseCleared() override;
    // An opened database shows all its links: the quick search ends.
    void OnDatabaseOpening() override;
    QRect WindowRect() const override;
    void SetWindowRect(const QRect& rect) override;
    // A place read from the window-parameter file, fitted to a screen.
    void SetWindowPlace(const WindowPlace& place) override;
    // The form's own size, and the least size at which the tool bar, the search row and a few
    // rows of the list are whole.
    QSize DesignSize() const;
    QSize MinimumWindowSize() const;

    // ---- components -----------------------------------------------------------------------
    QWidget* client = nullptr;
    QToolButton* FlatButton1 = nullptr;  // New (Form1Database)
    QToolButton* FlatButton2 = nullptr;  // Open (Form1Database)
    QToolButton* save_icon = nullptr;    // Save (Form1Database)
    QToolButton* FlatButton4 = nullptr;  // Rip: the Rip Links dialog (Form1Import)
    QToolButton* FlatButton5 = nullptr;  // Make Reports (Form1Report)
    QToolButton* FlatButton6 = nullptr;  // Add a link (Form1Editing)
    QToolButton* FlatButton7 = nullptr;  // Delete the selected links (Form1Editing)
    QToolButton* FlatButton8 = nullptr;  // Edit the selected links (Form1Editing)
    QToolButton* FlatButton9 = nullptr;  // Views: the view builder (Form1View)
    QToolButton* FlatButton3 = nullptr;  // Options (Form1Dialog)
    QToolButton* FlatButton10 = nullptr; // Categories dialog (Form1Editing)
    QToolButton* FlatButton11 = nullptr; // Columns: Customize Columns (Form1List)
    QToolButton* FlatButton12 = nullptr; // Exit (TForm1)
    QToolButton* help_button = nullptr;  // Help page (Form1Dialog)
    QToolButton* about_button = nullptr; // About (Form1Dialog)
    QLabel* Label1 = nullptr;
    QLineEdit* quicksearch = nullptr;
    QToolButton* SearchButton = nullptr;
    QComboBox* viewselect2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* GoToCategory2 = nullptr;
    QLabel* numlinks_label = nullptr;
    QLabel* numlinks = nullptr;
    QTreeView* ListView1 = nullptr;
    ZDTabControl* TabControl1 = nullptr;

    QMenu* File1 = nullptr;
    QAction* New1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* Export1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* UndoDelete1 = nullptr;
    QAction* AddURL1 = nullptr;
    QAction* DeleteURLs1 = nullptr;
    QAction* EditProperties1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* CustomViews1 = nullptr;
    QMenu* Tools1 = nullptr;
    QAction* Options1 = nullptr;
    QAction* Categories1 = nullptr;
    QAction* CheckLinks1 = nullptr;
    QAction* FindDuplicates1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* EditProperties2 = nullptr;
    QAction* VisitthisURL1 = nullptr;
    QAction* Delete1 = nullptr;

    // ---- the dialogs, created once after the main window (CreateForms) ----------------------
    TFilter* Filter = nullptr;               // Custom View Builder: the list of views
    TForm3* Form3 = nullptr;                 // Link Properties: add or edit links
    TCatAdd* CatAdd = nullptr;               // Add/Edit Category, under Categories
    TImport* Import = nullptr;               // Rip Links: the source of a rip
    TExport* Export = nullptr;               // Reports: the kind and the links
    TAbout* About = nullptr;                 // About
    TCategories* Categories = nullptr;       // the Categories dialog (the records: categories)
    TOptions* Options = nullptr;             // Options
    TForm5* Form5 = nullptr;                 // the rule editor, under Rules
    TRules* Rules = nullptr;                 // the rules of one view, under Filter
    TForm7* Form7 = nullptr;                 // Enter View Name, under Filter
    TCustomColumns* CustomColumns = nullptr; // Customize Columns

    // ---- link list, tabs, sorting, quick search, columns (Form1List) -----------------------
    // The rows of ListView1; owned by the window.
    ZDLinkListModel* listModel = nullptr;
    // Off at start-up; the first header click turns it on for good. While on, an added row takes
    // its sorted place at once.
    bool selfSorting = false;

    void RefreshTabs();
    // After a rebuild of the tabs: the tab of the shown rows (currentTab) is selected again
    // where it still has one, so that the highlighted tab is always the one whose rows show.
    void SelectShownTab();
    // The Go To box: the codes of the active categories, no choice shown.
    void FillGoToBox();
    // After a rip that made categories: their tabs and Go To entries, the shown tab kept.
    void ShowRipCategories(size_t categoriesBefore);
    // The last tab whose caption equals `caption` byte for byte, or -1.
    int FindTab(const std::string& caption) const;
    void RefreshList();
    void FillList();
    void AddLinkRow(ZDlink& link) override;
    void RebuildColumns();
    void RebuildMainView() override;
    void OnLinkAppended() override;
    void StoreColumnWidths() override;
    void TabControl1Change();
    void GoToCategory2Change(int index);
    void viewselect2Change(int index);
    void ListView1ColumnClick(int column);
    // 1 when row A belongs after row B, else 0.
    int ListView1Compare(const ZDlink& a, const ZDlink& b) const;
    void SortRows();
    void quicksearchKeyDown(int key);
    void RunQuickSearch();
    void ClearQuickSearch();
    void SearchButtonClick();
    void FlatButton11Click();

    // Row operations for the commands that change links. The selection is in row order; the
    // first selected row is the one a single-link command works on (nullptr: no selection).
    std::vector<ZDlink*> SelectedLinks() const;
    ZDlink* SelectedLink() const;
    // Removes the rows of all these links in one pass (links without a row are ignored).
    void RemoveLinkRows(const std::vector<ZDlink*>& gone);
    // Redraws the cells of a link whose fields changed; its row keeps its place until the next
    // sort (an added row with self-sorting on sorts the whole list again first).
    void UpdateLinkRow(ZDlink* link);
    // False once a row was added or changed out of order since the last sort.
    bool rowsInOrder = false;
    // Whether link A's row belongs after B's in the current order (equal keys never do).
    bool RowBelongsAfter(const ZDlink& a, const ZDlink& b) const;
    // The header's sort arrow: on the sort column while the rows are in its order, else none.
    void UpdateSortIndicator();
    // A column the arrow made wider, with the width it had before (section -1: none).
    struct WidenedColumn
    {
        int section = -1;
        int from = 0;
        int to = 0;
    } widened;

    // ---- database commands (Form1Database) -------------------------------------------------
    enum class SaveAnswer { Cancel, Yes, No };
    SaveAnswer AskSaveChanges();
    // The save question and, after Yes, the save (Save As while untitled). False when the
    // command must stop: Cancel, a cancelled Save As, or a save that failed.
    bool SaveChangesFirst();
    void New1Click();
    void Open1Click();
    // Both answer whether the database was written; a failure has been shown.
    bool Save1Click();
    bool SaveAs1Click();
    // The database of the start: the one the options name, else links.zdd in startDir, else a
    // new one of that name (which the options then name).
    ZDstatus OpenFirstDatabase();
    // The database named at start: loaded, or started new under that name when it is missing.
    ZDstatus OpenGivenDatabase(const std::string& path);
    // The "Upgrade" box after a load converted an older file.
    void TellConverted();

    // The open database's lock file, held while this window has it open (none for an untitled
    // database, or when the user opened it anyway while another Zendrel held it).
    std::unique_ptr<DatabaseLock> dbLock;
    // The lock for opening `path`, asking when another Zendrel holds it. False when the user
    // does not open it; true with `lock` empty when the lock already held is that one, or the
    // database opens without one.
    bool TakeDatabaseLock(const std::string& path, std::unique_ptr<DatabaseLock>& lock);
    // After `path` was opened or saved under its name: the lock that goes with it.
    void AdoptLock(std::unique_ptr<DatabaseLock> lock, const std::string& path);
    // Watches the file at dbPath and its folder; every change of dbPath calls it again.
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

    // ---- editing links and categories (Form1Editing) ---------------------------------------
    void AddLink();
    void EditLinks();
    void DeleteLinks();
    void UndoDelete();
    void VisitLink();
    void OpenCategories();
    void FillCategoryBoxes();
    // A key pressed in the list: true when it ran a command (Delete, Enter, F5).
    bool ListView1KeyDown(int key);

    // ---- views (Form1View) -----------------------------------------------------------------
    // The Custom View Builder; afterwards the tabs and rows follow what changed.
    void OpenViewBuilder();
    void CustomViews1Click() { OpenViewBuilder(); }
    void FlatButton9Click() { OpenViewBuilder(); }

    // ---- import (Form1Import) --------------------------------------------------------------
    void RipLinks();
    void ImportHtmlFiles();
    void ImportFavorites();
    void ImportClipboard();
    // The profiles ticked in the Rip dialog's browser list.
    void ImportBrowsers();
    // Set up while the window is built: the window takes drops, and a hook on the application
    // hands every drag and drop over it to HandleAppMessage, whichever widget lies under it.
    void InstallDropHook();
    // Takes drags and drops of local files; answers whether the event was taken.
    bool HandleAppMessage(QEvent* event);

    // ---- reports (Form1Report) -------------------------------------------------------------
    // Asks for the kind, the links and the file, writes the report and opens it.
    void MakeReport();
    // Answers whether the desktop had a program that took the file.
    bool OpenInShell(const std::string& path);

    // ---- options, help, about (Form1Dialog) ------------------------------------------------
    void ShowOptions();
    void ShowHelp();
    void ShowAbout();

    // ---- link health (Form1Health.cpp) -----------------------------------------------------
    // Asks the selected rows' links, or every row's when none is selected, whether they still
    // answer; shows the progress, then the links that are dead or moved.
    void CheckLinks();
    // The rows whose URLs lead to the same address.
    void FindDuplicates();
    // Selects exactly the rows of these links (links without a row are passed over) and shows
    // the first of them.
    void SelectLinkRows(const std::vector<ZDlink*>& chosen);
    // The check under way: the window stays usable while it runs, and a database cleared
    // meanwhile (New, Open, closing) ends it without its results.
    LinkChecker* runningCheck = nullptr;
    bool checkAbandoned = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void CreateMenus();
    void ConnectEvents();
    // Each subsystem connects the events of the commands it owns, in its Form1<Subsystem>.cpp.
    void ConnectListEvents();
    void ConnectDatabaseEvents();
    void ConnectEditingEvents();
    void ConnectViewEvents();
    void ConnectImportEvents();
    void ConnectReportEvents();
    void ConnectDialogEvents();
    void ConnectHealthEvents();
    QToolButton* MakeButton(const char* name, const QString& caption, const QString& hint,
                            const QRect& place, const char* icon);
    bool closed = false;
};

// Creates the dialogs in their fixed order after the main window (TForm1.cpp).
void CreateForms(TForm1& form1);
