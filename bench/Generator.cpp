#include "Generator.h"

#include <random>

namespace Generator {

void FillDocument(ZDdocument& doc, const DatabaseShape& shape)
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    static const char* const words[] = {"alpha",   "bravo", "charlie", "delta", "echo",
                                        "foxtrot", "golf",  "hotel",   "india", "juliet",
                                        "kilo",    "lima",  "mike",    "oscar", "papa"};
    std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);

    doc.categories.push_back(
        std::make_unique<ZDcategory>(doc.defaultCategory, "The Default Category", 1, 0));
    for (int i = 0; i < shape.categories; ++i) {
        const std::string code = "cat" + std::to_string(i);
        const bool onTheFly = share(random) < shape.order9999Share;
        doc.categories.push_back(
            std::make_unique<ZDcategory>(code, code, onTheFly ? 9999 : 2 + i % 50, 1));
    }
    std::uniform_int_distribution<int> category(0, shape.categories - 1);
    std::uniform_int_distribution<int> visits(0, 500);
    doc.links.reserve(static_cast<size_t>(shape.links));
    for (int i = 0; i < shape.links; ++i) {
        std::string description = std::string(words[word(random)]) + ' ' + words[word(random)];
        if (share(random) < shape.wordShare)
            description += std::string(" ") + kWord + ' ' + kAccentedWord;
        description += ' ' + std::to_string(i);
        const std::string url = "https://www.example" + std::to_string(i % 997) + ".com/" +
                                words[word(random)] + "/page" + std::to_string(i) + ".html";
        auto link = std::make_unique<ZDlink>(
            description, url, visits(random), "cat" + std::to_string(category(random)),
            i % 3 == 0 ? "cat" + std::to_string(category(random)) : std::string(), i % 7 == 0,
            "12/20/2026", i % 2 ? "12/21/2026" : "");
        if (i % 10 == 0)
            link->AddNote("a note for link " + std::to_string(i));
        link->active = share(random) >= shape.inactiveShare;
        doc.links.push_back(std::move(link));
    }
    doc.AddBuiltInViews();
    doc.views.push_back(std::make_unique<ZDview>("Popular"));
    doc.rules.push_back(std::make_unique<ZDrule>("Popular", "# of Visits Exceed", "250"));
    doc.rules.push_back(std::make_unique<ZDrule>("Popular", "URL Contains", "example"));
}

} // namespace Generator

namespace Generator {

std::string BookmarkFile(const BookmarkShape& shape)
{
    std::mt19937 random(shape.seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    std::uniform_int_distribution<int> iconLength(200, 1400);
    static const char kBase64[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::uniform_int_distribution<int> base64(0, 63);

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
    std::vector<std::string> urls;
    urls.reserve(static_cast<size_t>(shape.links));
    const int folders = shape.folders > 0 ? shape.folders : 1;
    long date = 1600000000;
    int link = 0;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = folder % 10 == 0 ? "Tools &amp; Tips " + std::to_string(folder)
                                                  : "Folder " + std::to_string(folder);
        out += "    <DT><H3 ADD_DATE=\"" + std::to_string(date) + "\" LAST_MODIFIED=\"" +
               std::to_string(date + 7) + "\">" + name + "</H3>\n    <DL><p>\n";
        const int end = static_cast<int>(static_cast<long>(shape.links) * (folder + 1) / folders);
        for (; link < end; ++link) {
            std::string url;
            if (!urls.empty() && share(random) < shape.repeatedShare) {
                url = urls[static_cast<size_t>(random() % urls.size())];
            } else {
                url = "https://www.site" + std::to_string(link % 4999) + ".example.com/articles/" +
                      std::to_string(link);
                if (link % 3 == 0)
                    url += "?id=" + std::to_string(link) + "&amp;ref=bookmarks&amp;lang=en";
            }
            urls.push_back(url);
            out += "        <DT><A HREF=\"" + url + "\" ADD_DATE=\"" + std::to_string(date + link) +
                   "\" LAST_MODIFIED=\"" + std::to_string(date + link + 60) + "\"";
            if (share(random) < shape.iconShare) {
                out += " ICON=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ";
                const int length = iconLength(random);
                for (int i = 0; i < length; ++i)
                    out += kBase64[base64(random)];
                out += "==\"";
            }
            out += ">Article " + std::to_string(link);
            if (link % 5 == 0)
                out += " &amp; comments &#8211; caf\xc3\xa9";
            out += "</A>\n";
            if (link % 50 == 0)
                out += "        <DD>A note on article " + std::to_string(link) + "\n";
        }
        out += "    </DL><p>\n";
        date += 86400;
    }
    out += "</DL><p>\n";
    return out;
}

} // namespace Generator
