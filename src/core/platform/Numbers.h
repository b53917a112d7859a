#pragma once

#include <string>
#include <string_view>

namespace Numbers {

// Strict conversion of a whole text to a signed 32-bit integer: an optional "-" and decimal
// digits, nothing before or after.
bool ParseInt(std::string_view text, int& value);

std::string ToText(int value);

} // namespace Numbers
