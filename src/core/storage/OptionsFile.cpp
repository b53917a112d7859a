#include "core/document/Document.h"

#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"
#include "core/platform/Paths.h"

#include <QFileInfo>

namespace {

constexpr const char* kOptionsHeader = "ZENDREL OPTIONS FILE 5.0.0";
constexpr const char* kDefaultFavorites = "C:\\Windows\\Favorites";

QString FileNameOf(const std::string& path)
{
    return QFileInfo(Paths::ToQt(path)).fileName();
}

} // namespace

void Document::AddDefaultColumns()
{
    columnDefs.Add(ColumnDef("Description", 300, 1, true));
    columnDefs.Add(ColumnDef("URL", 200, 2, true));
    columnDefs.Add(ColumnDef("# Visits", 60, 3, true));
    columnDefs.Add(ColumnDef("Cat 1", 80, 4, true));
    columnDefs.Add(ColumnDef("Cat 2", 80, 5, true));
    columnDefs.Add(ColumnDef("fav", 30, 6, true));
}

void Document::ApplyDefaultOptions()
{
    defaultDbPath = Paths::Join(startDir, "links.zdd");
    startTabIndex = 1;
    viewModeIndex = 0;
    favoritesPath = kDefaultFavorites;
    promptToSave = 1;
    defaultCategoryExport = 0;
    columnDefs.Clear();
    AddDefaultColumns();
}

Status Document::ParseOptions(const std::vector<std::string>& lines, const QString& fileName)
{
    LineReader in(lines, fileName);
    columnDefs.Clear();
    if (!lines.empty() && lines[0] == kOptionsHeader) {
        std::string header;
        in.Text(header);
        in.Text(defaultDbPath, "the default database");
        in.Number(startTabIndex, "the tab index");
        for (int i = 0; i < 6 && !in.Failed(); ++i) {
            std::string caption;
            int width = 0;
            int position = 0;
            int visible = 0;
            if (in.Text(caption, "a column caption") && in.Number(width, "a column width") &&
                in.Number(position, "a column position") &&
                in.Number(visible, "a column's visibility"))
                columnDefs.Add(ColumnDef(caption, width, position, visible != 0));
        }
        int ask = 0;
        in.Number(viewModeIndex, "the view mode");
        in.Text(favoritesPath, "the Favorites folder");
        if (in.Number(ask, "the save question"))
            promptToSave = ask == 1 ? 1 : 0;
        in.Text(sortColumn, "the sort column");
        in.Number(sortDescending, "the sort direction");
        // Files written before the default category's Export box was kept end here.
        defaultCategoryExport = 0;
        if (!in.Failed() && !in.AtEnd()) {
            int exported = 0;
            if (in.Number(exported, "the default category's export flag"))
                defaultCategoryExport = exported == 1 ? 1 : 0;
        }
        return in.Error();
    }

    // The layout of older versions: at most 11 lines, each optional from line 2 on.
    in.Text(defaultDbPath, "the default database");
    startTabIndex = 1;
    if (lines.size() >= 2)
        in.Number(startTabIndex, "the tab index");
    AddDefaultColumns();
    if (lines.size() > 2) {
        for (int i = 0; i < 6 && !in.Failed(); ++i) {
            int width = 0;
            if (in.Number(width, "a column width"))
                columnDefs.Get(i).width = width;
        }
    }
    viewModeIndex = 0;
    if (lines.size() >= 9)
        in.Number(viewModeIndex, "the view mode");
    favoritesPath = kDefaultFavorites;
    if (lines.size() >= 10)
        in.Text(favoritesPath, "the Favorites folder");
    promptToSave = 1;
    if (lines.size() >= 11) {
        int ask = 0;
        if (in.Number(ask, "the save question"))
            promptToSave = ask == 1 ? 1 : 0;
    }
    sortColumn = "Description";
    sortDescending = 0;
    defaultCategoryExport = 0;
    return in.Error();
}

Status Document::ReadOptions()
{
    const QString path = Paths::ToQt(OptionsPath());
    if (!LineFile::Exists(path)) {
        ApplyDefaultOptions();
        return Status::Ok();
    }
    std::vector<std::string> lines;
    Status status = LineFile::ReadLines(path, lines);
    if (!status)
        return status;
    return ParseOptions(lines, FileNameOf(OptionsPath()));
}

std::vector<std::string> Document::OptionsLines()
{
    StoreColumnWidths();
    std::vector<std::string> lines{kOptionsHeader, defaultDbPath,
                                   Numbers::ToText(CurrentTabIndex())};
    for (int i = 0; i < columnDefs.Count() && i < 6; ++i) {
        const ColumnDef& def = columnDefs.Get(i);
        lines.push_back(def.caption);
        lines.push_back(Numbers::ToText(def.width));
        lines.push_back(Numbers::ToText(def.position));
        lines.push_back(def.visible ? "1" : "0");
    }
    lines.push_back(Numbers::ToText(ViewModeIndex()));
    lines.push_back(favoritesPath);
    lines.push_back(promptToSave == 1 ? "1" : "0");
    lines.push_back(sortColumn);
    lines.push_back(Numbers::ToText(sortDescending));
    lines.push_back(Numbers::ToText(DefaultCategoryExport()));
    return lines;
}

Status Document::WriteOptions()
{
    return LineFile::WriteLinesAtomic(Paths::ToQt(OptionsPath()), OptionsLines());
}

Status Document::ReadWindowParams()
{
    const QString path = Paths::ToQt(WindowParamsPath());
    if (!LineFile::Exists(path))
        return Status::Ok();
    std::vector<std::string> lines;
    Status status = LineFile::ReadLines(path, lines);
    if (!status)
        return status;
    LineReader in(lines, FileNameOf(WindowParamsPath()));
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (in.Number(left, "the window's left edge") && in.Number(top, "the window's top edge") &&
        in.Number(width, "the window's width") && in.Number(height, "the window's height"))
        SetWindowPlace(WindowPlace{left, top, width, height});
    return in.Error();
}

Status Document::WriteWindowParams()
{
    const QRect rect = WindowRect();
    return LineFile::WriteLinesAtomic(Paths::ToQt(WindowParamsPath()),
                                      {Numbers::ToText(rect.left()), Numbers::ToText(rect.top()),
                                       Numbers::ToText(rect.width()),
                                       Numbers::ToText(rect.height())});
}
