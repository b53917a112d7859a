#include "core/import/BookmarkText.h"
#include "core/model/Link.h"
#include "core/platform/Clock.h"
#include "core/platform/Text.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace BookmarkText {

namespace {

constexpr auto npos = std::string_view::npos;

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
        Text::AppendUtf8(out, cp);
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
    Text::AppendUtf8(out, cp);
    return true;
}

// Appends the decoded text to `out`; `amp` is the text's first "&".
void AppendDecoded(std::string_view text, size_t amp, std::string& out)
{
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
}

} // namespace

std::string DecodeEntities(std::string_view text)
{
    const size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    AppendDecoded(text, amp, out);
    return out;
}

std::string_view DecodeEntities(std::string_view text, std::string& scratch)
{
    const size_t amp = text.find('&');
    if (amp == std::string_view::npos)
        return text;
    scratch.clear();
    AppendDecoded(text, amp, scratch);
    return scratch;
}

size_t FindAddress(std::string_view line)
{
    // Both begin with "http": the first "http" followed by "://" or "s://".
    for (size_t at = line.find("http"); at != npos; at = line.find("http", at + 1)) {
        const std::string_view tail = line.substr(at + 4);
        if (tail.starts_with("://") || tail.starts_with("s://"))
            return at;
    }
    return npos;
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
        // From quote to quote, looking for the ">" only between values: a browser's ICON value
        // alone can be kilobytes long.
        for (size_t i = closingQuote + 1;;) {
            const size_t open = rest.find('"', i);
            // The gap between two values is a blank and a name: read byte by byte.
            const size_t stop = open == npos ? rest.size() : open;
            for (size_t k = i; k < stop; ++k) {
                if (rest[k] == '>')
                    return k;
            }
            if (open == npos)
                break;
            const size_t close = rest.find('"', open + 1);
            if (close == npos)
                break;
            i = close + 1;
        }
    }
    return rest.find('>');
}

LineTags ScanTags(std::string_view line)
{
    LineTags tags;
    size_t upper = npos;
    size_t lower = npos;
    // The closing tags behind each anchor: upper-case, lower-case.
    size_t upperCloses[2] = {npos, npos};
    size_t lowerCloses[2] = {npos, npos};
    const char* const data = line.data();
    const size_t size = line.size();
    // Every marker is at least four bytes long and begins with "<": only those are looked at.
    for (size_t p = 0; p + 4 <= size; ++p) {
        const auto* lt = static_cast<const char*>(std::memchr(data + p, '<', size - p));
        if (!lt)
            break;
        p = static_cast<size_t>(lt - data);
        const std::string_view at = line.substr(p);
        switch (at.size() < 4 ? '\0' : at[1]) {
        case 'D':
            if (tags.folderHeader == npos && at.starts_with(kFolderHeader))
                tags.folderHeader = p;
            break;
        case 'A':
            if (upper == npos && at.starts_with(kUpperAnchor))
                upper = p;
            break;
        case 'a':
            if (lower == npos && at.starts_with(kLowerAnchor))
                lower = p;
            break;
        case '/': {
            if (at.starts_with("</DL><p>") || at.starts_with("</DL><P>")) {
                tags.listClose = true;
                break;
            }
            const int which = at.starts_with("</A>") ? 0 : at.starts_with("</a>") ? 1 : -1;
            if (which < 0)
                break;
            // A marker holds no "<" past its first byte: a "<" after it is behind it.
            if (upper != npos && upperCloses[which] == npos)
                upperCloses[which] = p;
            if (lower != npos && lowerCloses[which] == npos)
                lowerCloses[which] = p;
            break;
        }
        default:
            break;
        }
    }
    if (upper != npos) {
        tags.anchor = upper;
        tags.anchorClose = upperCloses[0] != npos ? upperCloses[0] : upperCloses[1];
    } else if (lower != npos) {
        tags.anchor = lower;
        tags.anchorClose = lowerCloses[0] != npos ? lowerCloses[0] : lowerCloses[1];
    }
    return tags;
}

bool FindLink(std::string_view line, const LineTags& tags, LinkSpans& spans)
{
    spans = LinkSpans();
    if (tags.anchor != npos) {
        spans.anchor = true;
        const size_t restStart = tags.anchor + kUpperAnchor.size();
        const std::string_view rest = line.substr(restStart);
        const size_t quote = rest.find('"');
        if (quote != npos)
            spans.url = rest.substr(0, quote);
        // The anchor's text: behind the end of its start tag, up to its closing tag.
        if (tags.anchorClose != npos) {
            const size_t close = tags.anchorClose - restStart;
            const size_t gt = AnchorTextStart(rest, quote);
            const size_t textStart = gt == npos ? 0 : gt + 1;
            if (close > textStart)
                spans.text = rest.substr(textStart, close - textStart);
        }
        return true;
    }
    const size_t address = FindAddress(line);
    if (address == npos)
        return false;
    spans.url = BareAddress(line.substr(address));
    // "URL | TITLE", as tab-saving browser extensions list their tabs: the title is the text.
    constexpr std::string_view kBar = " | ";
    if (address == 0) {
        const std::string_view rest = line.substr(spans.url.size());
        if (rest.size() > kBar.size() && rest.starts_with(kBar))
            spans.text = rest.substr(kBar.size());
    }
    return true;
}

std::unique_ptr<Link> LinkOfLine(std::string_view line, std::string_view today)
{
    auto link =
        std::make_unique<Link>(std::string_view(), std::string_view(), 0, std::string_view(),
                               std::string_view(), 0, today, std::string_view());
    LinkSpans spans;
    if (!FindLink(line, ScanTags(line), spans))
        return link;
    if (spans.anchor) {
        std::string scratch;
        link->url = DecodeEntities(spans.url, scratch);
        link->description = DecodeEntities(spans.text, scratch);
        link->visits = 0;
    } else {
        link->url = spans.url;
        link->description = spans.text;
        link->visits = 2;
    }
    return link;
}

} // namespace BookmarkText
