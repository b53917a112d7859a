#pragma once

#include <QString>

#include <string>

// Paths are the system's bytes, kept as they are in a std::string. As a QString (an argument, a
// message) a path is its UTF-8, and each byte that is no part of a UTF-8 character stands as the
// code unit U+DC00 + byte, so a name written on another system (Windows-1252 "caf\xe9.zdd")
// converts back to the same bytes and names the same file.
namespace Paths {

// The folder, the platform's separator and the name; no separator is doubled.
std::string Join(const std::string& folder, const std::string& name);
QString ToQt(const std::string& path);
std::string FromQt(const QString& path);
std::string CurrentDir();

// The file a path leads to: its real path through every symbolic link, or for a name not there
// yet (a link to a file not yet written, a database about to be created), the real path of its
// folder and its name. A path whose folder does not exist either stays as it is.
std::string Canonical(const std::string& path);

} // namespace Paths
