/*
 * Reads a page's title, description and icon links from its raw bytes with one forward scan over
 * the tags, without building a document tree. ParsePageDetails has FindCharset name the encoding
 * and ToUtf8 convert the body, then ScanTags hands start tags and the title to callbacks that
 * collect the details. FindCharset uses the same scanner on the undecoded bytes, since the tags it
 * looks for are plain ASCII. ChooseIconUrl then works from the finished details alone, and nothing
 * is kept between calls.
 */
#include "core/web/PageDetails.h"

#include "core/import/BookmarkText.h"
#include "core/platform/Text.h"

#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// Works on ASCII only and ignores the locale, so the bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Strips quotes as well as blanks, in any mix.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '"' || text.front() == '\''))
        text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '"' || text.back() == '\''))
        text.remove_suffix(1);
    return text;
}

// Finds `what` (lower case) in text, ignoring the case of ASCII letters.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from)
{
    if (what.empty() || text.size() < what.size())
        return std::string_view::npos;
    // The bound keeps text[i + k] in range, and a start beyond the end simply finds nothing.
    for (size_t i = from; i + what.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < what.size() && Lower(text[i + k]) == what[k])
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string_view::npos;
}

// The charset=... of a header value or a meta's content, lower-cased; empty when none.
std::string CharsetParameter(std::string_view value)
{
    const size_t at = FindNoCase(value, "charset", 0);
    if (at == std::string_view::npos)
        return {};
    // Steps over the 7 letters of "charset". From 'text/html; Charset = "UTF-8"; x=1' the rest
    // loses its blank and "=", is cut at ";" and trimmed to give utf-8. Only the first "charset"
    // is tried: without "=" behind it the answer is empty.
    std::string_view rest = value.substr(at + 7);
    while (!rest.empty() && IsBlank(rest.front()))
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=')
        return {};
    rest.remove_prefix(1);
    const size_t end = rest.find(';');
    return LowerAscii(Trim(rest.substr(0, end)));
}

// One start tag: its lower-cased name and attributes, and where the text behind it begins.
struct Tag
{
    std::string name;
    std::map<std::string, std::string> attributes; // names lower-cased, values as written
    size_t end = 0;
};

// Reads the tag whose "<" is at `at`; false for something that is no start tag.
bool ReadTag(std::string_view html, size_t at, Tag& tag)
{
    size_t i = at + 1;
    const size_t nameStart = i;
    // End tags, comments and a stray "<" have no name character here, so they leave an empty name
    // and are refused.
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-'))
        ++i;
    if (i == nameStart)
        return false;
    tag.name = LowerAscii(html.substr(nameStart, i - nameStart));
    // ScanTags reuses one Tag, and emplace below would keep the values of the tag before.
    tag.attributes.clear();
    for (;;) {
        while (i < html.size() && (IsBlank(html[i]) || html[i] == '/'))
            ++i;
        // The text ended inside the tag, as in a page cut short; what was read of it is not used.
        if (i >= html.size())
            return false;
        if (html[i] == '>') {
            tag.end = i + 1;
            return true;
        }
        // The key may be empty, as in "<a =x>". The "=" and its value are still consumed below, so
        // each round moves forward and the loop ends.
        const size_t keyStart = i;
        while (i < html.size() && !IsBlank(html[i]) && html[i] != '=' && html[i] != '>' &&
               html[i] != '/')
            ++i;
        std::string key = LowerAscii(html.substr(keyStart, i - keyStart));
        while (i < html.size() && IsBlank(html[i]))
            ++i;
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsBlank(html[i]))
                ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i];
                // A quoted value runs to the same quote, so it may hold ">" or the other kind of
                // quote.
                const size_t close = html.find(quote, i + 1);
                if (close == std::string_view::npos)
                    return false;
                value = std::string(html.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                // A "/" stays in an unquoted value, so href=/a/b is read whole.
                const size_t valueStart = i;
                while (i < html.size() && !IsBlank(html[i]) && html[i] != '>')
                    ++i;
                value = std::string(html.substr(valueStart, i - valueStart));
            }
        }
        if (!key.empty())
            tag.attributes.emplace(std::move(key), std::move(value));
    }
}

std::string Attribute(const Tag& tag, const char* name)
{
    // An attribute that is missing and one that is empty look the same to the caller.
    const auto found = tag.attributes.find(name);
    return found == tag.attributes.end() ? std::string() : found->second;
}

