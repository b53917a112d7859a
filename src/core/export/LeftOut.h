#pragma once

#include "core/export/Reports.h"

#include <cstddef>
#include <string>
#include <vector>

// The links a report leaves out: active links in its scope that no listed category holds.
namespace Reports {

struct LeftOut
{
    size_t links = 0;
    // The codes of their categories, in the order of the categories (codes no category has come
    // last, in the order of the links).
    std::vector<std::string> categories;
};

LeftOut LeftOutLinks(const Source& source);

// "10 links in categories not marked for export were left out: default." Empty when none was.
std::string LeftOutMessage(const LeftOut& leftOut);

} // namespace Reports
