#pragma once

#include <QString>

#include <string>
#include <string_view>

// Texts are kept as the bytes of the files they come from. These helpers are the one place where
// bytes become shown text and back, and where texts are compared with case ignored.
namespace Text {

bool IsAscii(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (databases written on Windows).
QString ToQString(std::string_view bytes);
// Typed text is stored as UTF-8.
std::string FromQString(const QString& text);

// The upper-case form used for every case-ignored comparison: ASCII letters directly, any other
// text through QString::toUpper() of its decoded form, encoded back as UTF-8.
std::string ToUpper(std::string_view bytes);

// An upper-cased needle prepared once for many haystacks.
class CaseIgnoredNeedle
{
public:
    explicit CaseIgnoredNeedle(std::string_view needle);
    bool IsContainedIn(std::string_view haystack) const;
    bool Equals(std::string_view text) const;
    bool empty() const { return upper.empty(); }

private:
    std::string upper;
    bool ascii = true;
};

// Exact-case tests: "contains" means a contiguous run of bytes; an empty needle is contained in
// no text, and nothing is contained in an empty text.
bool Contains(std::string_view haystack, std::string_view needle);
bool ContainsCaseIgnored(std::string_view haystack, std::string_view needle);
bool EqualsCaseIgnored(std::string_view a, std::string_view b);

// A text for a line-oriented file: CR and LF become blanks so one field stays one line.
std::string OneLine(std::string_view text);

} // namespace Text
