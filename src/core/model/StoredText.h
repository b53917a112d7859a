#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// One text field of a link: its bytes, either its own (made by an edit, a rip, a test) or borrowed
// from a buffer that outlives it (a loaded database keeps its file's bytes, and every field it read
// points into them instead of holding a copy). Two words; reads as a std::string_view.
//
// A copy always owns its bytes, so only the text made by the owner of the buffer may borrow.
class StoredText
{
public:
    StoredText() noexcept = default;
    explicit StoredText(std::string_view text) { Own(text); }
    StoredText(const StoredText& other) { Own(other.view()); }
    StoredText(StoredText&& other) noexcept
        : ptr(other.ptr)
        , len(other.len)
    {
        other.ptr = kEmpty;
        other.len = 0;
    }
    ~StoredText() { Release(); }

    // Borrows the bytes of one line of a file: they hold no CR or LF, and stay unchanged and alive
    // for as long as this text (and any text it is moved into) is used.
    static StoredText BorrowLine(std::string_view text) noexcept
    {
        StoredText result;
        if (!text.empty()) {
            result.ptr = text.data();
            result.len = text.size();
        }
        return result;
    }

    StoredText& operator=(const StoredText& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    StoredText& operator=(StoredText&& other) noexcept
    {
        if (this != &other) {
            Release();
            ptr = other.ptr;
            len = other.len;
            other.ptr = kEmpty;
            other.len = 0;
        }
        return *this;
    }
    StoredText& operator=(std::string_view text)
    {
        assign(text);
        return *this;
    }

    void assign(std::string_view text)
    {
        // The new bytes may lie inside the old ones.
        StoredText fresh(text);
        *this = std::move(fresh);
    }
    void clear() noexcept
    {
        Release();
        ptr = kEmpty;
        len = 0;
    }

    std::string_view view() const noexcept { return {ptr, size()}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return ptr; }
    size_t size() const noexcept { return len & ~kOwned; }
    size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* begin() const noexcept { return ptr; }
    const char* end() const noexcept { return ptr + size(); }
    char operator[](size_t i) const noexcept { return ptr[i]; }
    char front() const noexcept { return ptr[0]; }
    char back() const noexcept { return ptr[size() - 1]; }

    bool OwnsBytes() const noexcept { return (len & kOwned) != 0; }
    // Borrowed bytes are known to hold no line break; own bytes may.
    bool KnownUnbroken() const noexcept { return !OwnsBytes(); }

    friend bool operator==(const StoredText& a, const StoredText& b) noexcept
    {
        return a.view() == b.view();
    }
    friend bool operator==(const StoredText& a, std::string_view b) noexcept
    {
        return a.view() == b;
    }
    friend std::strong_ordering operator<=>(const StoredText& a, const StoredText& b) noexcept
    {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const StoredText& a, std::string_view b) noexcept
    {
        return a.view() <=> b;
    }
    friend std::string operator+(const StoredText& a, std::string_view b)
    {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a.view()).append(b);
        return out;
    }
    friend std::string operator+(std::string_view a, const StoredText& b)
    {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a).append(b.view());
        return out;
    }

private:
    static constexpr size_t kOwned = size_t(1) << (sizeof(size_t) * 8 - 1);
    static constexpr const char* kEmpty = "";

    void Own(std::string_view text)
    {
        if (text.empty())
            return;
        char* bytes = new char[text.size() + 1];
        text.copy(bytes, text.size());
        bytes[text.size()] = '\0';
        ptr = bytes;
        len = text.size() | kOwned;
    }
    void Release() noexcept
    {
        if (OwnsBytes())
            delete[] ptr;
    }

    const char* ptr = kEmpty;
    size_t len = 0;
};

template <> struct std::hash<StoredText>
{
    size_t operator()(const StoredText& text) const noexcept
    {
        return std::hash<std::string_view>()(text.view());
    }
};
