/*
 * Reads an XBEL bookmark file, fills a link database from it, and writes a database's links back
 * as small edits to the original bytes. Parse runs the Parser once over the source and keeps a
 * tree of nodes that hold byte offsets, plus the highest id seen and the place of the id comment;
 * Fresh does the same with a built-in empty document. ToDatabase walks that tree to make links.
 * WithLinks walks it again, matches links to bookmarks by URL, collects patches and lets Apply
 * splice them in, so bytes that no patch covers are copied as they stand. Both walks must read
 * folders, titles and notes alike.
 */
#include "core/remote/XbelFile.h"

#include "core/platform/Text.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

namespace {

// Reading matches this head byte for byte and takes the number up to the next colon; the tail is
// not checked then and serves only for writing. With the number 7 the comment begins "<!---
// highestId :7:".
constexpr std::string_view kCommentHead = "<!--- highestId :";
constexpr std::string_view kCommentTail = ": for Floccus bookmark sync browser extension -->";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A tag or attribute name runs up to the first character refused here. Stopping at '=', '/' and
// '>' lets StartTag read href="x"/> without blanks between the parts.
bool IsNameChar(char c)
{
    return !IsBlank(c) && c != '>' && c != '/' && c != '=' && c != '<' && c != '\0';
}

// Expects a code of at most 0x10FFFF, which Decode checks before calling. Each byte after the
// first carries six bits: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// XML's five named references and character references; anything else stays as written.
std::string Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t semi = text.find(';', i);
        // A reference name may have up to 11 characters. The limit keeps a bare '&' from pairing
        // with a semicolon far behind it; the '&' is then copied and the text after it is read as
        // usual.
        if (semi == std::string_view::npos || semi - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned code = 0;
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            // The whole of the digits must be a number: "&#65;" gives "A", while "&#65x;", "&#;",
            // a zero and a code above 0x10FFFF keep their '&' and so stay as written.
            if (error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
                code > 0x10FFFF) {
                out += '&';
                continue;
            }
            AppendUtf8(out, code);
        } else {
            out += '&';
            continue;
        }
        // Skips to the semicolon, and the loop's ++i steps past it. What was decoded is not looked
        // at again, so "&amp;lt;" becomes "&lt;" and not "<".
        i = semi;
    }
    return out;
}

