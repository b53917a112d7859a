/*
 * Decides which links of a database a scope shows. ShownLinks walks the links by index and asks
 * IsLinkShown, which hands each one to a single test: search, view or category. The view test runs
 * the view's rules through RulePasses, which first turns the stored code into a RuleKind. Each of
 * the three tests rejects inactive links itself, so it can also be called alone.
 */
#include "core/views/ListFilter.h"

#include "core/document/LinkDatabase.h"
#include "core/model/Link.h"
#include "core/model/Rule.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"
#include "core/views/RuleCodes.h"

#include <string_view>

namespace {

// The position carries the meaning: KindOf casts an index of kAll to this type, so "Category
// Equals" at index 10 becomes CategoryEquals. The assertion below compares only the count, so a
// kind moved without its code would still compile and run another kind's test.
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
    // A code that equals no entry of kAll exactly, even by a stray blank, ends here, and its rule
    // then hides nothing.
    return RuleKind::Unknown;
}

} // namespace

bool RulePasses(const Rule& rule, const Link& link)
{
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
    // With the value "10", 11 visits pass and 10 do not.
    case RuleKind::VisitsExceed:
        // A value that is not an integer can only come from a hand-edited file: it fails.
        return Numbers::ParseInt(rule.value, limit) && link.visits > limit;
    case RuleKind::VisitsLessThan:
        return Numbers::ParseInt(rule.value, limit) && link.visits <= limit;
    case RuleKind::CategoryEquals:
        return link.category1 == rule.value || link.category2 == rule.value;
    case RuleKind::Favorite:
        return link.favorite != 0;
    case RuleKind::Unknown:
        return true;
    }
    return true;
}

bool IsLinkShown(const LinkDatabase& db, int index, const ListScope& scope)
{
    if (!scope.search.empty())
        return IsSearchMatch(db, index, scope.search);
    if (scope.viewsMode)
        return IsViewMatch(db, index, scope.tab);
    return IsCategoryMatch(db, index, scope.tab);
}

bool IsSearchMatch(const LinkDatabase& db, int index, const std::string& search)
{
    // The caller must pass an index from 0 to links.size() - 1.
    const Link& link = *db.links[static_cast<size_t>(index)];
    if (!link.active)
        return false;
    // The upper-cased search text is prepared once per distinct text, not once per link.
    thread_local std::string lastSearch;
    thread_local Text::CaseIgnoredNeedle needle{std::string_view()};
    // Text and needle are replaced together, as the needle fits only the text in lastSearch. Each
    // thread has its own pair, so no lock is needed.
    if (search != lastSearch || needle.empty()) {
        lastSearch = search;
        needle = Text::CaseIgnoredNeedle(search);
    }
    return needle.IsContainedIn(link.description) || needle.IsContainedIn(link.url);
}

bool IsCategoryMatch(const LinkDatabase& db, int index, const std::string& tab)
{
    const Link& link = *db.links[static_cast<size_t>(index)];
    return link.active &&
           (tab == db.allLinksName || link.category1 == tab || link.category2 == tab);
}

bool IsViewMatch(const LinkDatabase& db, int index, const std::string& tab)
{
    const Link& link = *db.links[static_cast<size_t>(index)];
    if (!link.active)
        return false;
    // Answered before the rules are read, so rules stored under the all-links name have no effect
    // here.
    if (tab == db.allLinksName)
        return true;
    // The rules are joined by AND: the first active one that fails hides the link, and a view
    // without active rules shows every active link.
    for (const auto& rule : db.rules) {
        if (rule->active && rule->viewName == tab && !RulePasses(*rule, link))
            return false;
    }
    return true;
}

std::vector<Link*> ShownLinks(const LinkDatabase& db, const ListScope& scope)
{
    std::vector<Link*> shown;
    for (size_t i = 0; i < db.links.size(); ++i) {
        if (IsLinkShown(db, static_cast<int>(i), scope))
            shown.push_back(db.links[i].get());
    }
    return shown;
}
