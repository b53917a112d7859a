#include "core/document/ZDdocument.h"

void ZDdocument::DeleteViewByName(const std::string& name)
{
    for (const auto& view : views) {
        if (view->name == name)
            view->active = false;
    }
    DeactivateViewRules(name);
}

void ZDdocument::DeactivateViewRules(const std::string& name)
{
    for (const auto& rule : rules) {
        if (rule->viewName == name)
            rule->active = false;
    }
}

void ZDdocument::AddView(const std::string& name)
{
    views.push_back(std::make_unique<ZDview>(name));
}

void ZDdocument::StoreViewRules(const std::vector<RuleRow>& rows, const std::string& name)
{
    DeactivateViewRules(name);
    for (const RuleRow& row : rows)
        rules.push_back(std::make_unique<ZDrule>(name, row.ruleCode, row.value));
}

std::vector<ZDdocument::RuleRow> ZDdocument::ViewRuleRows(const std::string& name) const
{
    std::vector<RuleRow> rows;
    for (const auto& rule : rules) {
        if (rule->active && rule->viewName == name)
            rows.push_back({rule->ruleCode, rule->value});
    }
    return rows;
}

std::vector<std::string> ZDdocument::ActiveViewNames() const
{
    std::vector<std::string> names;
    for (const auto& view : views) {
        if (view->active)
            names.push_back(view->name);
    }
    return names;
}
