#pragma once

#include <cstddef>
#include <string_view>

// A block of bytes for a large file's contents or many records at once: from a few megabytes up
// a mapping of its own, given back whole when the block goes; smaller blocks come from the heap.
// The bytes start uninitialised.
class LargeBlock
{
public:
    LargeBlock() noexcept = default;
    // `filled`: the whole block is about to be written (a file read into it), so a mapped block
    // has its pages made present in one call instead of a page fault per 4 KB.
    explicit LargeBlock(size_t size, bool filled = false);
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;
    ~LargeBlock();

    char* data() noexcept { return bytes; }
    const char* data() const noexcept { return bytes; }
    size_t size() const noexcept { return length; }
    std::string_view view() const noexcept { return {bytes, length}; }
    // Keeps the first `size` bytes as the block's size (never more than it has room for); the
    // memory stays.
    void Shrink(size_t size) noexcept { length = size < length ? size : length; }

private:
    void Release() noexcept;

    char* bytes = nullptr;
    size_t length = 0;
    size_t mapped = 0; // the length of the mapping, 0 for a heap block
};
