/*
 * Finds the active links that a report skips because neither of their codes belongs to an exported
 * category, and words the result as one sentence. The first function maps each active category's
 * code to a state, tests every link against that map, and gathers the count and codes that the
 * second function turns into text.
 */
#include "core/export/LeftOut.h"

#include "core/document/LinkDatabase.h"
#include "core/model/ListScope.h"
#include "core/views/ListFilter.h"

#include <string_view>
#include <unordered_map>

namespace Reports {

LeftOut LeftOutLinks(const Source& source)
{
    const LinkDatabase& db = source.db;
    // Each code's state: listed (an active category of it is exported), or the place of the
    // category that holds it among the categories.
    constexpr size_t kListed = SIZE_MAX;
    // The keys are views into the categories' own strings, so the database must stay unchanged
    // while this map is in use.
    std::unordered_map<std::string_view, size_t> codes;
    codes.reserve(db.categories.size());
    for (size_t i = 0; i < db.categories.size(); ++i) {
        const Category& category = *db.categories[i];
        if (!category.active)
            continue;
        const bool listed = category.exportFlag == 1 || source.everyCategory;
        // When categories share a code, one listed category settles it in either order: unlisted
        // at 0 then listed at 1 gives kListed, and a later unlisted one changes nothing.
        auto [at, added] = codes.try_emplace(category.code, listed ? kListed : i);
        if (!added && listed)
            at->second = kListed;
    }
    const size_t known = db.categories.size();
    std::vector<char> named(known, 0);
    std::vector<std::string> unknown;
    LeftOut out;
    for (size_t i = 0; i < db.links.size(); ++i) {
        const Link& link = *db.links[i];
        if (!link.active)
            continue;
        const std::string_view one = link.category1;
        const std::string_view two = link.category2;
        const auto first = codes.find(one);
        const auto second = two.empty() ? codes.end() : codes.find(two);
        // Past this check neither iterator holds kListed, so the lambda below can index `named`
        // with the stored place.
        if ((first != codes.end() && first->second == kListed) ||
            (second != codes.end() && second->second == kListed))
            continue;
        if (source.scope && !IsLinkShown(db, static_cast<int>(i), *source.scope))
            continue;
        // A link with two empty codes is still counted, though it adds no code.
        ++out.links;
        const auto name = [&](std::string_view code, auto found) {
            if (found != codes.end()) {
                named[found->second] = 1;
                return;
            }
            if (code.empty())
                return;
            for (const std::string& seen : unknown) {
                if (seen == code)
                    return;
            }
            unknown.emplace_back(code);
        };
        name(one, first);
        // Equal codes need naming only once.
        if (two != one)
            name(two, second);
    }
    // Walking by place gives category order, whichever link named a code first.
    for (size_t i = 0; i < known; ++i) {
        if (named[i])
            out.categories.push_back(db.categories[i]->code);
    }
    out.categories.insert(out.categories.end(), unknown.begin(), unknown.end());
    return out;
}

std::string LeftOutMessage(const LeftOut& leftOut)
{
    if (leftOut.links == 0)
        return {};
    const bool oneLink = leftOut.links == 1;
    // One link under two unlisted codes a and b reads "1 link in categories not marked for export
    // was left out: a, b."
    std::string text = std::to_string(leftOut.links) + (oneLink ? " link in " : " links in ");
    text += leftOut.categories.size() == 1 ? "a category" : "categories";
    text += " not marked for export ";
    text += oneLink ? "was" : "were";
    text += " left out";
    for (size_t i = 0; i < leftOut.categories.size(); ++i) {
        text += i == 0 ? ": " : ", ";
        text += leftOut.categories[i];
    }
    text += '.';
    return text;
}

} // namespace Reports