// Text for the file: UTF-8 (a database written on Windows holds Windows-1252), the control
// characters XML has no place for left out, and the markup characters as references.
std::string Escape(std::string_view text, bool attribute)
{
    // Declared outside the if because text is made to view it, and the view is read to the end of
    // the function.
    std::string converted;
    if (!Text::IsValidUtf8(text)) {
        converted = Text::Cp1252ToUtf8(text);
        text = converted;
    }
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // otherwise be negative, count as below 0x20 and be dropped.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            // Attribute values are written between double quotes, so a quote inside one would end
            // it early. In element text it can stay as it is.
            out += attribute ? "&quot;" : "\"";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A desc as pretty-printed files hold it: the blanks around each line are layout, blank lines
// are left out (as a rip reads it).
std::vector<std::string> NoteLines(std::string_view text)
{
    // For example "\n  one\n\n  two \n" gives "one" and "two". WithLinks compares a link's notes
    // with this result, so a desc that differs only in indentation or blank lines does not count
    // as changed.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos)
            lines.emplace_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// Gives 0 for an empty id, one that is not a number throughout ("12a") or one too large for long
// long. As the callers take a maximum, such an id does not raise the highest one.
long long NumericId(std::string_view id)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    return error == std::errc() && end == id.data() + id.size() ? value : 0;
}

// The title is kept as an index into the children, negative when there is none. The empty string
// is static because a reference to it is returned and kept by callers.
const std::string& TitleOf(const XbelFile::Node& node)
{
    static const std::string none;
    return node.title >= 0 ? node.children[static_cast<size_t>(node.title)].text : none;
}

// Goes through the bytes once, from front to back, with pos as the shared reading place. It holds
// a reference to the bytes, so they must outlive the parser and stay unchanged while it runs.
class Parser
{
public:
    Parser(const std::string& bytes, const QString& shownName)
        : s(bytes)
        , name(shownName)
    {
    }

    // Keeps the elements not yet closed in a stack, outermost first. A start tag adds a child to
    // the top one, an end tag completes the top one, and the end of the root leads to Finish.
    // Leaving the loop means the root was never closed or never came, which is an error.
    Status Run(XbelFile::Node& root, size_t& commentStart, size_t& commentEnd,
               long long& commentNumber, long long& highest)
    {
        std::vector<XbelFile::Node*> open;
        bool sawRoot = false;
        size_t previousEnd = 0; // the end of the last start tag or element closed
        while (pos < s.size()) {
            if (s[pos] != '<') {
                const size_t lt = s.find('<', pos);
                const size_t stop = lt == std::string::npos ? s.size() : lt;
                if (open.empty()) {
                    for (size_t i = pos; i < stop; ++i) {
                        if (!IsBlank(s[i]) && !(i < 3 && static_cast<unsigned char>(s[i]) >= 0xEF))
                            return Fail(i, "text outside the root element");
                    }
                } else {
                    Collect(open.back(), std::string_view(s).substr(pos, stop - pos), true);
                }
                pos = stop;
                continue;
            }
            // The order of these tests counts: comments and CDATA sections also start with "<!"
            // and must be recognized before the declaration branch, and whatever is left is taken
            // as a start tag.
            if (Starts("<?")) {
                if (!SkipPast("?>"))
                    return Fail(pos, "an unfinished processing instruction");
            } else if (Starts("<!--")) {
                const size_t at = pos;
                if (!SkipPast("-->"))
                    return Fail(at, "an unfinished comment");
                const std::string_view comment = std::string_view(s).substr(at, pos - at);
                // Only a comment directly inside the root counts, and only the first that has the
                // head and a colon after its number. Its range is kept so that WithLinks can
                // replace it in place.
                if (open.size() == 1 && commentEnd == 0 && comment.starts_with(kCommentHead)) {
                    const std::string_view rest = comment.substr(kCommentHead.size());
                    const size_t colon = rest.find(':');
                    if (colon != std::string_view::npos) {
                        commentStart = at;
                        commentEnd = pos;
                        commentNumber = NumericId(rest.substr(0, colon));
                        highest = std::max(highest, commentNumber);
                    }
                }
            } else if (Starts("<![CDATA[")) {
                // The nine characters of "<![CDATA[" are skipped here, and the three of "]]>" are
                // cut off below. The content goes to Collect without decoding, since "&amp;"
                // inside CDATA means those five characters.
                const size_t at = pos + 9;
                if (!SkipPast("]]>"))
                    return Fail(at, "an unfinished CDATA section");
                if (!open.empty())
                    Collect(open.back(), std::string_view(s).substr(at, pos - 3 - at), false);
            } else if (Starts("<!")) {
                // The doctype, with an internal subset in brackets.
                int depth = 0;
                // A '>' ends the declaration only outside the brackets: <!DOCTYPE xbel [<!ELEMENT
                // a ANY>]> runs to its second '>'.
                size_t i = pos + 2;
                for (; i < s.size(); ++i) {
                    if (s[i] == '[')
                        ++depth;
                    else if (s[i] == ']')
                        --depth;
                    else if (s[i] == '>' && depth <= 0)
                        break;
                }
                if (i >= s.size())
                    return Fail(pos, "an unfinished declaration");
                pos = i + 1;
            } else if (Starts("</")) {
                const size_t at = pos;
                const size_t gt = s.find('>', pos);
                if (gt == std::string::npos)
                    return Fail(at, "an unfinished end tag");
                std::string_view closing = std::string_view(s).substr(pos + 2, gt - pos - 2);
                while (!closing.empty() && IsBlank(closing.back()))
                    closing.remove_suffix(1);
                // An end tag must name the innermost open element; nothing is closed implicitly.
                // Later code cuts and inserts by the offsets set here, so wrongly nested input is
                // refused and not repaired.
                if (open.empty() || open.back()->name != closing)
                    return Fail(at,
                                "an end tag </" + std::string(closing) + "> that closes nothing");
                open.back()->closeStart = at;
                open.back()->end = gt + 1;
                open.pop_back();
                pos = gt + 1;
                previousEnd = pos;
                if (open.empty())
                    return Finish(at);
            } else {
                const size_t at = pos;
                if (sawRoot && open.empty())
                    return Fail(at, "a second root element");
                XbelFile::Node node;
                node.start = at;
                // The blanks before a tag are counted to its element, so cutting from lead to end
                // also takes away its line break and indentation. With "\n  <bookmark", lead lies
                // three bytes before start.
                size_t lead = at;
                while (lead > previousEnd && IsBlank(s[lead - 1]))
                    --lead;
                node.lead = lead;
                if (!StartTag(node))
                    return Fail(at, "an unfinished start tag");
                if (open.empty()) {
                    if (node.name != "xbel")
                        return Fail(at, "the root element is <" + node.name + ">, not <xbel>");
                    sawRoot = true;
                    node.kind = XbelFile::Node::Kind::Folder;
                    root = std::move(node);
                    if (root.end == 0)
                        open.push_back(&root);
                    else
                        return Finish(at);
                    previousEnd = pos;
                    continue;
                }
                XbelFile::Node& parent = *open.back();
                // Folders and bookmarks are recognized only directly inside a folder. Elements of
                // the same name deeper in a bookmark or in foreign markup stay Other: they give no
                // links, and their ids do not count toward the highest.
                const bool inTree = parent.kind == XbelFile::Node::Kind::Folder;
                if (inTree && node.name == "folder")
                    node.kind = XbelFile::Node::Kind::Folder;
                else if (inTree && node.name == "bookmark")
                    node.kind = XbelFile::Node::Kind::Bookmark;
                if (node.kind != XbelFile::Node::Kind::Other)
                    highest = std::max(highest, NumericId(node.id));
                // The first title and the first desc of a folder or bookmark are its fields;
                // further ones remain plain children. The index is taken before the push below,
                // which makes it the place the node will get.
                const bool field = parent.kind != XbelFile::Node::Kind::Other &&
                                   (node.name == "title" || node.name == "desc");
                const int index = static_cast<int>(parent.children.size());
                if (field && node.name == "title" && parent.title < 0)
                    parent.title = index;
                if (field && node.name == "desc" && parent.desc < 0)
                    parent.desc = index;
                // The end is set at this point only for a tag closed with "/>". Such an element
                // has no end tag to wait for, so it is not put on the stack.
                const bool empty = node.end != 0;
                parent.children.push_back(std::move(node));
                // A pointer into the children is good here because only the innermost open element
                // gains children. The parent's list cannot grow again until this child is closed
                // and its pointer popped.
                if (!empty)
                    open.push_back(&parent.children.back());
                previousEnd = pos;
            }
        }
        return Fail(s.size(), sawRoot ? "the file ends inside <xbel>" : "no <xbel> element");
    }

private:
    bool Starts(std::string_view what) const
    {
        return std::string_view(s).substr(pos).starts_with(what);
    }
    bool SkipPast(std::string_view what)
    {
        const size_t at = s.find(what, pos);
        if (at == std::string::npos)
            return false;
        pos = at + what.size();
        return true;
    }

    // The text of a title or desc, decoded; text elsewhere is layout.
    void Collect(XbelFile::Node* node, std::string_view text, bool references)
    {
        if (node->name != "title" && node->name != "desc")
            return;
        // Text can come in several pieces, split by a comment, a CDATA section or a nested tag, so
        // each piece is added to what is there.
        node->text += references ? Decode(text) : std::string(text);
    }

    // The start tag at pos; a tag that closes itself ("/>") gets its end set.
    bool StartTag(XbelFile::Node& node)
    {
        size_t i = pos + 1;
        const size_t nameStart = i;
        while (i < s.size() && IsNameChar(s[i]))
            ++i;
        node.name = s.substr(nameStart, i - nameStart);
        while (i < s.size()) {
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i >= s.size())
                return false;
            if (s[i] == '>') {
                // For an open element closeStart is provisional until its end tag is met. An
                // element closed on itself has startTagEnd equal to end, which is how later code
                // recognizes it.
                node.startTagEnd = node.closeStart = i + 1;
                pos = i + 1;
                return true;
            }
            if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '>') {
                node.startTagEnd = node.closeStart = node.end = i + 2;
                pos = i + 2;
                return true;
            }
            const size_t attrStart = i;
            while (i < s.size() && IsNameChar(s[i]))
                ++i;
            const std::string_view attr = std::string_view(s).substr(attrStart, i - attrStart);
            if (attr.empty())
                return false;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i >= s.size() || s[i] != '=')
                return false;
            ++i;
            while (i < s.size() && IsBlank(s[i]))
                ++i;
            if (i >= s.size() || (s[i] != '"' && s[i] != '\''))
                return false;
            const char quote = s[i];
            const size_t valueStart = i + 1;
            // Searching for the matching quote lets a value hold '>' or the other kind of quote
            // without ending the tag.
            const size_t valueEnd = s.find(quote, valueStart);
            if (valueEnd == std::string::npos)
                return false;
            const std::string_view value =
                std::string_view(s).substr(valueStart, valueEnd - valueStart);
            if (attr == "id")
                node.id = Decode(value);
            else if (attr == "href") {
                node.href = Decode(value);
                node.hrefStart = valueStart;
                // The end offset is never 0 once an href was read, even an empty one, so the walks
                // use hrefEnd != 0 to ask whether a bookmark has an href at all.
                node.hrefEnd = valueEnd;
            }
            i = valueEnd + 1;
        }
        return false;
    }

    // Called once the root is complete: from pos on, only blanks and finished comments are
    // accepted, and anything else fails the parse.
    Status Finish(size_t at)
    {
        for (size_t i = pos; i < s.size();) {
            if (IsBlank(s[i])) {
                ++i;
            } else if (std::string_view(s).substr(i).starts_with("<!--")) {
                const size_t end = s.find("-->", i);
                if (end == std::string::npos)
                    return Fail(i, "an unfinished comment");
                i = end + 3;
            } else {
                return Fail(i, "text after the root element");
            }
        }
        (void)at;
        return Status::Ok();
    }

    Status Fail(size_t at, const std::string& what) const
    {
        const long line =
            1 + std::count(s.begin(), s.begin() + static_cast<long>(std::min(at, s.size())), '\n');
        return Status::Error(QStringLiteral("%1, line %2: not a valid XBEL file: %3")
                                 .arg(name)
                                 .arg(line)
                                 .arg(QString::fromStdString(what)));
    }

    const std::string& s;
    QString name;
    size_t pos = 0;
};

