#pragma once

#include "core/model/Link.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

// Text helpers of the line-oriented rip.
namespace BookmarkText {

inline constexpr std::string_view kFolderHeader = "<DT><H3";
inline constexpr std::string_view kUpperAnchor = "<A HREF=\"";
inline constexpr std::string_view kLowerAnchor = "<a href=\"";
inline constexpr std::string_view kHttp = "http://";
inline constexpr std::string_view kHttps = "https://";

inline bool Contains(std::string_view text, std::string_view marker)
{
    return text.find(marker) != std::string_view::npos;
}

// Decodes the named references of HTML 4 and &apos;, and numeric references (&#NNN; &#xHH;),
// written as UTF-8; a reference without its ";", or of a name not known, is left as it stands.
std::string DecodeEntities(std::string_view text);
// The same without a text of its own where none is needed: the text itself when it holds no
// "&", else its decoded form, written over `scratch`.
std::string_view DecodeEntities(std::string_view text, std::string& scratch);
// The character of a reference's name ("eacute"), or 0 when it names none.
char32_t NamedCharacter(std::string_view name);

// What the rip asks of a line's tags, found in one pass over its "<"s.
struct LineTags
{
    size_t folderHeader = std::string_view::npos; // the first "<DT><H3"
    bool listClose = false;                       // "</DL><p>" or "</DL><P>" somewhere
    size_t anchor = std::string_view::npos; // the first kUpperAnchor, else the first kLowerAnchor
    // Behind the anchor's marker: the first "</A>", else the first "</a>".
    size_t anchorClose = std::string_view::npos;
};
LineTags ScanTags(std::string_view line);

// Where a line's link stands, its references not yet decoded.
struct LinkSpans
{
    bool anchor = false; // an anchor: both texts hold references; else a bare address
    std::string_view url;
    std::string_view text; // the anchor's text; a bare address's title in "URL | TITLE"
};
// False when the line holds no link: neither anchor nor address.
bool FindLink(std::string_view line, const LineTags& tags, LinkSpans& spans);
// A link from one line of an HTML page or bookmark file: the line's first anchor, else its first
// bare address, dated `today` (an import of many lines formats the date once). A line with no
// link gives a link of empty texts.
std::unique_ptr<Link> LinkOfLine(std::string_view line, std::string_view today);

// Position of the first "http://" or "https://", whichever comes first; npos when neither.
size_t FindAddress(std::string_view line);

// The address that begins a text: up to a blank, a quote or a tag, without an unpaired closing
// bracket and the punctuation that ends a sentence.
std::string_view BareAddress(std::string_view from);

// Where the text of an anchor's start tag ends (its ">"), in the text behind the anchor marker;
// closingQuote is the address's closing quote in it, or npos.
size_t AnchorTextStart(std::string_view rest, size_t closingQuote);

// Splits text fed in pieces into lines: CR LF, a lone LF and a lone CR each end a line, a last
// line without an end counts, and a zero byte ends the text.
class LineSplitter
{
public:
    // Answers false once the text has ended at a zero byte; later pieces are not looked at.
    template <class OnLine> bool Feed(std::string_view piece, OnLine&& onLine);
    template <class OnLine> void Finish(OnLine&& onLine);

private:
    std::string partial;
    bool skipLf = false;
    bool ended = false;
};

template <class OnLine> bool LineSplitter::Feed(std::string_view piece, OnLine&& onLine)
{
    if (ended)
        return false;
    size_t i = 0;
    if (skipLf && !piece.empty() && piece.front() == '\n')
        i = 1;
    skipLf = false;
    const size_t zero = piece.find('\0', i);
    const size_t end = zero == std::string_view::npos ? piece.size() : zero;
    size_t start = i;
    const std::string_view text = piece.substr(0, end);
    // The next LF and the next CR, each searched for again only once passed: a file of LF lines
    // is searched for a CR once.
    size_t lf = text.find('\n', i);
    size_t cr = text.find('\r', i);
    for (; (i = std::min(std::min(lf, cr), end)) < end; ++i) {
        const char c = piece[i];
        const std::string_view tail = piece.substr(start, i - start);
        if (partial.empty()) {
            onLine(tail);
        } else {
            partial.append(tail);
            onLine(std::string_view(partial));
            partial.clear();
        }
        if (c == '\r') {
            if (i + 1 < end && piece[i + 1] == '\n')
                ++i;
            else if (i + 1 == piece.size())
                skipLf = true;
        }
        start = i + 1;
        if (lf <= i)
            lf = text.find('\n', i + 1);
        if (cr <= i)
            cr = text.find('\r', i + 1);
    }
    if (start < end)
        partial.append(piece.substr(start, end - start));
    if (zero != std::string_view::npos) {
        ended = true;
        Finish(onLine);
        return false;
    }
    return true;
}

template <class OnLine> void LineSplitter::Finish(OnLine&& onLine)
{
    if (!partial.empty()) {
        onLine(std::string_view(partial));
        partial.clear();
    }
    ended = true;
}

} // namespace BookmarkText
