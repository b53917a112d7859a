#include "core/document/ZDdocument.h"
#include "core/import/ImportIndex.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A folder of nothing but the "directory" attribute. Hidden, read-only and linked folders carry
// more and are handed to the shortcut reader, which finds nothing in them.
bool IsPlainFolder(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink() && !entry.isHidden() &&
           (entry.permissions() & QFileDevice::WriteOwner);
}

// The name behind the last separator, less its last four characters (a shortcut's ".url").
std::string ShortcutDescription(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    QString name = Text::ToQString(separator == std::string::npos
                                       ? std::string_view(path)
                                       : std::string_view(path).substr(separator + 1));
    name.chop(4);
    return Text::FromQString(name);
}

} // namespace

void ZDdocument::ImportFavoritesFolder(const std::string& folder, const std::string& category)
{
    ImportScope scope(*this);
    const QDir dir(Paths::ToQt(folder));
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const std::string name = Paths::FromQt(entry.fileName());
        const std::string path = Paths::Join(folder, name);
        if (IsPlainFolder(entry))
            ImportFavoritesFolder(path, name);
        else
            ImportShortcutFile(path, category);
    }
}

void ZDdocument::ImportShortcutFile(const std::string& path, const std::string& category)
{
    const std::string url =
        IniFile::ReadString(Paths::ToQt(path), "InternetShortcut", "URL", "<FAIL>");
    if (url == "<FAIL>")
        return;
    if (ImportSteps::KnowsUrl(*this, url))
        return;
    ImportSteps::EnsureCategory(*this, category);
    ImportSteps::Append(*this, std::make_unique<ZDlink>(ShortcutDescription(path), url, 0, category,
                                                        "", 0, ImportSteps::Today(*this), ""));
}

std::string ZDdocument::FavoritesImportMessage(int added)
{
    if (added <= 0)
        return "No new links found in Favorites folder.";
    return std::to_string(added) + " New links imported from MSIE Favorites folder.";
}

bool ZDdocument::IsFavoritesFolder(const std::string& path)
{
    // Asked of the folder itself: the process's current directory stays as it is.
    const QFileInfo info(Paths::ToQt(path));
    return !path.empty() && info.isDir() && info.isReadable() && info.isExecutable();
}

ZDdocument::RipResult ZDdocument::RipFavorites(const std::string& folder)
{
    RipResult result;
    const size_t before = links.size();
    ImportFavoritesFolder(folder, "default");
    result.added = static_cast<int>(links.size() - before);
    result.message = FavoritesImportMessage(result.added);
    return result;
}
