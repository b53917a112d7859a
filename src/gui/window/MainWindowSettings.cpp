/*
 * Connects the window to its options file and its window-parameter file, and supplies the defaults
 * used for new and newly read databases. The shared state is settings: reading fills it, and
 * writing turns it into lines together with the current tab and view mode. Failures come back as a
 * Status for the caller to show.
 */
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/storage/OptionsFile.h"
#include "gui/window/MainWindow.h"

// The options and window-parameter files: in the window's folder, or where the desktop keeps
// such files.

std::string MainWindow::OptionsPath() const
{
    // An empty optionsDir falls back to startDir. Reading and writing both use this path, so they
    // meet in the same file.
    return Paths::Join(optionsDir.empty() ? startDir : optionsDir, "zdoptions.dat");
}

std::string MainWindow::WindowParamsPath() const
{
    return Paths::Join(stateDir.empty() ? startDir : stateDir, "wparams.dat");
}

std::unique_ptr<Category> MainWindow::MakeDefaultCategory() const
{
    return db().MakeDefaultCategory(settings.defaultCategoryExport);
}

int MainWindow::DefaultCategoryExport() const
{
    return db().DefaultCategoryExport(settings.defaultCategoryExport);
}

// Sets the tab to start with before the new database is built, and gives it the category export
// default worked out from the present one.
void MainWindow::StartNew(const std::string& path)
{
    settings.startTabIndex = 1;
    StartNewDatabase(document, path, DefaultCategoryExport());
}

DatabaseReadOptions MainWindow::ReadOptionsFor(bool makeBackup) const
{
    DatabaseReadOptions options;
    options.backupFolder = startDir;
    options.makeBackup = makeBackup;
    options.defaultCategoryExport = DefaultCategoryExport();
    return options;
}

void MainWindow::ApplyDefaultOptions()
{
    OptionsFile::ApplyDefaults(settings, startDir);
    settings.AddLaterColumns();
}

// The later columns are added even when the read fails, so settings has them in either case, as
// after ApplyDefaultOptions. The status is still that of the read.
Status MainWindow::ReadOptions()
{
    Status status = OptionsFile::Read(OptionsPath(), startDir, settings);
    settings.AddLaterColumns();
    return status;
}

Status MainWindow::ParseOptions(const std::vector<std::string>& lines, const QString& fileName)
{
    return OptionsFile::Parse(lines, fileName, settings);
}

// Not const, because the column widths are stored first; the lines are built from settings after
// that.
std::vector<std::string> MainWindow::OptionsLines()
{
    StoreColumnWidths();
    return OptionsFile::Lines(settings, CurrentTabIndex(), ViewModeIndex(),
                              DefaultCategoryExport());
}

Status MainWindow::WriteOptions()
{
    return LineFile::WriteLinesAtomic(Paths::ToQt(OptionsPath()), OptionsLines());
}

Status MainWindow::ReadWindowParams()
{
    WindowPlace place;
    // The window is moved only if a place was found. Otherwise it stays where it is, whatever
    // status is returned.
    bool found = false;
    Status status = WindowParamsFile::Read(WindowParamsPath(), place, found);
    if (found)
        SetWindowPlace(place);
    return status;
}

Status MainWindow::WriteWindowParams()
{
    return WindowParamsFile::Write(WindowParamsPath(), WindowRect());
}
