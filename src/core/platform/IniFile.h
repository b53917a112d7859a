#pragma once

#include <QString>

#include <string>
#include <string_view>

// Reads values of INI files (Internet shortcuts) the way Windows profile strings do: the section
// and the key are found without regard to case, the value comes back without surrounding blanks,
// and a missing file, section or key gives the default.
namespace IniFile {

std::string ReadString(const QString& path, std::string_view section, std::string_view key,
                       const std::string& defaultValue);
// The same over the text of a file.
std::string ReadStringFromText(std::string_view text, std::string_view section,
                               std::string_view key, const std::string& defaultValue);

} // namespace IniFile