// Calls onTag for every start tag, and onTitle with the raw text of the first <title>; the
// insides of comments, scripts and styles are passed over.
template <class OnTag, class OnTitle>
void ScanTags(std::string_view html, OnTag onTag, OnTitle onTitle)
{
    size_t at = 0;
    bool titleSeen = false;
    Tag tag;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        // A comment that never closes swallows the rest of the page, so the scan ends there.
        if (html.substr(at, 4) == "<!--") {
            const size_t close = html.find("-->", at + 4);
            if (close == std::string_view::npos)
                return;
            at = close + 3;
            continue;
        }
        if (!ReadTag(html, at, tag)) {
            // Moves on by one character only, so a "<" inside the refused text is still found.
            ++at;
            continue;
        }
        at = tag.end;
        // Text inside these elements is not markup: a "<link" in a script string must not count.
        // None of the four reaches onTag. If the closing tag is missing, everything to the end
        // counts as inside, so a page cut within its title still gives the part that arrived.
        if (tag.name == "script" || tag.name == "style" || tag.name == "title" ||
            tag.name == "textarea") {
            const std::string closing = "</" + tag.name;
            const size_t close = FindNoCase(html, closing, at);
            const std::string_view inside =
                html.substr(at, close == std::string_view::npos ? html.size() - at : close - at);
            if (tag.name == "title" && !titleSeen) {
                titleSeen = true;
                onTitle(inside);
            }
            if (close == std::string_view::npos)
                return;
            // Stops on the closing tag itself, which ReadTag refuses, and the scan goes on behind
            // its "<".
            at = close;
            continue;
        }
        onTag(tag);
    }
}

int LargestSize(const std::string& sizes)
{
    // "16x16 32x32", "any"
    int largest = 0;
    size_t i = 0;
    while (i < sizes.size()) {
        // Each run of digits is a number of its own, so "16x16 32x32" reads as 16, 16, 32, 32 and
        // gives 32, while "any" has no digits and gives 0.
        int a = 0;
        while (i < sizes.size() && !std::isdigit(static_cast<unsigned char>(sizes[i])))
            ++i;
        // The limit stops a number after six significant digits, below 1000000, so a long one
        // cannot overflow the int. Digits left over are read as another number.
        while (i < sizes.size() && std::isdigit(static_cast<unsigned char>(sizes[i])) && a < 100000)
            a = a * 10 + (sizes[i++] - '0');
        largest = std::max(largest, a);
    }
    return largest;
}

QString Shown(std::string_view raw)
{
    // Entities are decoded first, so that blanks written as entities are collapsed too.
    return QString::fromStdString(PageText::CollapseBlanks(BookmarkText::DecodeEntities(raw)));
}

} // namespace

