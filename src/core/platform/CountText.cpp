/*
 * Turns typed text into a count, and a count into text with its noun.
 */
#include "core/platform/CountText.h"

#include <charconv>

namespace CountText {

bool ParseCount(std::string_view text, int& value)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // Only one "+" was dropped, so "+-5" arrives as "-5" and stops here; from_chars alone would
    // accept it.
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // 2147483648 passes the digit check but overflows int; value then keeps what the caller had.
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

std::string Counted(long long count, std::string_view one, std::string_view many)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

} // namespace CountText
