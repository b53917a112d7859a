#pragma once

#include "core/document/Settings.h"
#include "core/platform/Status.h"
#include "core/platform/WindowPlace.h"

#include <QRect>
#include <QString>

#include <string>
#include <vector>

// The options file: its lines as Settings, read and written from one declared table.
namespace OptionsFile {

// The settings of a first start, the default database in `folder`.
void ApplyDefaults(Settings& settings, const std::string& folder);
// Parses the lines of an options file (the 5.0.0 layout or an older one) into settings; an error
// names the file and the line.
Status Parse(const std::vector<std::string>& lines, const QString& fileName, Settings& settings);
// The lines of the 5.0.0 layout. The tab shown, the view mode and the default category's Export
// box are given apart: they are the state at the time of writing, not the one of the start.
std::vector<std::string> Lines(const Settings& settings, int tabIndex, int viewModeIndex,
                               int defaultCategoryExport);
// Reads the file at path; a missing file gives the defaults (the default database in folder).
Status Read(const std::string& path, const std::string& folder, Settings& settings);

} // namespace OptionsFile

// The window-parameter file (wparams.dat): the window's place.
namespace WindowParamsFile {

// Reads the place; `found` tells whether the file held one. A missing file is no error.
Status Read(const std::string& path, WindowPlace& place, bool& found);
Status Write(const std::string& path, const QRect& rect);

} // namespace WindowParamsFile