// Replaces the bytes from `from` up to, but not including, `to`. Equal offsets insert, and an
// empty text deletes. Offsets refer to the unedited source, so patches can be collected in any
// order without shifting one another.
struct Patch
{
    size_t from;
    size_t to;
    std::string text;
};

// Sorts the patches, then copies the source between them. On "abcdef", the patches {1, 3, "X"} and
// {4, 4, "Y"} give "aXdYef". Patches must lie within the range asked for.
std::string Apply(const std::string& source, std::vector<Patch>& patches, size_t from, size_t to)
{
    // By place; at one place what is inserted goes before what is replaced there.
    std::stable_sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) {
        if (a.from != b.from)
            return a.from < b.from;
        // If a replacement came first, it would move the reading place past the insertion, which
        // would then be skipped. This happens when a new title is inserted right where a removed
        // desc begins. The stable sort keeps several insertions at one place in the order they
        // were added.
        return a.from == a.to && b.from != b.to;
    });
    std::string out;
    out.reserve(to - from + 256);
    size_t at = from;
    for (const Patch& patch : patches) {
        if (patch.from < at)
            continue; // inside a range already replaced
        out.append(source, at, patch.from - at);
        out += patch.text;
        at = patch.to;
    }
    out.append(source, at, to - at);
    return out;
}

