/*
 * Edits and lists the views and rules of a database. Deleting only clears the active flag, so
 * records stay in their lists and readers must test it; a view and its rules are tied by name
 * alone.
 */
#include "core/views/ViewRules.h"

#include "core/document/LinkDatabase.h"
#include "core/model/View.h"

#include <memory>

void DeleteViewByName(LinkDatabase& db, const std::string& name)
{
    for (const auto& view : db.views) {
        if (view->name == name)
            view->active = false;
    }
    // The rules go too, or a later view of the same name would take them over.
    DeactivateViewRules(db, name);
}

void DeactivateViewRules(LinkDatabase& db, const std::string& name)
{
    for (const auto& rule : db.rules) {
        if (rule->viewName == name)
            rule->active = false;
    }
}

void AddView(LinkDatabase& db, const std::string& name)
{
    db.views.push_back(std::make_unique<View>(name));
}

void StoreViewRules(LinkDatabase& db, const std::vector<RuleRow>& rows, const std::string& name)
{
    // Must come before the new rules are added: they bear the same name and would be switched off
    // with the old ones.
    DeactivateViewRules(db, name);
    for (const RuleRow& row : rows)
        db.rules.push_back(std::make_unique<Rule>(name, row.ruleCode, row.value));
}

std::vector<RuleRow> ViewRuleRows(const LinkDatabase& db, const std::string& name)
{
    std::vector<RuleRow> rows;
    for (const auto& rule : db.rules) {
        if (rule->active && rule->viewName == name)
            rows.push_back({rule->ruleCode, rule->value});
    }
    return rows;
}

std::vector<std::string> ActiveViewNames(const LinkDatabase& db)
{
    std::vector<std::string> names;
    for (const auto& view : db.views) {
        if (view->active)
            names.push_back(view->name);
    }
    return names;
}
