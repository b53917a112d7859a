/*
 * Converts the program's settings to and from text with one value per line, and does the same for
 * the window's place. Tables pair a line with a Settings member, and Parse and Lines walk them in
 * the same order, because a value is known by its position alone. Parse recognizes the current
 * layout by its header and takes other text as the older layout, while Lines writes the current
 * layout only. When there is no file, the options fall back to ApplyDefaults and the window's
 * place is reported as not found.
 */
#include "core/storage/OptionsFile.h"

#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"
#include "core/platform/Paths.h"

#include <QFileInfo>

#include <algorithm>

#include <variant>

namespace {

// Parse compares the first line with this text exactly. If it is changed, files already written
// with it are read as the older layout.
constexpr const char* kOptionsHeader = "ZENDREL OPTIONS FILE 5.0.0";
constexpr const char* kDefaultFavorites = "C:\\Windows\\Favorites";

QString FileNameOf(const std::string& path)
{
    return QFileInfo(Paths::ToQt(path)).fileName();
}

// One line of the options file: what a reader expects there and the field it holds. A flag is
// read as 1 when the line says 1, else 0, and written as 1 or 0.
struct OptionsLine
{
    const char* what;
    // The type of the member pointer decides whether the line is text or a number; flag has an
    // effect on int members only.
    std::variant<std::string Settings::*, int Settings::*> field;
    bool flag = false;
};

// The 5.0.0 layout: the header, the lines before the six column blocks, the blocks (caption,
// width, position, visibility), the lines after them, and a last line that files written before
// the default category's Export box was kept do not have.
const OptionsLine kBeforeColumns[] = {
    {"the default database", &Settings::defaultDbPath},
    {"the tab index", &Settings::startTabIndex},
};
// Part of the layout, not a limit to tune: with 7, Parse would take the view mode line of an
// existing file for a column caption.
constexpr int kColumnBlocks = 6;
const OptionsLine kAfterColumns[] = {
    {"the view mode", &Settings::viewModeIndex},
    {"the Favorites folder", &Settings::favoritesPath},
    {"the save question", &Settings::promptToSave, true},
    {"the sort column", &Settings::sortColumn},
    {"the sort direction", &Settings::sortDescending},
};
// Lines later versions added at the end: a file written before one of them ends early, and its
// field keeps the value of a first start.
const OptionsLine kEndLines[] = {
    {"the default category's export flag", &Settings::defaultCategoryExport, true},
    {"the last database folder", &Settings::databaseFolder},
    {"the last rip folder", &Settings::ripFolder},
    {"the last report folder", &Settings::reportFolder},
};
// Lines of later versions after the end lines, each left out while it holds its default, so a
// file of the defaults stays as before. The column blocks beyond the six follow them.
struct LaterLine
{
    // Parse and Lines get the member with std::get for an int, so a text member in this table
    // would throw std::bad_variant_access.
    OptionsLine line;
    int byDefault;
};
const LaterLine kLaterLines[] = {
    {{"the icon option", &Settings::fetchIcons, true}, 1},
    {{"the server sync's minutes", &Settings::syncMinutes}, 0},
    {{"the server sync at start and exit", &Settings::syncAtStartAndExit, true}, 0},
};

bool ReadLine(LineReader& in, const OptionsLine& line, Settings& settings)
{
    if (const auto* text = std::get_if<std::string Settings::*>(&line.field))
        return in.Text(settings.*(*text), line.what);
    int& target = settings.*std::get<int Settings::*>(line.field);
    // The number is read into a local first, so a line that does not convert leaves the setting as
    // it was.
    int value = 0;
    if (!in.Number(value, line.what))
        return false;
    target = line.flag ? (value == 1 ? 1 : 0) : value;
    return true;
}

// Empties the texts and zeroes the numbers of kEndLines. It walks the table, so a line added there
// is reset for first starts, older files and files that end early without a change here.
void ResetEndLines(Settings& settings)
{
    for (const OptionsLine& line : kEndLines) {
        if (const auto* text = std::get_if<std::string Settings::*>(&line.field))
            (settings.*(*text)).clear();
        else
            settings.*std::get<int Settings::*>(line.field) = 0;
    }
}

// The counterpart of ReadLine: what it returns must read back to the same value. A flag member
// that holds 2 is written as 0, just as a line of 2 is read as 0.
std::string LineText(const OptionsLine& line, const Settings& settings)
{
    if (const auto* text = std::get_if<std::string Settings::*>(&line.field))
        return settings.*(*text);
    const int value = settings.*std::get<int Settings::*>(line.field);
    if (line.flag)
        return value == 1 ? "1" : "0";
    return Numbers::ToText(value);
}

} // namespace

