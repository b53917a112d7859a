#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A set of views into texts that outlive it, in one flat table (open addressing, linear
// probing): no node per entry, so filling it with 100,000 URLs and dropping it cost a few
// allocations in all. Each slot keeps its text's hash, so a probe compares texts only on a hash
// match.
class StringViewSet
{
public:
    void reserve(size_t count);
    bool contains(std::string_view text) const { return contains(text, Hash(text)); }
    // Answers whether the text was new.
    bool insert(std::string_view text) { return insert(text, Hash(text)); }
    size_t size() const { return used; }

    // The same with the text's hash known: a text asked about and then entered is hashed once.
    static uint64_t Hash(std::string_view text);
    bool contains(std::string_view text, uint64_t hash) const;
    bool insert(std::string_view text, uint64_t hash);

private:
    struct Slot
    {
        uint64_t hash = 0; // 0 marks a free slot; a text's hash is never 0 (see Hash)
        const char* data = nullptr;
        size_t length = 0;
    };
    void Grow(size_t capacity);

    std::vector<Slot> slots;
    size_t used = 0;
};
