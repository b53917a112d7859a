#include "core/document/Document.h"

void Document::DeleteViewByName(const std::string& name)
{
    for (const auto& view : db().views) {
        if (view->name == name)
            view->active = false;
    }
    DeactivateViewRules(name);
}

void Document::DeactivateViewRules(const std::string& name)
{
    for (const auto& rule : db().rules) {
        if (rule->viewName == name)
            rule->active = false;
    }
}

void Document::AddView(const std::string& name)
{
    db().views.push_back(std::make_unique<View>(name));
}

void Document::StoreViewRules(const std::vector<RuleRow>& rows, const std::string& name)
{
    DeactivateViewRules(name);
    for (const RuleRow& row : rows)
        db().rules.push_back(std::make_unique<Rule>(name, row.ruleCode, row.value));
}

std::vector<RuleRow> Document::ViewRuleRows(const std::string& name) const
{
    std::vector<RuleRow> rows;
    for (const auto& rule : db().rules) {
        if (rule->active && rule->viewName == name)
            rows.push_back({rule->ruleCode, rule->value});
    }
    return rows;
}

std::vector<std::string> Document::ActiveViewNames() const
{
    std::vector<std::string> names;
    for (const auto& view : db().views) {
        if (view->active)
            names.push_back(view->name);
    }
    return names;
}
