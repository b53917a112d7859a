/*
 * Looks up one value by scanning the text line by line, with no parsed form kept between calls.
 * ReadString loads the bytes and hands them to ReadStringFromText, which settles the encoding
 * first, then tracks whether the current line lies in the wanted section. The first matching key
 * ends the scan.
 */
#include "core/platform/IniFile.h"

#include "core/platform/LineFile.h"
#include "core/platform/Text.h"

#include <QFileInfo>

namespace IniFile {

namespace {

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Unquote(std::string_view value)
{
    // A lone quote is both first and last character; the size check keeps it as the value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::string ReadStringFromText(std::string_view text, std::string_view section,
                               std::string_view key, const std::string& defaultValue)
{
    // Owns the converted text that `text` then views; declared inside the case, it would leave
    // that view dangling.
    std::string converted;
    switch (Text::DetectBom(text)) {
    case Text::Bom::Utf8:
        text.remove_prefix(3);
        break;
    case Text::Bom::Utf16LE:
        converted = Text::WithoutBom(text);
        text = converted;
        break;
    default:
        break;
    }
    bool inSection = false;
    for (const std::string& raw : LineFile::SplitLines(text)) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The first section of that name is the one read, as the profile functions do.
            if (inSection)
                return defaultValue;
            const size_t close = line.find(']');
            // The count excludes both brackets: "[abc]" has close 4 and takes 3 characters.
            // Without a "]" the rest of the line is the name.
            const std::string_view name =
                Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            inSection = Text::EqualsCaseIgnored(name, section);
            continue;
        }
        if (!inSection)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        // Splitting at the first "=" keeps later ones in the value: "URL=a?b=c" gives "a?b=c".
        // Trimming comes before unquoting, so blanks inside the quotes survive.
        if (Text::EqualsCaseIgnored(Trim(line.substr(0, equals)), key))
            return std::string(Unquote(Trim(line.substr(equals + 1))));
    }
    return defaultValue;
}

bool ReadText(const QString& path, std::string& text)
{
    return QFileInfo(path).isFile() && LineFile::ReadBytes(path, text).ok();
}

std::string ReadString(const QString& path, std::string_view section, std::string_view key,
                       const std::string& defaultValue)
{
    std::string bytes;
    if (!ReadText(path, bytes))
        return defaultValue;
    return ReadStringFromText(bytes, section, key, defaultValue);
}

} // namespace IniFile
