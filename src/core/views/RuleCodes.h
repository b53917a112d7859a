#pragma once

#include <array>
#include <string_view>

// The twelve rule codes in the order the rule editor lists them; stored by their text.
namespace RuleCodes {

inline constexpr std::array<std::string_view, 12> kAll = {
    "CS Description Contains", "CS Description Equals", "CS URL Contains", "CS URL Equals",
    "Description Contains",    "Description Equals",    "URL Contains",    "URL Equals",
    "# of Visits Exceed",      "# of Visits Less Than", "Category Equals", "A Favorite"};

inline constexpr std::string_view kCategoryEquals = "Category Equals";
inline constexpr std::string_view kFavorite = "A Favorite";
inline constexpr std::string_view kVisitsExceed = "# of Visits Exceed";
inline constexpr std::string_view kVisitsLessThan = "# of Visits Less Than";
inline constexpr std::string_view kDescriptionContains = "Description Contains";

} // namespace RuleCodes