namespace OptionsFile {

void ApplyDefaults(Settings& settings, const std::string& folder)
{
    settings.defaultDbPath = Paths::Join(folder, "links.zdd");
    settings.startTabIndex = 1;
    settings.viewModeIndex = 0;
    settings.favoritesPath = kDefaultFavorites;
    settings.promptToSave = 1;
    ResetEndLines(settings);
    settings.fetchIcons = 1;
    settings.syncMinutes = 0;
    settings.syncAtStartAndExit = 0;
    // Cleared first so that no column of settings already in use stays beside the default ones.
    settings.columnDefs.Clear();
    settings.AddDefaultColumns();
}

Status Parse(const std::vector<std::string>& lines, const QString& fileName, Settings& settings)
{
    LineReader in(lines, fileName);
    settings.columnDefs.Clear();
    if (!lines.empty() && lines[0] == kOptionsHeader) {
        std::string header;
        // Read only to step past the header, which was compared above.
        in.Text(header);
        for (const OptionsLine& line : kBeforeColumns) {
            if (!ReadLine(in, line, settings))
                break;
        }
        for (int i = 0; i < kColumnBlocks && !in.Failed(); ++i) {
            std::string caption;
            int width = 0;
            int position = 0;
            int visible = 0;
            // The column is added only when its four lines have been read, so a block that breaks
            // off adds nothing. The failed read also ends the loop.
            if (in.Text(caption, "a column caption") && in.Number(width, "a column width") &&
                in.Number(position, "a column position") &&
                in.Number(visible, "a column's visibility"))
                settings.columnDefs.Add(ColumnDef(caption, width, position, visible != 0));
        }
        for (const OptionsLine& line : kAfterColumns) {
            if (!ReadLine(in, line, settings))
                break;
        }
        // The reset must come before the reading, or a file that ends early would keep values the
        // settings held before. If only the export flag follows the sort direction, that flag is
        // taken and the three folders become empty.
        ResetEndLines(settings);
        for (const OptionsLine& line : kEndLines) {
            if (in.Failed() || in.AtEnd())
                break;
            ReadLine(in, line, settings);
        }
        for (const LaterLine& later : kLaterLines) {
            // The default is set whether or not a line follows. A file that ends after the icon
            // option thus gives 0 for both sync settings.
            settings.*std::get<int Settings::*>(later.line.field) = later.byDefault;
            if (!in.Failed() && !in.AtEnd())
                ReadLine(in, later.line, settings);
        }
        // What is left is read in blocks of four lines without a count before them, so eight more
        // lines add two columns. A new single line therefore has to go into kLaterLines, ahead of
        // these blocks.
        while (!in.Failed() && !in.AtEnd()) {
            std::string caption;
            int width = 0;
            int position = 0;
            int visible = 0;
            if (in.Text(caption, "a column caption") && in.Number(width, "a column width") &&
                in.Number(position, "a column position") &&
                in.Number(visible, "a column's visibility"))
                settings.columnDefs.Add(ColumnDef(caption, width, position, visible != 0));
        }
        return in.Error();
    }

    // The layout of older versions: at most 11 lines, each optional from line 2 on.
    in.Text(settings.defaultDbPath, "the default database");
    settings.startTabIndex = 1;
    if (lines.size() >= 2)
        in.Number(settings.startTabIndex, "the tab index");
    // The older layout keeps widths alone. The default columns supply caption, position and
    // visibility, and they must exist before Get(i) sets a width.
    settings.AddDefaultColumns();
    if (lines.size() > 2) {
        for (int i = 0; i < 6 && !in.Failed(); ++i) {
            int width = 0;
            if (in.Number(width, "a column width"))
                settings.columnDefs.Get(i).width = width;
        }
    }
    settings.viewModeIndex = 0;
    if (lines.size() >= 9)
        in.Number(settings.viewModeIndex, "the view mode");
    settings.favoritesPath = kDefaultFavorites;
    if (lines.size() >= 10)
        in.Text(settings.favoritesPath, "the Favorites folder");
    settings.promptToSave = 1;
    if (lines.size() >= 11) {
        int ask = 0;
        if (in.Number(ask, "the save question"))
            settings.promptToSave = ask == 1 ? 1 : 0;
    }
    settings.sortColumn = "Description";
    settings.sortDescending = 0;
    ResetEndLines(settings);
    return in.Error();
}

// The tab, the view mode and the default category's export flag are written from the arguments;
// the values of these members in settings are ignored and left unchanged.
std::vector<std::string> Lines(const Settings& settings, int tabIndex, int viewModeIndex,
                               int defaultCategoryExport)
{
    std::vector<std::string> lines{kOptionsHeader};
    const auto shown = [&](const OptionsLine& line) {
        const auto* number = std::get_if<int Settings::*>(&line.field);
        // Comparing member pointers finds the line by its setting, so it may move within its table
        // without a change here.
        if (number && *number == &Settings::startTabIndex)
            return Numbers::ToText(tabIndex);
        if (number && *number == &Settings::viewModeIndex)
            return Numbers::ToText(viewModeIndex);
        return LineText(line, settings);
    };
    for (const OptionsLine& line : kBeforeColumns)
        lines.push_back(shown(line));
    // Parse expects six whole blocks here, so settings need at least six columns for the result to
    // read back.
    for (int i = 0; i < settings.columnDefs.Count() && i < kColumnBlocks; ++i) {
        const ColumnDef& def = settings.columnDefs.Get(i);
        lines.push_back(def.caption);
        lines.push_back(Numbers::ToText(def.width));
        lines.push_back(Numbers::ToText(def.position));
        lines.push_back(def.visible ? "1" : "0");
    }
    for (const OptionsLine& line : kAfterColumns)
        lines.push_back(shown(line));
    for (const OptionsLine& line : kEndLines) {
        const auto* number = std::get_if<int Settings::*>(&line.field);
        if (number && *number == &Settings::defaultCategoryExport)
            lines.push_back(defaultCategoryExport == 1 ? "1" : "0");
        else
            lines.push_back(LineText(line, settings));
    }
    // A later column that is shown, or not where it starts, is written with every later line
    // before it.
    std::vector<std::string> later;
    const int laterColumns = std::max(0, settings.columnDefs.Count() - kColumnBlocks);
    bool needed = false;
    for (int i = 0; i < laterColumns; ++i) {
        const ColumnDef& def = settings.columnDefs.Get(kColumnBlocks + i);
        // A new Settings with the default and later columns shows where a column starts. The
        // search goes by caption, so a different order of the columns does not matter.
        Settings fresh;
        fresh.AddDefaultColumns();
        fresh.AddLaterColumns();
        const int start = fresh.columnDefs.IndexOfCaption(def.caption);
        // A caption the new Settings does not have must be written too. Testing start < 0 first
        // also keeps Get from being called with a negative index.
        needed = needed || start < 0 || def.visible ||
                 def.width != fresh.columnDefs.Get(start).width ||
                 def.position != fresh.columnDefs.Get(start).position;
    }
    for (const LaterLine& later : kLaterLines)
        needed = needed || settings.*std::get<int Settings::*>(later.line.field) != later.byDefault;
    if (!needed)
        return lines;
    // One value off its default brings in the whole table, since Parse goes by position: with
    // syncMinutes at 15, the icon option before it and the start and exit flag after it are
    // written as well.
    for (const LaterLine& later : kLaterLines)
        lines.push_back(LineText(later.line, settings));
    for (int i = 0; i < laterColumns; ++i) {
        const ColumnDef& def = settings.columnDefs.Get(kColumnBlocks + i);
        lines.push_back(def.caption);
        lines.push_back(Numbers::ToText(def.width));
        lines.push_back(Numbers::ToText(def.position));
        lines.push_back(def.visible ? "1" : "0");
    }
    return lines;
}

// The folder is used only when there is no file, which counts as success. If the lines cannot be
// read, settings stay as they were; if Parse fails, they may be partly replaced, as it clears the
// columns first and stores values as it goes.
Status Read(const std::string& path, const std::string& folder, Settings& settings)
{
    const QString file = Paths::ToQt(path);
    if (!LineFile::Exists(file)) {
        ApplyDefaults(settings, folder);
        return Status::Ok();
    }
    std::vector<std::string> lines;
    Status status = LineFile::ReadLines(file, lines);
    if (!status)
        return status;
    return Parse(lines, FileNameOf(path), settings);
}

} // namespace OptionsFile

namespace WindowParamsFile {

// A missing file is Ok with found false, so the caller has to look at found before using place.
Status Read(const std::string& path, WindowPlace& place, bool& found)
{
    found = false;
    const QString file = Paths::ToQt(path);
    if (!LineFile::Exists(file))
        return Status::Ok();
    std::vector<std::string> lines;
    Status status = LineFile::ReadLines(file, lines);
    if (!status)
        return status;
    LineReader in(lines, FileNameOf(path));
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The order must match Write. place is set only after all four numbers have been read, so a
    // file with a bad height leaves it unchanged and found false.
    if (in.Number(left, "the window's left edge") && in.Number(top, "the window's top edge") &&
        in.Number(width, "the window's width") && in.Number(height, "the window's height")) {
        place = WindowPlace{left, top, width, height};
        found = true;
    }
    return in.Error();
}

Status Write(const std::string& path, const QRect& rect)
{
    return LineFile::WriteLinesAtomic(
        Paths::ToQt(path), {Numbers::ToText(rect.left()), Numbers::ToText(rect.top()),
                            Numbers::ToText(rect.width()), Numbers::ToText(rect.height())});
}

} // namespace WindowParamsFile