std::string Element(std::string_view name, std::string_view text)
{
    std::string out;
    out.append("<").append(name).append(">").append(Escape(text, false));
    out.append("</").append(name).append(">");
    return out;
}

// Puts one note on each line, the form NoteLines splits again when the file is read.
std::string JoinNotes(const Notes& notes)
{
    std::string out;
    for (const std::string& line : notes) {
        if (!out.empty())
            out += '\n';
        out += line;
    }
    return out;
}

// The blanks before the last child of a folder, or one step deeper than the folder's own.
std::string ChildIndent(const std::string& source, const XbelFile::Node& folder)
{
    // Copying the layout of the last child keeps the file's own style: "\n    " before it is used
    // for new elements too, and nothing at all if the file has no blanks there.
    if (!folder.children.empty()) {
        const XbelFile::Node& last = folder.children.back();
        return source.substr(last.lead, last.start - last.lead);
    }
    std::string own = source.substr(folder.lead, folder.start - folder.lead);
    if (own.empty())
        own = "\n";
    return own + "  ";
}

// Right behind the last child, and so before the blanks that lead to the folder's end tag, which
// keeps that tag on its own line. A folder without children takes the text behind its start tag.
size_t InsertPoint(const XbelFile::Node& folder)
{
    return folder.children.empty() ? folder.startTagEnd : folder.children.back().end;
}

} // namespace

