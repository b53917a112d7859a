#pragma once

#include "core/model/Rule.h"

#include <string>
#include <vector>

class LinkDatabase;

// The views of a database and the rules that make them. None of these marks a document
// modified; the caller does.

// Deactivates every view of that name and its rules.
void DeleteViewByName(LinkDatabase& db, const std::string& name);
void DeactivateViewRules(LinkDatabase& db, const std::string& name);
void AddView(LinkDatabase& db, const std::string& name);
// Replaces the rules of a view by the rows, in their order.
void StoreViewRules(LinkDatabase& db, const std::vector<RuleRow>& rows, const std::string& name);
// The active rules of a view as rows, in list order.
std::vector<RuleRow> ViewRuleRows(const LinkDatabase& db, const std::string& name);
// The names of the active views, in list order.
std::vector<std::string> ActiveViewNames(const LinkDatabase& db);
