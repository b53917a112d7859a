#include "core/platform/DialogFolders.h"

#include "core/platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace DialogFolders {

QString StartFolder(Kind kind, const std::string& lastUsed)
{
    if (!lastUsed.empty()) {
        const QString folder = Paths::ToQt(lastUsed);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    if (kind == Kind::Rip) {
        // On Linux this is XDG_DOWNLOAD_DIR of ~/.config/user-dirs.dirs, where the desktop has
        // one; a folder named there that was never made does not count.
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
            return QDir::toNativeSeparators(downloads);
    }
    return QDir::toNativeSeparators(QDir::homePath());
}

std::string FolderOf(const QString& chosenFile)
{
    return Paths::FromQt(QDir::toNativeSeparators(QFileInfo(chosenFile).absolutePath()));
}

} // namespace DialogFolders
