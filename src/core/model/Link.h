#pragma once

#include "core/model/StoredText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A link's note lines. Most links have none: those pay one pointer.
class Notes
{
public:
    Notes() noexcept = default;
    Notes(const Notes& other)
        : lines(other.empty() ? nullptr : std::make_unique<std::vector<std::string>>(*other.lines))
    {
    }
    Notes(Notes&&) noexcept = default;
    Notes& operator=(const Notes& other)
    {
        if (this != &other)
            *this = Notes(other);
        return *this;
    }
    Notes& operator=(Notes&&) noexcept = default;

    size_t size() const noexcept { return lines ? lines->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    const std::string* begin() const noexcept { return lines ? lines->data() : nullptr; }
    const std::string* end() const noexcept { return begin() + size(); }
    const std::string& operator[](size_t i) const { return (*lines)[i]; }
    void push_back(std::string line)
    {
        if (!lines)
            lines = std::make_unique<std::vector<std::string>>();
        lines->push_back(std::move(line));
    }
    void clear() noexcept { lines.reset(); }

    friend bool operator==(const Notes& a, const Notes& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const Notes& a, const std::vector<std::string>& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    std::unique_ptr<std::vector<std::string>> lines;
};

// One link (bookmark). Texts hold the bytes of the database file unchanged.
class Link
{
public:
    // The description comes before the URL here, the reverse of the field order. The texts are
    // copied.
    Link(std::string_view description, std::string_view url, int visits, std::string_view category1,
         std::string_view category2, int favorite, std::string_view dateModified,
         std::string_view lastAccessed);
    // A link whose texts are already made (a loaded database's borrow from its file's bytes).
    Link(StoredText description, StoredText url, int visits, StoredText category1,
         StoredText category2, int favorite, StoredText dateModified,
         StoredText lastAccessed) noexcept;

    // Links come and go by the hundred thousand (a load, a close): they are kept in blocks of
    // their own size instead of one heap allocation each.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;

    void ClearNotes() { notes.clear(); }
    void AddNote(std::string line) { notes.push_back(std::move(line)); }

    bool active = true;
    int visits = 0;
    StoredText url;
    StoredText description;
    StoredText category1;
    StoredText category2;
    int favorite = 0;
    StoredText dateModified;
    StoredText lastAccessed;
    Notes notes;
};
