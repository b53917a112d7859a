#include "core/model/ZDColumnDefCol.h"

#include <algorithm>

int ZDColumnDefCol::Add(std::unique_ptr<ZDColumnDef> def)
{
    defs.push_back(std::move(def));
    return Count() - 1;
}

int ZDColumnDefCol::IndexOfCaption(const std::string& caption) const
{
    int found = -1;
    for (int i = 0; i < Count(); ++i) {
        if (defs[static_cast<size_t>(i)]->caption == caption)
            found = i;
    }
    return found;
}

void ZDColumnDefCol::SortByPosition()
{
    std::sort(defs.begin(), defs.end(),
              [](const auto& a, const auto& b) { return a->position < b->position; });
}

int ZDColumnDefCol::CopyTo(ZDColumnDefCol& target) const
{
    for (const auto& def : defs)
        target.Add(std::make_unique<ZDColumnDef>(*def));
    return Count();
}
