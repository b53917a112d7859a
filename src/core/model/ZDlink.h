#pragma once

#include "core/model/ZDtext.h"

#include <string>
#include <string_view>
#include <vector>

// One link (bookmark). Texts hold the bytes of the database file unchanged.
class ZDlink
{
public:
    // The description comes before the URL here, the reverse of the field order. The texts are
    // copied.
    ZDlink(std::string_view description, std::string_view url, int visits,
           std::string_view category1, std::string_view category2, int favorite,
           std::string_view dateModified, std::string_view lastAccessed);
    // A link whose texts are already made (a loaded database's borrow from its file's bytes).
    ZDlink(ZDtext description, ZDtext url, int visits, ZDtext category1, ZDtext category2,
           int favorite, ZDtext dateModified, ZDtext lastAccessed) noexcept;
    // A link from one line of an HTML page or bookmark file (import/LinkLine.cpp): the line's first
    // anchor, else its first bare address. Dated today; the second form takes the date text, so
    // an import of many lines formats it once.
    explicit ZDlink(std::string_view line);
    ZDlink(std::string_view line, std::string_view today);

    void ClearNotes() { notes.clear(); }
    void AddNote(std::string line) { notes.push_back(std::move(line)); }

    bool active = true;
    int visits = 0;
    ZDtext url;
    ZDtext description;
    ZDtext category1;
    ZDtext category2;
    int favorite = 0;
    ZDtext dateModified;
    ZDtext lastAccessed;
    std::vector<std::string> notes;
};
