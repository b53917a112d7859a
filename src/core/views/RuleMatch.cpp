/*
 * Answers for a Document whether a link is listed and whether it passes a rule. The short
 * IsLinkShown gathers the document's search text, view mode and current tab and passes them to the
 * longer overload, which picks the search, view or category test. Those tests read links and rules
 * through db(), and the view test calls RulePasses for each rule that applies.
 */
#include "core/document/Document.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"
#include "core/views/RuleCodes.h"

#include <string_view>

namespace {

// KindOf casts an index of kAll to this type, so both must keep one order. Unknown has to stay
// last: its value, 12, is what the assertion compares with the number of codes.
enum class RuleKind {
    CsDescriptionContains,
    CsDescriptionEquals,
    CsUrlContains,
    CsUrlEquals,
    DescriptionContains,
    DescriptionEquals,
    UrlContains,
    UrlEquals,
    VisitsExceed,
    VisitsLessThan,
    CategoryEquals,
    Favorite,
    Unknown
};

// The kinds follow the order of RuleCodes::kAll.
static_assert(RuleCodes::kAll.size() == static_cast<size_t>(RuleKind::Unknown));

RuleKind KindOf(std::string_view code)
{
    for (size_t i = 0; i < RuleCodes::kAll.size(); ++i) {
        if (RuleCodes::kAll[i] == code)
            return static_cast<RuleKind>(i);
    }
    return RuleKind::Unknown;
}

} // namespace

bool Document::RulePasses(const Rule& rule, const Link& link)
{
    // Filled by ParseInt for the visit rules; the && there keeps the comparison from running on a
    // failed parse.
    int limit = 0;
    switch (KindOf(rule.ruleCode)) {
    case RuleKind::CsDescriptionContains:
        return Text::Contains(link.description, rule.value);
    case RuleKind::CsDescriptionEquals:
        return link.description == rule.value;
    case RuleKind::CsUrlContains:
        return Text::Contains(link.url, rule.value);
    case RuleKind::CsUrlEquals:
        return link.url == rule.value;
    case RuleKind::DescriptionContains:
        return Text::ContainsCaseIgnored(link.description, rule.value);
    case RuleKind::DescriptionEquals:
        return Text::EqualsCaseIgnored(link.description, rule.value);
    case RuleKind::UrlContains:
        return Text::ContainsCaseIgnored(link.url, rule.value);
    case RuleKind::UrlEquals:
        return Text::EqualsCaseIgnored(link.url, rule.value);
    case RuleKind::VisitsExceed:
        // A value that is not an integer can only come from a hand-edited file: it fails.
        return Numbers::ParseInt(rule.value, limit) && link.visits > limit;
    case RuleKind::VisitsLessThan:
        return Numbers::ParseInt(rule.value, limit) && link.visits <= limit;
    // One of the link's two categories is enough: a link filed under "A" and "B" passes for
    // either.
    case RuleKind::CategoryEquals:
        return link.category1 == rule.value || link.category2 == rule.value;
    case RuleKind::Favorite:
        return link.favorite != 0;
    case RuleKind::Unknown:
        return true;
    }
    return true;
}

bool Document::IsLinkShown(int index) const
{
    // The three settings are read again on each call; a walk over many links can read them once
    // and call the longer overload.
    return IsLinkShown(index, SearchText(), ViewModeIndex() != 0, currentTab);
}

bool Document::IsLinkShown(int index, const std::string& search, bool viewsMode,
                           const std::string& tab) const
{
    if (!search.empty())
        return IsSearchMatch(index, search);
    if (viewsMode)
        return IsViewMatch(index, tab);
    return IsCategoryMatch(index, tab);
}

bool Document::IsSearchMatch(int index, const std::string& search) const
{
    // The index must lie within the links; a negative one would turn into a huge position in the
    // cast.
    const Link& link = *db().links[static_cast<size_t>(index)];
    if (!link.active)
        return false;
    // The upper-cased search text is prepared once per distinct text, not once per link.
    thread_local std::string lastSearch;
    thread_local Text::CaseIgnoredNeedle needle{std::string_view()};
    // The pair is shared by all documents used on one thread, which works because the needle
    // depends on the search text alone.
    if (search != lastSearch || needle.empty()) {
        lastSearch = search;
        needle = Text::CaseIgnoredNeedle(search);
    }
    return needle.IsContainedIn(link.description) || needle.IsContainedIn(link.url);
}

bool Document::IsCategoryMatch(int index, const std::string& tab) const
{
    const Link& link = *db().links[static_cast<size_t>(index)];
    // The active test governs the whole bracket, so a deleted link stays out even on the all-links
    // tab.
    return link.active &&
           (tab == db().allLinksName || link.category1 == tab || link.category2 == tab);
}

bool Document::IsViewMatch(int index, const std::string& tab) const
{
    const Link& link = *db().links[static_cast<size_t>(index)];
    if (!link.active)
        return false;
    if (tab == db().allLinksName)
        return true;
    // Rules of all views share one list, so it is walked for each link and filtered by view name;
    // the first failure ends the walk.
    for (const auto& rule : db().rules) {
        if (rule->active && rule->viewName == tab && !RulePasses(*rule, link))
            return false;
    }
    return true;
}
