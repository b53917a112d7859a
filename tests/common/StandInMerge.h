#pragma once

#include "core/platform/CountText.h"
#include "core/remote/RemoteSync.h"

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>

// A merge for the tests of the sync loop that need no three-way rules of their own: theirs,
// with the links of mine that neither the base nor theirs holds. Enough for the rounds, the lock,
// the failures and what is kept where; the tests of what a merge decides belong to the merge.
namespace TestSupport {

inline std::unique_ptr<LinkDatabase> CopyOf(const LinkDatabase& db)
{
    auto copy = std::make_unique<LinkDatabase>();
    for (const auto& link : db.links)
        copy->links.push_back(std::make_unique<Link>(*link));
    for (const auto& category : db.categories)
        copy->categories.push_back(std::make_unique<Category>(*category));
    for (const auto& view : db.views)
        copy->views.push_back(std::make_unique<View>(*view));
    for (const auto& rule : db.rules)
        copy->rules.push_back(std::make_unique<Rule>(*rule));
    return copy;
}

inline std::optional<SyncMerge>
TheirsAndMyNewLinks(const LinkDatabase* base, const LinkDatabase& mine, const LinkDatabase& theirs)
{
    std::unordered_set<std::string_view> known;
    for (const LinkDatabase* db : {base, &theirs}) {
        if (!db)
            continue;
        for (const auto& link : db->links) {
            if (link->active)
                known.insert(link->url.view());
        }
    }
    SyncMerge result;
    result.merged = std::move(*CopyOf(theirs));
    int added = 0;
    for (const auto& link : mine.links) {
        if (link->active && !known.count(link->url.view())) {
            result.merged.links.push_back(std::make_unique<Link>(*link));
            result.merged.EnsureCategoryCode(link->category1);
            ++added;
        }
    }
    result.summary = CountText::Counted(added, "link", "links") + " added.";
    return result;
}

} // namespace TestSupport
