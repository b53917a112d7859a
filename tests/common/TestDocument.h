/*
 * Holds the settings and list state that the storage functions take as arguments, and hands them
 * over together with the document's own database. The fields are plain data for a test to set
 * directly. `startDir` has to be set before files are read or written, since both file paths and
 * the backup folder are built from it.
 */
#pragma once

#include "core/document/Document.h"
#include "core/document/Settings.h"
#include "core/model/ListScope.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/WindowPlace.h"
#include "core/storage/DatabaseFile.h"
#include "core/storage/OptionsFile.h"

#include <QRect>

#include <string>
#include <vector>

namespace TestSupport {

// A document with what the main window keeps beside it — the options, the window's folder, the
// list's state, a window rectangle — for the core tests, which run without a window. Its option
// and window-parameter files go through the same storage functions as the window's.
class TestDocument : public Document
{
public:
    Settings settings;
    std::string startDir;
    std::string currentTab = "All Links";
    std::string searchText;
    QRect windowRect;

    // A view mode index of 0 gives false, any other index true.
    ListScope ShownScope() const { return {searchText, settings.viewModeIndex != 0, currentTab}; }

    std::string OptionsPath() const { return Paths::Join(startDir, "zdoptions.dat"); }
    std::string WindowParamsPath() const { return Paths::Join(startDir, "wparams.dat"); }
    int DefaultCategoryExport() const
    {
        return db().DefaultCategoryExport(settings.defaultCategoryExport);
    }
    DatabaseReadOptions ReadOptionsFor(bool makeBackup) const
    {
        DatabaseReadOptions options;
        options.backupFolder = startDir;
        options.makeBackup = makeBackup;
        options.defaultCategoryExport = DefaultCategoryExport();
        return options;
    }
    // A new database as New makes it.
    void StartNew(const std::string& path)
    {
        settings.startTabIndex = 1;
        StartNewDatabase(*this, path, DefaultCategoryExport());
    }
    void ClearDatabase()
    {
        // Taken over first, while the database can still be asked; DefaultCategoryExport passes
        // the setting on to the database again later.
        settings.defaultCategoryExport = DefaultCategoryExport();
        Document::ClearDatabase();
    }

    void ApplyDefaultOptions() { OptionsFile::ApplyDefaults(settings, startDir); }
    Status ReadOptions() { return OptionsFile::Read(OptionsPath(), startDir, settings); }
    Status ParseOptions(const std::vector<std::string>& lines, const QString& fileName)
    {
        return OptionsFile::Parse(lines, fileName, settings);
    }
    std::vector<std::string> OptionsLines()
    {
        // The export category is asked of the database at this moment, so the lines can differ
        // from what the setting alone holds.
        return OptionsFile::Lines(settings, settings.startTabIndex, settings.viewModeIndex,
                                  DefaultCategoryExport());
    }
    Status WriteOptions()
    {
        return LineFile::WriteLinesAtomic(Paths::ToQt(OptionsPath()), OptionsLines());
    }
    QRect WindowRect() const { return windowRect; }
    void SetWindowRect(const QRect& rect) { windowRect = rect; }
    Status ReadWindowParams()
    {
        WindowPlace place;
        bool found = false;
        Status status = WindowParamsFile::Read(WindowParamsPath(), place, found);
        // Goes by `found` and not by the status: without a place the rectangle stays as it was,
        // and the caller still gets the status.
        if (found)
            windowRect = SaturatedRect(place);
        return status;
    }
    Status WriteWindowParams() { return WindowParamsFile::Write(WindowParamsPath(), windowRect); }
};

} // namespace TestSupport