// Going through Parse gives a new file the same source, offsets and id comment as one that was
// read, so WithLinks needs no case for it.
XbelFile XbelFile::Fresh()
{
    XbelFile file;
    const Status status =
        Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language "
              "1.0//EN//XML\" "
              "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"
              "<xbel version=\"1.0\">\n"
              "<!--- highestId :0: for Floccus bookmark sync browser extension -->\n"
              "</xbel>\n",
              QStringLiteral("new file"), file);
    (void)status;
    return file;
}

// The bytes must be in file.source before the Parser is made, as it refers to them there. On an
// error out is left as it was, because the result is moved into it only after a successful run.
Status XbelFile::Parse(std::string bytes, const QString& shownName, XbelFile& out)
{
    XbelFile file;
    file.source = std::move(bytes);
    Parser parser(file.source, shownName);
    if (Status status = parser.Run(file.root, file.commentStart, file.commentEnd,
                                   file.commentNumber, file.highest);
        !status)
        return status;
    out = std::move(file);
    return Status::Ok();
}

// Adds the default category and the built-in views first, then one link for each bookmark with an
// href, in file order. Nested folders are flattened: a bookmark in "Work/Tools" gets the category
// "Tools".
void XbelFile::ToDatabase(LinkDatabase& db) const
{
    db.categories.push_back(db.MakeDefaultCategory(1));
    db.AddBuiltInViews();
    std::vector<const std::string*> folders;
    auto walk = [&](auto& self, const Node& folder) -> void {
        for (const Node& child : folder.children) {
            if (child.kind == Node::Kind::Folder) {
                const std::string& title = TitleOf(child);
                // Done for folders without bookmarks too, and before the folder's contents are
                // walked.
                db.EnsureCategoryCode(title);
                folders.push_back(&title);
                self(self, child);
                folders.pop_back();
            } else if (child.kind == Node::Kind::Bookmark && child.hrefEnd != 0) {
                // Only the innermost folder decides. One without a title gives the default
                // category, even when the folder around it has a title.
                const std::string& category = folders.empty() || folders.back()->empty()
                                                  ? db.defaultCategory
                                                  : *folders.back();
                auto link =
                    std::make_unique<Link>(TitleOf(child), child.href, 0, category, "", 0, "", "");
                if (child.desc >= 0) {
                    for (std::string& line :
                         NoteLines(child.children[static_cast<size_t>(child.desc)].text))
                        link->AddNote(std::move(line));
                }
                db.links.push_back(std::move(link));
            }
        }
    };
    walk(walk, root);
}

