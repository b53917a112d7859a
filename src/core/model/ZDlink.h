#pragma once

#include <string>
#include <string_view>
#include <vector>

// One link (bookmark). Texts hold the bytes of the database file unchanged.
class ZDlink
{
public:
    // The description comes before the URL here, the reverse of the field order.
    ZDlink(std::string description, std::string url, int visits, std::string category1,
           std::string category2, int favorite, std::string dateModified, std::string lastAccessed);
    // A link from one line of an HTML page or bookmark file (import/LinkLine.cpp): the line's first
    // anchor, else its first bare address. Dated today; the second form takes the date text, so
    // an import of many lines formats it once.
    explicit ZDlink(std::string_view line);
    ZDlink(std::string_view line, std::string today);

    void ClearNotes() { notes.clear(); }
    void AddNote(std::string line) { notes.push_back(std::move(line)); }

    bool active = true;
    int visits = 0;
    std::string url;
    std::string description;
    std::string category1;
    std::string category2;
    int favorite = 0;
    std::string dateModified;
    std::string lastAccessed;
    std::vector<std::string> notes;
};
