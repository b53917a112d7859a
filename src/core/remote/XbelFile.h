#pragma once

#include "core/document/LinkDatabase.h"
#include "core/platform/Status.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// An XBEL file as the browsers' bookmark sync keeps it on a server: every folder and bookmark
// with an `id`, a comment `<!--- highestId :N: ...-->` after the root's start tag, and items of
// its own (separators, `added`, `info`). It is held as its bytes and the places of its elements,
// so that writing it back with other links changes only the bytes of what changed: every item
// left alone keeps its bytes, and so does everything this program does not know.
//
// As links: a bookmark is a link of its title, href and desc (the note lines); its folder, the
// innermost one, is its first category, as a rip of the file names it; a bookmark outside every
// folder goes to the default category.
class XbelFile
{
public:
    struct Node
    {
        enum class Kind { Folder, Bookmark, Other };
        Kind kind = Kind::Other;
        std::string name;       // the element's name
        size_t lead = 0;        // where the blanks and comments before the element start
        size_t start = 0;       // its "<"
        size_t startTagEnd = 0; // after the ">" of its start tag
        size_t closeStart = 0;  // the "<" of its end tag (startTagEnd for an empty element)
        size_t end = 0;         // after its last ">"
        size_t hrefStart = 0;   // the value of href between its quotes (bookmarks)
        size_t hrefEnd = 0;     // 0 without href
        std::string id;         // the id attribute, decoded
        std::string href;       // decoded
        std::string text;       // the decoded text of a title or desc element
        int title = -1;         // the index of the title child, -1 without one
        int desc = -1;          // the index of the desc child
        std::vector<Node> children;
    };

    // The file a new remote starts from: the declaration, the doctype, the root and the highestId
    // comment of 0.
    static XbelFile Fresh();
    // Reads the bytes; on failure the message names the file, the line and what was wrong.
    static Status Parse(std::string bytes, const QString& shownName, XbelFile& out);

    const std::string& Bytes() const { return source; }
    // The highest of the comment's number and every numeric id.
    long long HighestId() const { return highest; }
    bool HasHighestIdComment() const { return commentEnd != 0; }
    const Node& Root() const { return root; }

    // The links of the file into db, an empty database: the default category and the built-in
    // views first, then a category for every folder title (as a rip makes them) and a link for
    // every bookmark with an href, in the file's order.
    void ToDatabase(LinkDatabase& db) const;
    // The file's bytes with the active links of db in the place of its bookmarks. A bookmark is
    // the same link when its href is the link's URL (the n-th bookmark of a URL is the n-th link
    // of it); one whose title, desc or folder changed gets those parts rewritten (a new first
    // category moves it to the first folder of that title, or a new folder of it at the end of
    // the root); a bookmark no link holds any more is taken out; a new link becomes a bookmark
    // with the next id. Folders stay, empty or not. The highestId comment is raised (or written)
    // when new ids were given or an id was above it.
    std::string WithLinks(const LinkDatabase& db) const;

private:
    std::string source;
    Node root;
    long long highest = 0;
    long long commentNumber = 0;
    size_t commentStart = 0; // the comment's bytes; commentEnd 0 without one
    size_t commentEnd = 0;
};
