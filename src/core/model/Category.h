#pragma once

#include <string>

// One category. `order` places its tab after the all-links tab; 0 or below means no tab.
class Category
{
public:
    Category(std::string code_, std::string description_, int order_, int exportFlag_)
        : code(std::move(code_))
        , description(std::move(description_))
        , order(order_)
        , exportFlag(exportFlag_)
    {
    }

    std::string code;
    std::string description;
    int order = 0;
    int exportFlag = 0;
    bool active = true;
};
