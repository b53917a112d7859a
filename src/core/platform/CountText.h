#pragma once

#include <string_view>

namespace CountText {

// A count typed into a box: decimal digits, optionally after a "+", with blanks around them
// allowed. False for anything else, for a sign "-", and for a number above 2147483647.
bool ParseCount(std::string_view text, int& value);

} // namespace CountText
