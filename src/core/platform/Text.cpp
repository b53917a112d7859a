#include "core/platform/Text.h"

#include <algorithm>
#include <array>

namespace Text {

namespace {

// Windows-1252 code points for the bytes 0x80 to 0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

} // namespace

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

QString ToQString(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F)
            out.append(QChar(kCp1252High[c - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

std::string FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

std::string ToUpper(std::string_view bytes)
{
    if (IsAscii(bytes)) {
        std::string out(bytes);
        for (char& c : out)
            c = AsciiUpper(c);
        return out;
    }
    // Letter by letter, as the Windows code pages upper-case: "\u00df" stays one letter rather
    // than becoming "SS", so a text and its upper-case form have as many letters.
    QString text = ToQString(bytes);
    for (QChar& c : text)
        c = c.toUpper();
    return FromQString(text);
}

CaseIgnoredNeedle::CaseIgnoredNeedle(std::string_view needle)
    : upper(ToUpper(needle))
    , ascii(IsAscii(upper))
{
}

bool CaseIgnoredNeedle::IsContainedIn(std::string_view haystack) const
{
    if (upper.empty() || haystack.empty())
        return false;
    if (IsAscii(haystack)) {
        // An ASCII text upper-cases to ASCII, so a needle with other letters cannot occur in it.
        if (!ascii || upper.size() > haystack.size())
            return false;
        const char first = upper[0];
        const size_t last = haystack.size() - upper.size();
        for (size_t i = 0; i <= last; ++i) {
            if (AsciiUpper(haystack[i]) != first)
                continue;
            size_t k = 1;
            while (k < upper.size() && AsciiUpper(haystack[i + k]) == upper[k])
                ++k;
            if (k == upper.size())
                return true;
        }
        return false;
    }
    return ToUpper(haystack).find(upper) != std::string::npos;
}

bool CaseIgnoredNeedle::Equals(std::string_view text) const
{
    if (IsAscii(text)) {
        if (!ascii || text.size() != upper.size())
            return false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (AsciiUpper(text[i]) != upper[i])
                return false;
        }
        return true;
    }
    return ToUpper(text) == upper;
}

bool Contains(std::string_view haystack, std::string_view needle)
{
    if (needle.empty() || haystack.empty())
        return false;
    return haystack.find(needle) != std::string_view::npos;
}

bool ContainsCaseIgnored(std::string_view haystack, std::string_view needle)
{
    return CaseIgnoredNeedle(needle).IsContainedIn(haystack);
}

bool EqualsCaseIgnored(std::string_view a, std::string_view b)
{
    return CaseIgnoredNeedle(b).Equals(a);
}

std::string OneLine(std::string_view text)
{
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

} // namespace Text
