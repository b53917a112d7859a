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
    std::string startDir;
    bool modified = false;
    std::string untitledName = "Untitled.zdd";
    std::string currentTab = "All Links";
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
