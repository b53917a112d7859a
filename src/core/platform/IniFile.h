#pragma once

#include <QString>

#include <string>
#include <string_view>

// Reads values of INI files (Internet shortcuts) the way Windows profile strings do: the section
// and the key are found without regard to case, the value comes back without surrounding blanks
// and without one pair of double quotes around it, and a missing file, section or key gives the
// default. A file in UTF-16LE with its byte order mark is read as its UTF-8; a UTF-8 mark is
// passed over.
namespace IniFile {

std::string ReadString(const QString& path, std::string_view section, std::string_view key,
                       const std::string& defaultValue);
// The same over the text of a file.
std::string ReadStringFromText(std::string_view text, std::string_view section,
                               std::string_view key, const std::string& defaultValue);
// The bytes of a file for ReadStringFromText; false when it is no file or cannot be read.
bool ReadText(const QString& path, std::string& text);

} // namespace IniFile