// Returns the new bytes and leaves this object as it is: its source and offsets still describe the
// old file. Active links are matched to bookmarks, which are edited, moved or left alone; links
// without a match are added, and bookmarks without one are removed. With no difference the source
// comes back unchanged.
std::string XbelFile::WithLinks(const LinkDatabase& db) const
{
    constexpr size_t kNone = ~size_t(0);
    struct Entry
    {
        const Node* node;
        const std::string* folderTitle; // empty for the root
        size_t nextSameUrl = kNone;
        bool used = false;
    };
    // Bookmarks with the same URL form a list through nextSameUrl. If entries 0 and 3 share a URL,
    // the first link with it takes 0, the second takes 3, and a third finds kNone and gets a new
    // element. Indexes are used because entries grows during the walk.
    struct Chain
    {
        size_t next; // the first bookmark of the URL no link has taken yet
        size_t last;
    };
    std::vector<Entry> entries;
    // The first open folder of each title, in the file's order.
    std::unordered_map<std::string_view, const Node*> folderByTitle;
    std::unordered_map<std::string_view, Chain> byUrl;
    static const std::string rootTitle;
    auto walk = [&](auto& self, const Node& folder, const std::string* title) -> void {
        for (const Node& child : folder.children) {
            if (child.kind == Node::Kind::Folder) {
                // A folder closed on itself has no inside to insert into and is left out. emplace
                // keeps the folder already stored, so of two with the same title the first gets
                // the additions.
                if (child.startTagEnd != child.end)
                    folderByTitle.emplace(TitleOf(child), &child);
                self(self, child, &TitleOf(child));
            } else if (child.kind == Node::Kind::Bookmark && child.hrefEnd != 0) {
                // The test above must match the one in ToDatabase. A bookmark without an href
                // became no link there; listed here, it would find no link and be removed from the
                // file.
                const size_t index = entries.size();
                entries.push_back({&child, title});
                auto [chain, made] = byUrl.try_emplace(child.href, Chain{index, index});
                if (!made) {
                    entries[chain->second.last].nextSameUrl = index;
                    chain->second.last = index;
                }
            }
        }
    };
    walk(walk, root, &rootTitle);

    long long next = highest;
    std::vector<Patch> patches;
    // What goes to the end of each folder, and the new folders at the root's end.
    std::vector<std::pair<const Node*, std::string>> appended;
    std::vector<std::pair<std::string, std::string>> newFolders; // title, its bookmarks
    std::unordered_map<std::string, size_t> newFolderByTitle;
    // New folders are written in the order they were first needed. The reference returned here,
    // like that of appendTo, is good only until the next call, which may move the strings.
    auto newFolder = [&](std::string_view title) -> std::string& {
        auto [at, made] = newFolderByTitle.try_emplace(std::string(title), newFolders.size());
        if (made)
            newFolders.emplace_back(std::string(title), std::string());
        return newFolders[at->second].second;
    };
    auto appendTo = [&](const Node* folder) -> std::string& {
        for (auto& [node, text] : appended) {
            if (node == folder)
                return text;
        }
        appended.emplace_back(folder, std::string());
        return appended.back().second;
    };

    // The bytes of a bookmark element with the link's title and notes, from `from` to `to` of
    // the node (its whole element, or the part an in-place edit patches).
    auto fieldPatches = [&](const Node& node, const Link& link, std::vector<Patch>& out) {
        const std::string_view description = link.description.view();
        const bool selfClosing = node.startTagEnd == node.end;
        const std::vector<std::string> lines =
            node.desc >= 0 ? NoteLines(node.children[static_cast<size_t>(node.desc)].text)
                           : std::vector<std::string>();
        const bool titleChanged = TitleOf(node) != description;
        const bool notesChanged = !(link.notes == lines);
        if (!titleChanged && !notesChanged)
            return;
        if (selfClosing) {
            // <bookmark href="..."/> opens up: its attributes stay as they were written.
            size_t tagEnd = node.end - 2;
            while (tagEnd > node.start && IsBlank(source[tagEnd - 1]))
                --tagEnd;
            std::string text = source.substr(node.start, tagEnd - node.start) + ">";
            if (!description.empty())
                text += Element("title", description);
            if (!link.notes.empty())
                text += Element("desc", JoinNotes(link.notes));
            text += "</" + node.name + ">";
            out.push_back({node.start, node.end, std::move(text)});
            return;
        }
        if (titleChanged) {
            if (node.title >= 0) {
                const Node& title = node.children[static_cast<size_t>(node.title)];
                // A title closed on itself has no inside, so the whole element is replaced.
                // Otherwise only the text between its tags changes and the attributes of the tag
                // stay.
                if (title.startTagEnd == title.end)
                    out.push_back({title.start, title.end, Element("title", description)});
                else
                    out.push_back(
                        {title.startTagEnd, title.closeStart, Escape(description, false)});
            } else {
                out.push_back({node.startTagEnd, node.startTagEnd, Element("title", description)});
            }
        }
        if (notesChanged) {
            if (node.desc >= 0) {
                const Node& desc = node.children[static_cast<size_t>(node.desc)];
                // Cutting from lead takes the line break before the desc along, so no blank line
                // stays behind.
                if (link.notes.empty())
                    out.push_back({desc.lead, desc.end, {}});
                else if (desc.startTagEnd == desc.end)
                    out.push_back({desc.start, desc.end, Element("desc", JoinNotes(link.notes))});
                else
                    out.push_back(
                        {desc.startTagEnd, desc.closeStart, Escape(JoinNotes(link.notes), false)});
            } else {
                // A new desc follows the title. If there is none, both go behind the start tag,
                // and the title comes first because its patch was added first.
                const size_t at = node.title >= 0
                                      ? node.children[static_cast<size_t>(node.title)].end
                                      : node.startTagEnd;
                out.push_back({at, at, Element("desc", JoinNotes(link.notes))});
            }
        }
    };

    // Uses up an id with each call, so call it once for each bookmark written. If the highest id
    // was 41, the first new bookmark gets 42.
    auto newBookmark = [&](const Link& link, const std::string& indent) {
        std::string text = indent + "<bookmark href=\"" + Escape(link.url.view(), true) +
                           "\" id=\"" + std::to_string(++next) + "\">";
        if (!link.description.empty())
            text += Element("title", link.description.view());
        if (!link.notes.empty())
            text += Element("desc", JoinNotes(link.notes));
        return text + "</bookmark>";
    };
    // An empty title stands for the root. A null result means that no open folder has the title,
    // and the caller then collects the bookmark for a new one.
    auto findFolder = [&](std::string_view title) -> const Node* {
        if (title.empty())
            return &root;
        const auto found = folderByTitle.find(title);
        return found == folderByTitle.end() ? nullptr : found->second;
    };
    const std::string rootIndent = ChildIndent(source, root);

    for (const auto& owned : db.links) {
        const Link& link = *owned;
        // An inactive link takes no bookmark, so one left in the file under its URL can end up
        // unused and is then removed below.
        if (!link.active)
            continue;
        const std::string_view category =
            link.category1.empty() || link.category1 == db.defaultCategory ? std::string_view()
                                                                           : link.category1.view();
        Entry* entry = nullptr;
        if (auto found = byUrl.find(link.url.view()); found != byUrl.end()) {
            // This reference hides the id counter of the same name. Assigning to it advances the
            // URL's list, so the next link with this URL gets the following bookmark.
            size_t& next = found->second.next;
            if (next != kNone) {
                entry = &entries[next];
                next = entry->nextSameUrl;
            }
        }
        if (entry) {
            entry->used = true;
            const Node& node = *entry->node;
            // As the file is read: the root and a folder without a title give the default
            // category (and so does a folder of that name).
            const std::string_view read = entry->folderTitle->empty()
                                              ? std::string_view(db.defaultCategory)
                                              : std::string_view(*entry->folderTitle);
            const bool stays =
                read == (category.empty() ? std::string_view(db.defaultCategory) : category);
            if (stays) {
                fieldPatches(node, link, patches);
                continue;
            }
            // Moved to another folder: the element goes along, its id and attributes with it.
            std::vector<Patch> own;
            fieldPatches(node, link, own);
            // The patches carry offsets into the file, but Apply runs here on the element alone.
            // In an element starting at 100, a patch at 130 moves to 30.
            for (Patch& patch : own) {
                patch.from -= node.start;
                patch.to -= node.start;
            }
            const std::string element = source.substr(node.start, node.end - node.start);
            std::vector<Patch> local = std::move(own);
            const std::string moved = Apply(element, local, 0, element.size());
            // Removes the element from its old place; its edited copy goes to the other folder. As
            // the copy keeps its id, no new one is used up.
            patches.push_back({node.lead, node.end, {}});
            if (const Node* folder = findFolder(category)) {
                appendTo(folder) += ChildIndent(source, *folder) + moved;
            } else {
                newFolder(category) += rootIndent + "  " + moved;
            }
            continue;
        }
        if (const Node* folder = findFolder(category)) {
            appendTo(folder) += newBookmark(link, ChildIndent(source, *folder));
        } else {
            newFolder(category) += newBookmark(link, rootIndent + "  ");
        }
    }
    for (const Entry& entry : entries) {
        if (!entry.used)
            patches.push_back({entry.node->lead, entry.node->end, {}});
    }
    for (const auto& [title, bookmarks] : newFolders) {
        // Folders take their ids after the new bookmarks, from the same counter, so the comment
        // written below must come later than this loop to hold the final number.
        appendTo(&root) += rootIndent + "<folder id=\"" + std::to_string(++next) + "\">" +
                           rootIndent + "  " + Element("title", title) + bookmarks + rootIndent +
                           "</folder>";
    }
    // <xbel/> opens up for what goes into it; no other folder closed on itself is ever one that
    // takes bookmarks (it has no title).
    const bool rootClosed = root.startTagEnd == root.end;
    std::string intoClosedRoot;
    for (auto& [folder, text] : appended) {
        // Behind "/>" an insertion would land outside the root, so its content is gathered and the
        // whole element is replaced at the end.
        if (folder == &root && rootClosed) {
            intoClosedRoot += text;
            continue;
        }
        const size_t at = InsertPoint(*folder);
        patches.push_back({at, at, std::move(text)});
    }
    // A file written back unchanged keeps its comment as it was, even one below an id.
    const bool changed = !patches.empty() || !intoClosedRoot.empty();
    // The comment is rewritten if its number differs from the highest id now in use, or added if
    // there was none. Without any id the counter is 0 and no comment is added.
    if (changed && (next != commentNumber || commentEnd == 0)) {
        const std::string comment =
            std::string(kCommentHead) + std::to_string(next) + std::string(kCommentTail);
        if (commentEnd != 0)
            patches.push_back({commentStart, commentEnd, comment});
        else if (next > 0 && rootClosed)
            intoClosedRoot.insert(0, rootIndent + comment);
        else if (next > 0)
            patches.push_back({root.startTagEnd, root.startTagEnd, rootIndent + comment});
    }
    if (!intoClosedRoot.empty()) {
        size_t tagEnd = root.end - 2;
        while (tagEnd > root.start && IsBlank(source[tagEnd - 1]))
            --tagEnd;
        patches.push_back({root.start, root.end,
                           source.substr(root.start, tagEnd - root.start) + ">" + intoClosedRoot +
                               "\n</" + root.name + ">"});
    }
    std::vector<Patch> all = std::move(patches);
    return Apply(source, all, 0, source.size());
}
