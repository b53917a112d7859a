#pragma once

#include <QString>

#include <string>
#include <string_view>

// Texts are kept as the bytes of the files they come from. These helpers are the one place where
// bytes become shown text and back, and where texts are compared with case ignored.
namespace Text {

// Appends the UTF-8 bytes of one code point (up to U+10FFFF; the caller passes a valid one).
void AppendUtf8(std::string& out, char32_t cp);

bool IsAscii(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// The length of the UTF-8 sequence that starts with the non-ASCII byte bytes[0], or 0 when no
// valid one starts there (IsValidUtf8 is true exactly when the text is ASCII bytes and such
// sequences).
size_t Utf8SequenceLength(std::string_view bytes);

// UTF-8 when the bytes are valid UTF-8, else Windows-1252 (databases written on Windows).
QString ToQString(std::string_view bytes);
// Typed text is stored as UTF-8. A lone code unit U+DC80..U+DCFF (a byte of a path or an argument
// that is no part of a UTF-8 character, see Paths::ToQt) becomes its byte again.
std::string FromQString(const QString& text);

// The bytes as the window shows them, in UTF-8: valid UTF-8 as it is, else read as Windows-1252.
std::string ToUtf8(std::string_view bytes);
// Windows-1252 bytes in UTF-8, whatever they are.
std::string Cp1252ToUtf8(std::string_view bytes);

// The two byte forms that ToQString shows as one text: its UTF-8, and its Windows-1252 form
// when every character has one and those bytes are not valid UTF-8 (else they would be read as
// UTF-8 and show something else). Asking whether bytes show as the text is then two compares.
class ShownText
{
public:
    explicit ShownText(const QString& text);
    // ToQString(bytes) == text.
    bool IsShownBy(std::string_view bytes) const
    {
        return bytes == utf8 || (!cp1252.empty() && bytes == cp1252);
    }
    const std::string& Utf8() const { return utf8; }
    // Empty when the text has no Windows-1252 form of its own (ASCII, or a character the page
    // lacks).
    const std::string& Cp1252() const { return cp1252; }

    // Text from a widget back to bytes: the stored bytes when the widget still shows them, else
    // UTF-8.
    std::string Keep(std::string_view stored) const;
    // The same where the text may name an existing entry (a category code, a view name): the
    // stored bytes when they show as the text, else those of the first entry of the range that
    // does, else UTF-8. bytesOf gives an entry's bytes, or nullptr to pass the entry over.
    template <class Range, class BytesOf>
    std::string Keep(std::string_view stored, const Range& entries, BytesOf bytesOf) const
    {
        if (IsShownBy(stored))
            return std::string(stored);
        for (const auto& entry : entries) {
            const std::string* bytes = bytesOf(entry);
            if (bytes && IsShownBy(*bytes))
                return *bytes;
        }
        return utf8;
    }

private:
    std::string utf8;
    std::string cp1252;
};

// ShownText(text).Keep(stored).
std::string FromWidget(const QString& text, std::string_view stored);
// Whether two byte strings show as the same text.
bool ShowSame(std::string_view a, std::string_view b);

// Text that begins with a byte order mark, as UTF-8: UTF-16 of either byte order converted, a
// UTF-8 mark dropped. Text without a mark comes back as it is.
std::string WithoutBom(std::string_view bytes);
enum class Bom { None, Utf8, Utf16LE, Utf16BE };
Bom DetectBom(std::string_view bytes);

// UTF-7 (as Windows writes the Unicode address of an Internet shortcut) in UTF-8.
std::string Utf7ToUtf8(std::string_view text);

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
