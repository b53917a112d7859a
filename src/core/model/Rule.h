#pragma once

#include <string>

// One rule of a view, tied to the view by name only.
class Rule
{
public:
    Rule(std::string viewName_, std::string ruleCode_, std::string value_)
        : viewName(std::move(viewName_))
        , ruleCode(std::move(ruleCode_))
        , value(std::move(value_))
    {
    }

    std::string viewName;
    std::string ruleCode;
    std::string value;
    bool active = true;
};

// One row of the rules dialog: the rule code and its value.
struct RuleRow
{
    std::string ruleCode;
    std::string value;
    bool operator==(const RuleRow&) const = default;
};
