#include "core/import/BookmarkText.h"
#include "core/model/ZDlink.h"
#include "core/platform/Clock.h"

#include <charconv>
#include <cstdint>

namespace BookmarkText {

namespace {

constexpr auto npos = std::string_view::npos;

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

// The reference that begins at text[0] ('&'): its length with the ';' and what it stands for.
bool DecodeOne(std::string_view text, size_t& length, std::string& out)
{
    if (text.size() >= 3 && text[1] != '#') {
        // A name of at most eight letters and digits ("thetasym"), ended by its ";".
        const size_t semicolon = text.substr(0, 10).find(';');
        if (semicolon == std::string_view::npos || semicolon < 2)
            return false;
        const char32_t cp = NamedCharacter(text.substr(1, semicolon - 1));
        if (cp == 0)
            return false;
        length = semicolon + 1;
        AppendUtf8(out, cp);
        return true;
    }
    if (text.size() < 4 || text[1] != '#')
        return false;
    const bool hex = text[2] == 'x' || text[2] == 'X';
    const size_t digits = hex ? 3 : 2;
    const size_t semicolon = text.find(';', digits);
    // Eight digits hold every code point; longer runs are not references worth reading.
    if (semicolon == std::string_view::npos || semicolon == digits || semicolon - digits > 8)
        return false;
    uint32_t cp = 0;
    const char* first = text.data() + digits;
    const char* last = text.data() + semicolon;
    const auto result = std::from_chars(first, last, cp, hex ? 16 : 10);
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    length = semicolon + 1;
    AppendUtf8(out, cp);
    return true;
}

} // namespace

std::string DecodeEntities(std::string_view text)
{
    size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (amp != std::string_view::npos) {
        out.append(text.substr(start, amp - start));
        size_t length = 0;
        if (DecodeOne(text.substr(amp), length, out)) {
            start = amp + length;
        } else {
            out += '&';
            start = amp + 1;
        }
        amp = text.find('&', start);
    }
    out.append(text.substr(start));
    return out;
}

size_t FindAddress(std::string_view line)
{
    const size_t http = line.find(kHttp);
    const size_t https = line.find(kHttps);
    return http < https ? http : https;
}

std::string_view BareAddress(std::string_view from)
{
    std::string_view address = from.substr(0, from.find_first_of(" \t\"'<>"));
    // A closing bracket without its opening partner inside the address belongs to the text
    // around it: "(see http://a.com/x)" or "[http://a.com/]".
    int parens = 0;
    int brackets = 0;
    for (size_t i = 0; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '(') {
            ++parens;
        } else if (c == '[') {
            ++brackets;
        } else if ((c == ')' && parens-- == 0) || (c == ']' && brackets-- == 0)) {
            address = address.substr(0, i);
            break;
        }
    }
    // So does the punctuation that ends the sentence it stands in.
    while (!address.empty() && std::string_view(".,;:!?").find(address.back()) != npos)
        address.remove_suffix(1);
    return address;
}

size_t AnchorTextStart(std::string_view rest, size_t closingQuote)
{
    // The start tag ends at the first ">" outside double-quoted values: TITLE="a > b" does not
    // end it. Without the address's closing quote, or with a value left open, the first ">"
    // ends it as it always did.
    if (closingQuote != npos) {
        // From quote to quote: a browser's ICON value alone can be kilobytes long.
        size_t gt = rest.find('>', closingQuote + 1);
        size_t i = closingQuote + 1;
        for (;;) {
            const size_t open = rest.find('"', i);
            if (gt < open)
                return gt;
            if (open == npos)
                break;
            const size_t close = rest.find('"', open + 1);
            if (close == npos)
                break;
            i = close + 1;
            if (gt != npos && gt < i)
                gt = rest.find('>', i);
        }
    }
    return rest.find('>');
}

} // namespace BookmarkText

ZDlink::ZDlink(std::string_view line)
    : ZDlink(line, Clock::Today())
{
}

ZDlink::ZDlink(std::string_view line, std::string_view today)
    : dateModified(today)
{
    using namespace BookmarkText;
    constexpr auto npos = std::string_view::npos;
    size_t anchor = line.find(kUpperAnchor);
    if (anchor == npos)
        anchor = line.find(kLowerAnchor);
    if (anchor != npos) {
        const std::string_view rest = line.substr(anchor + kUpperAnchor.size());
        const size_t quote = rest.find('"');
        if (quote != npos)
            url = DecodeEntities(rest.substr(0, quote));
        // The anchor's text: behind the end of its start tag, up to its closing tag.
        size_t close = rest.find("</A>");
        if (close == npos)
            close = rest.find("</a>");
        if (close != npos) {
            const size_t gt = AnchorTextStart(rest, quote);
            const size_t textStart = gt == npos ? 0 : gt + 1;
            if (close > textStart)
                description = DecodeEntities(rest.substr(textStart, close - textStart));
        }
        visits = 0;
        return;
    }
    const size_t address = FindAddress(line);
    if (address != npos) {
        url = std::string(BareAddress(line.substr(address)));
        visits = 2;
    }
}
