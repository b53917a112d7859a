#pragma once

#include <string>
#include <string_view>

namespace CountText {

// A count typed into a box: decimal digits, optionally after a "+", with blanks around them
// allowed. False for anything else, for a sign "-", and for a number above 2147483647.
bool ParseCount(std::string_view text, int& value);

// The count in decimal and the noun that goes with it: "1 file", "2 files", "0 files".
std::string Counted(long long count, std::string_view one, std::string_view many);

} // namespace CountText
