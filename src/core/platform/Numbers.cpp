/*
 * Converts between int and decimal text, independent of the locale.
 */
#include "core/platform/Numbers.h"

#include <charconv>

namespace Numbers {

bool ParseInt(std::string_view text, int& value)
{
    if (text.empty())
        return false;
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed, 10);
    // "12x" stops before the end and "2147483648" is out of range; both fail and leave value
    // unchanged.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

std::string ToText(int value)
{
    return std::to_string(value);
}

} // namespace Numbers
