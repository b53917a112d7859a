/*
 * Keeps columns in a vector whose order is the index order, so sorting changes which column an
 * earlier index names.
 */
#include "core/model/ColumnDefs.h"

#include <algorithm>

int ColumnDefs::Add(std::unique_ptr<ColumnDef> def)
{
    defs.push_back(std::move(def));
    return Count() - 1;
}

int ColumnDefs::IndexOfCaption(const std::string& caption) const
{
    int found = -1;
    for (int i = 0; i < Count(); ++i) {
        if (defs[static_cast<size_t>(i)]->caption == caption)
            found = i;
    }
    return found;
}

void ColumnDefs::SortByPosition()
{
    // Columns with equal positions may end up in either order, since std::sort is not stable.
    std::sort(defs.begin(), defs.end(),
              [](const auto& a, const auto& b) { return a->position < b->position; });
}

int ColumnDefs::CopyTo(ColumnDefs& target) const
{
    for (const auto& def : defs)
        target.Add(std::make_unique<ColumnDef>(*def));
    return Count();
}