namespace PageText {

std::string FindCharset(std::string_view body, std::string_view contentType)
{
    // A byte order mark is tested before the header, and so wins when the two disagree.
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        return "utf-8";
    if (body.substr(0, 2) == "\xFF\xFE")
        return "utf-16le";
    if (body.substr(0, 2) == "\xFE\xFF")
        return "utf-16be";
    std::string charset = CharsetParameter(contentType);
    if (!charset.empty())
        return charset;
    // A meta in the page's first part (the head), read as ASCII.
    const std::string_view head = body.substr(0, 64 * 1024);
    // The scan cannot be stopped from the callback, so later tags are ignored once a charset is
    // found. The body may be shorter than the limit; substr then takes all of it.
    ScanTags(
        head,
        [&charset](const Tag& tag) {
            if (tag.name != "meta" || !charset.empty())
                return;
            const std::string direct = Attribute(tag, "charset");
            if (!direct.empty())
                charset = LowerAscii(Trim(direct));
            else if (LowerAscii(Attribute(tag, "http-equiv")) == "content-type")
                charset = CharsetParameter(Attribute(tag, "content"));
        },
        [](std::string_view) {});
    return charset.empty() ? "utf-8" : charset;
}

std::string ToUtf8(std::string_view body, const std::string& charset)
{
    // The names are compared exactly, so charset must be lower-case, as FindCharset returns it.
    if (charset == "utf-8" || charset == "utf8") {
        if (body.substr(0, 3) == "\xEF\xBB\xBF")
            body.remove_prefix(3);
        // Valid bytes are copied as they are. Otherwise QString puts the replacement character for
        // broken sequences, so the result is valid UTF-8 either way.
        if (Text::IsValidUtf8(body))
            return std::string(body);
        return QString::fromUtf8(body.data(), static_cast<qsizetype>(body.size())).toStdString();
    }
    if (charset == "windows-1252" || charset == "cp1252" || charset == "iso-8859-1" ||
        charset == "latin1" || charset == "iso8859-1" || charset == "us-ascii" ||
        charset == "ascii" || charset == "latin-1")
        return Text::Cp1252ToUtf8(body);
    // Leaves other encodings to Qt; the decoder is invalid for a name it does not know, and the
    // last line then guesses from the bytes.
    QStringDecoder decoder(charset.c_str());
    if (decoder.isValid()) {
        const QString text =
            decoder.decode(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
        QString shown = text;
        if (shown.startsWith(QChar(0xFEFF)))
            shown.remove(0, 1);
        return shown.toStdString();
    }
    return Text::ToUtf8(body);
}

std::string CollapseBlanks(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // A blank is only noted here and written when a further character follows and there is output
    // before it. That drops blanks at both ends without trimming: " a \t b " gives "a b".
    bool blank = false;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // U+00A0 is the two bytes C2 A0, and both must be tested, because A0 alone also ends other
        // characters, such as C3 A0 for "à".
        const bool nbsp = c == '\xC2' && i + 1 < utf8.size() && utf8[i + 1] == '\xA0';
        if (IsBlank(c) || c == '\v' || nbsp) {
            blank = true;
            if (nbsp)
                ++i;
            continue;
        }
        if (blank && !out.empty())
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace PageText

PageDetails ParsePageDetails(std::string_view body, std::string_view contentType)
{
    const std::string html = PageText::ToUtf8(body, PageText::FindCharset(body, contentType));
    PageDetails details;
    // Each source is kept apart until the scan is over, since the tags may come in any order and
    // the Open Graph values win wherever they stand.
    QString ogTitle;
    QString ogDescription;
    QString metaDescription;
    QString title;
    ScanTags(
        html,
        [&](const Tag& tag) {
            if (tag.name == "meta") {
                // A tag with a property attribute is judged by that alone, even if it has a name
                // too. Below, the first value that is not empty after cleaning is kept, so a blank
                // one does not block a later one.
                const std::string key = LowerAscii(
                    Attribute(tag, tag.attributes.count("property") ? "property" : "name"));
                const std::string content = Attribute(tag, "content");
                if (key == "og:title" && ogTitle.isEmpty())
                    ogTitle = Shown(content);
                else if (key == "og:description" && ogDescription.isEmpty())
                    ogDescription = Shown(content);
                else if (key == "description" && metaDescription.isEmpty())
                    metaDescription = Shown(content);
            } else if (tag.name == "link") {
                // The added spaces let " icon " match a whole word: "icon" and "shortcut icon"
                // count, "mask-icon" does not.
                const std::string rel = " " + LowerAscii(Attribute(tag, "rel")) + " ";
                const std::string href = Attribute(tag, "href");
                if (href.empty())
                    return;
                // No space behind the name here, so "apple-touch-icon-precomposed" counts as well.
                const bool apple = rel.find(" apple-touch-icon") != std::string::npos;
                if (apple || rel.find(" icon ") != std::string::npos) {
                    PageDetails::Icon icon;
                    icon.href = QString::fromStdString(BookmarkText::DecodeEntities(Trim(href)));
                    icon.appleTouch = apple;
                    icon.size = LargestSize(Attribute(tag, "sizes"));
                    details.icons.push_back(icon);
                }
            }
        },
        [&title](std::string_view raw) { title = Shown(raw); });
    details.title = !ogTitle.isEmpty() ? ogTitle : title;
    details.description = !ogDescription.isEmpty() ? ogDescription : metaDescription;
    return details;
}

QUrl ChooseIconUrl(const PageDetails& details, const QUrl& pageUrl)
{
    // An ordinary icon beats an apple-touch-icon of any size; within a kind the larger wins, and
    // the first of equals stays. With apple 180, icon 16, icon 32 in that order, best goes from
    // 180 to 16 to 32.
    const PageDetails::Icon* best = nullptr;
    for (const PageDetails::Icon& icon : details.icons) {
        if (!best || (best->appleTouch && !icon.appleTouch) ||
            (best->appleTouch == icon.appleTouch && icon.size > best->size))
            best = &icon;
    }
    if (best) {
        const QUrl resolved = pageUrl.resolved(QUrl(best->href, QUrl::TolerantMode));
        // An address of another scheme, such as data:, cannot be fetched here. The choice then
        // falls to /favicon.ico, not to the next best icon.
        if (resolved.isValid() && (resolved.scheme() == QLatin1String("http") ||
                                   resolved.scheme() == QLatin1String("https")))
            return resolved;
    }
    // The copy keeps scheme, host and port; query, fragment and any user name or password of the
    // page are not passed on.
    QUrl fallback = pageUrl;
    fallback.setPath(QStringLiteral("/favicon.ico"));
    fallback.setQuery(QString());
    fallback.setFragment(QString());
    fallback.setUserInfo(QString());
    return fallback;
}
