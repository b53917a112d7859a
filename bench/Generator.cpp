#include "Generator.h"

#include "common/PlacesWriter.h"

#include <random>

namespace Generator {

void FillDocument(Document& doc, const DatabaseShape& shape)
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    static const char* const words[] = {"alpha",   "bravo", "charlie", "delta", "echo",
                                        "foxtrot", "golf",  "hotel",   "india", "juliet",
                                        "kilo",    "lima",  "mike",    "oscar", "papa"};
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);

    doc.db().categories.push_back(
        std::make_unique<Category>(doc.db().defaultCategory, "The Default Category", 1, 0));
    for (int i = 0; i < shape.categories; ++i) {
        const std::string code = "cat" + std::to_string(i);
        const bool onTheFly = share(random) < shape.order9999Share;
        doc.db().categories.push_back(
            std::make_unique<Category>(code, code, onTheFly ? 9999 : 2 + i % 50, 1));
    }
    std::uniform_int_distribution<int> category(0, shape.categories - 1);
    std::uniform_int_distribution<int> visits(0, 500);
    doc.db().links.reserve(static_cast<size_t>(shape.links));
    for (int i = 0; i < shape.links; ++i) {
        std::string description = std::string(words[word(random)]) + ' ' + words[word(random)];
        if (share(random) < shape.wordShare)
            description += std::string(" ") + kWord + ' ' + kAccentedWord;
        description += ' ' + std::to_string(i);
        const std::string url = "https://www.example" + std::to_string(i % 997) + ".com/" +
                                words[word(random)] + "/page" + std::to_string(i) + ".html";
        auto link = std::make_unique<Link>(
            description, url, visits(random), "cat" + std::to_string(category(random)),
            i % 3 == 0 ? "cat" + std::to_string(category(random)) : std::string(), i % 7 == 0,
            "12/20/2026", i % 2 ? "12/21/2026" : "");
        if (i % 10 == 0)
            link->AddNote("a note for link " + std::to_string(i));
        link->active = share(random) >= shape.inactiveShare;
        doc.db().links.push_back(std::move(link));
    }
    doc.db().AddBuiltInViews();
    doc.db().views.push_back(std::make_unique<View>("Popular"));
    doc.db().rules.push_back(std::make_unique<Rule>("Popular", "# of Visits Exceed", "250"));
    doc.db().rules.push_back(std::make_unique<Rule>("Popular", "URL Contains", "example"));
}

} // namespace Generator

namespace Generator {

namespace {

// One generated bookmark, its texts as a browser stores them (no entities).
struct GeneratedLink
{
    std::string url;
    std::string title;
    std::string icon; // base64 after the PNG header, empty when the link has no icon
    long date = 0;
    int index = 0;
};

// The bookmarks of a shape, folder by folder: onFolder(name, date) before each folder's links,
// onLink(link) for each, onFolderEnd() after them. The HTML file and the places database of
// one shape hold the same bookmarks.
template <class OnFolder, class OnLink, class OnFolderEnd>
void WalkBookmarks(const BookmarkShape& shape, OnFolder onFolder, OnLink onLink,
                   OnFolderEnd onFolderEnd)
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<int> iconLength(200, 1400);
    static const char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uniform_int_distribution<int> base64(0, 63);

    std::vector<std::string> urls;
    urls.reserve(static_cast<size_t>(shape.links));
    const int folders = shape.folders > 0 ? shape.folders : 1;
    long date = 1600000000;
    int index = 0;
    GeneratedLink link;
    for (int folder = 0; folder < folders; ++folder) {
        onFolder(folder % 10 == 0 ? "Tools & Tips " + std::to_string(folder)
                                  : "Folder " + std::to_string(folder),
                 date);
        const int end = static_cast<int>(static_cast<long>(shape.links) * (folder + 1) / folders);
        for (; index < end; ++index) {
            if (!urls.empty() && share(random) < shape.repeatedShare) {
                link.url = urls[static_cast<size_t>(random() % urls.size())];
            } else {
                link.url = "https://www.site" + std::to_string(index % 4999) +
                           ".example.com/articles/" + std::to_string(index);
                if (index % 3 == 0)
                    link.url += "?id=" + std::to_string(index) + "&ref=bookmarks&lang=en";
            }
            urls.push_back(link.url);
            link.icon.clear();
            if (share(random) < shape.iconShare) {
                const int length = iconLength(random);
                for (int i = 0; i < length; ++i)
                    link.icon += kBase64[base64(random)];
            }
            link.title = "Article " + std::to_string(index);
            if (index % 5 == 0)
                link.title += " & comments \xe2\x80\x93 caf\xc3\xa9";
            link.date = date + index;
            link.index = index;
            onLink(link);
        }
        onFolderEnd();
        date += 86400;
    }
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string BookmarkFile(const BookmarkShape& shape)
{
    std::string out;
    out.reserve(static_cast<size_t>(shape.links) * 1000);
    out += "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<!-- This is an automatically generated file.\n"
           "     It will be read and overwritten.\n"
           "     DO NOT EDIT! -->\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n";
    WalkBookmarks(
        shape,
        [&](const std::string& name, long date) {
            out += "    <DT><H3 ADD_DATE=\"" + std::to_string(date) + "\" LAST_MODIFIED=\"" +
                   std::to_string(date + 7) + "\">" + Escaped(name) + "</H3>\n    <DL><p>\n";
        },
        [&](const GeneratedLink& link) {
            out += "        <DT><A HREF=\"" + Escaped(link.url) + "\" ADD_DATE=\"" +
                   std::to_string(link.date) + "\" LAST_MODIFIED=\"" +
                   std::to_string(link.date + 60) + "\"";
            if (!link.icon.empty())
                out += " ICON=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ" +
                       link.icon + "==\"";
            std::string title = Escaped(link.title);
            if (const size_t dash = title.find("\xe2\x80\x93"); dash != std::string::npos)
                title.replace(dash, 3, "&#8211;");
            out += ">" + title + "</A>\n";
            if (link.index % 50 == 0)
                out += "        <DD>A note on article " + std::to_string(link.index) + "\n";
        },
        [&] { out += "    </DL><p>\n"; });
    out += "</DL><p>\n";
    return out;
}

void FirefoxProfile(const QString& placesPath, const BookmarkShape& shape)
{
    PlacesWriter places(placesPath);
    places.Begin();
    const int64_t menu = places.RootId(PlacesWriter::Root::Menu);
    int64_t folder = menu;
    WalkBookmarks(
        shape, [&](const std::string& name, long) { folder = places.Folder(menu, name); },
        [&](const GeneratedLink& link) { places.Bookmark(folder, link.title, link.url); }, [] {});
    places.Commit();
}

} // namespace Generator
