#include "core/platform/Text.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The length of the ASCII run at the start of the bytes, many at a time: most texts are ASCII,
// and every line of a rip is checked.
size_t AsciiPrefix(std::string_view bytes)
{
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    size_t i = 0;
    const size_t n = bytes.size();
#if defined(__SSE2__)
    // Sixty-four bytes at a time where the vector unit is at hand: the high bits of all of them
    // in one mask.
    for (; i + 64 <= n; i += 64) {
        const auto* at = reinterpret_cast<const __m128i*>(bytes.data() + i);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                         _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#endif
    for (; i + 32 <= n; i += 32) {
        uint64_t words[4];
        std::memcpy(words, bytes.data() + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & kHigh)
            break;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & kHigh)
            break;
    }
    while (i < n && (static_cast<unsigned char>(bytes[i]) & 0x80) == 0)
        ++i;
    return i;
}

// The Windows-1252 byte of a character, or 0 when the page has none (or it is U+0000).
unsigned char Cp1252Byte(char16_t c)
{
    if (c == 0)
        return 0;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        if (kCp1252High[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

int Base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

std::string ToStdString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsAscii(std::string_view bytes)
{
    return AsciiPrefix(bytes) == bytes.size();
}

size_t Utf8SequenceLength(std::string_view bytes)
{
    const auto c = static_cast<unsigned char>(bytes[0]);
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
        return 0;
    }
    if (extra >= bytes.size())
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(bytes[k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return extra + 1;
}

bool IsValidUtf8(std::string_view bytes)
{
    size_t i = AsciiPrefix(bytes);
    const size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            // Back to the fast skip: a text in a Latin script is mostly ASCII between its letters.
            i += AsciiPrefix(bytes.substr(i));
            continue;
        }
        const size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0)
            return false;
        i += length;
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
    // A lone code unit U+DC80..U+DCFF stands for a byte that was no part of a UTF-8 character
    // (a path or an argument given in another encoding): it becomes that byte again.
    const qsizetype size = text.size();
    qsizetype first = 0;
    for (; first < size; ++first) {
        const char16_t u = text[first].unicode();
        if (u >= 0xDC80 && u <= 0xDCFF && (first == 0 || !text[first - 1].isHighSurrogate()))
            break;
    }
    if (first == size)
        return ToStdString(text);
    std::string out = ToStdString(text.first(first));
    for (qsizetype i = first; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            out += static_cast<char>(u - 0xDC00);
        } else if (QChar::isSurrogate(u)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::string ToUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            AppendUtf8(out, c <= 0x9F ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

ShownText::ShownText(const QString& text)
    : utf8(ToStdString(text))
{
    if (IsAscii(utf8))
        return;
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        const unsigned char byte = Cp1252Byte(c.unicode());
        if (byte == 0)
            return;
        bytes += static_cast<char>(byte);
    }
    if (!IsValidUtf8(bytes))
        cp1252 = std::move(bytes);
}

std::string ShownText::Keep(std::string_view stored) const
{
    return IsShownBy(stored) ? std::string(stored) : utf8;
}

std::string FromWidget(const QString& text, std::string_view stored)
{
    return ShownText(text).Keep(stored);
}

bool ShowSame(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    if (IsAscii(a) && IsAscii(b))
        return false;
    return ShownText(ToQString(b)).IsShownBy(a);
}

Bom DetectBom(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return Bom::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return Bom::Utf16LE;
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return Bom::Utf16BE;
    return Bom::None;
}

std::string WithoutBom(std::string_view bytes)
{
    switch (DetectBom(bytes)) {
    case Bom::None:
        break;
    case Bom::Utf8:
        return std::string(bytes.substr(3));
    case Bom::Utf16LE:
    case Bom::Utf16BE: {
        QStringDecoder decoder(DetectBom(bytes) == Bom::Utf16LE ? QStringConverter::Utf16LE
                                                                : QStringConverter::Utf16BE,
                               QStringConverter::Flag::ConvertInitialBom);
        const QString text =
            decoder(QByteArrayView(bytes.data() + 2, static_cast<qsizetype>(bytes.size() - 2)));
        return ToStdString(text);
    }
    }
    return std::string(bytes);
}

std::string Utf7ToUtf8(std::string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i++];
        if (c != '+') {
            units += static_cast<char16_t>(static_cast<unsigned char>(c));
            continue;
        }
        if (i < n && text[i] == '-') {
            units += u'+';
            ++i;
            continue;
        }
        // A run of modified base64 holding UTF-16 units; a "-" behind it is absorbed, any other
        // character ends it and stands for itself. Bits left over at its end are padding.
        uint32_t bits = 0;
        int count = 0;
        for (int value; i < n && (value = Base64Value(text[i])) >= 0; ++i) {
            bits = ((bits << 6) | static_cast<uint32_t>(value)) & 0x3FFFFF;
            count += 6;
            if (count >= 16) {
                count -= 16;
                units += static_cast<char16_t>((bits >> count) & 0xFFFF);
            }
        }
        if (i < n && text[i] == '-')
            ++i;
    }
    return ToStdString(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())));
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
        // The places of the first letter are found eight bytes at a time: with the case bit set
        // in every byte, a letter's two cases (and only they) equal its lower case, and a byte
        // equal to it becomes a zero byte of `w ^ pattern`. The lowest set bit of the zero-byte
        // test marks the first of them (later bits may be false hits, never earlier ones).
        constexpr uint64_t kOnes = 0x0101010101010101ULL;
        constexpr uint64_t kHighs = 0x8080808080808080ULL;
        const bool letter = first >= 'A' && first <= 'Z';
        const uint64_t fold = letter ? kOnes * 0x20 : 0;
        const uint64_t pattern =
            kOnes * static_cast<unsigned char>(letter ? (first | 0x20) : first);
        for (size_t i = 0; i <= last; ++i) {
            if (i + 8 <= last + 1) {
                uint64_t w;
                std::memcpy(&w, haystack.data() + i, 8);
                const uint64_t x = (w | fold) ^ pattern;
                const uint64_t hits = (x - kOnes) & ~x & kHighs;
                if (!hits) {
                    i += 7;
                    continue;
                }
                i += static_cast<size_t>(std::countr_zero(hits) / 8);
            } else if (AsciiUpper(haystack[i]) != first) {
                continue;
            }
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
