#include "core/import/ImportIndex.h"
#include "core/import/Ripper.h"
#include "core/platform/CountText.h"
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

// The address of an Internet shortcut, "<FAIL>" when it has none. Windows writes the address in
// the code page under [InternetShortcut], with "?" for what the page lacks, and whole, in UTF-7,
// under [InternetShortcut.W]: that one is taken when it is there.
std::string ShortcutUrl(const std::string& path)
{
    std::string text;
    if (!IniFile::ReadText(Paths::ToQt(path), text))
        return "<FAIL>";
    const std::string url = IniFile::ReadStringFromText(text, "InternetShortcut", "URL", "<FAIL>");
    if (url == "<FAIL>")
        return url;
    const std::string unicode = IniFile::ReadStringFromText(text, "InternetShortcut.W", "URL", "");
    if (!unicode.empty())
        return Text::Utf7ToUtf8(unicode);
    return Text::ToUtf8(url);
}

} // namespace

void Ripper::ImportFavoritesFolder(const std::string& folder, const std::string& category)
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

void Ripper::ImportShortcutFile(const std::string& path, const std::string& category)
{
    const std::string url = ShortcutUrl(path);
    if (url == "<FAIL>")
        return;
    if (ImportSteps::KnowsUrl(*this, url))
        return;
    const std::string code = ImportSteps::KnownCode(*this, category);
    ImportSteps::EnsureCategory(*this, code);
    ImportSteps::Append(*this, std::make_unique<Link>(ShortcutDescription(path), url, 0, code, "",
                                                      0, ImportSteps::Today(*this), ""));
}

std::string Ripper::FavoritesImportMessage(int added)
{
    if (added <= 0)
        return "No new links found in Favorites folder.";
    return CountText::Counted(added, "New link", "New links") +
           " imported from MSIE Favorites folder.";
}

bool Ripper::IsFavoritesFolder(const std::string& path)
{
    // Asked of the folder itself: the process's current directory stays as it is.
    const QFileInfo info(Paths::ToQt(path));
    return !path.empty() && info.isDir() && info.isReadable() && info.isExecutable();
}

RipResult Ripper::RipFavorites(const std::string& folder)
{
    RipResult result;
    const size_t before = db.links.size();
    ImportFavoritesFolder(folder, "default");
    result.added = static_cast<int>(db.links.size() - before);
    result.message = FavoritesImportMessage(result.added);
    return result;
}
