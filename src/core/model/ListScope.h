#pragma once

#include <string>

// What the main list shows: a quick search, or else a tab of the view mode (a category's code in
// View by Category, a view's name in View by Views; "All Links" shows every active link). It
// belongs to whoever shows the list: the main window, or the zendrel-cli command that takes a
// SCOPE.
struct ListScope
{
    // Non-empty: the links whose description or URL holds it, ignoring case; the tab is ignored.
    std::string search;
    bool viewsMode = false;
    std::string tab = "All Links";
};
