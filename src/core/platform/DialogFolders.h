#pragma once

#include <QString>

#include <string>

// Where the file dialogs start: the folder last used for that kind of file while it still
// exists; else the home folder, for a rip the desktop's download folder.
namespace DialogFolders {

enum class Kind { Database, Rip, Report };

QString StartFolder(Kind kind, const std::string& lastUsed);

// The folder of a file the user chose, to be kept as the last one used.
std::string FolderOf(const QString& chosenFile);

} // namespace DialogFolders
