#pragma once

#include "core/model/ListScope.h"

#include <string>
#include <vector>

class LinkDatabase;
class Link;
class Rule;

// Which links of a database a list scope shows. A fill of the list asks once per link, so a
// caller that walks the links builds its scope once, outside the loop.

// A search shows the links it matches whatever the tab; else the tab decides, by its views'
// rules in the views mode and by category otherwise. Deleted links are never shown.
bool IsLinkShown(const LinkDatabase& db, int index, const ListScope& scope);
// The link's description or URL holds `search`, ignoring case.
bool IsSearchMatch(const LinkDatabase& db, int index, const std::string& search);
// The link is in the category coded `tab` (either of its two), or the tab shows all links.
bool IsCategoryMatch(const LinkDatabase& db, int index, const std::string& tab);
// The link passes every active rule of the view named `tab`, or the tab shows all links.
bool IsViewMatch(const LinkDatabase& db, int index, const std::string& tab);
// Whether a link passes one rule; a rule of an unknown code passes every link.
bool RulePasses(const Rule& rule, const Link& link);
// The links the scope shows, in the order of links.
std::vector<Link*> ShownLinks(const LinkDatabase& db, const ListScope& scope);
