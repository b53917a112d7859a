#pragma once

#include <string>

// One custom view; its rules are the active rules that carry its name.
class View
{
public:
    explicit View(std::string name_)
        : name(std::move(name_))
    {
    }

    std::string name;
    bool active = true;
};
