#pragma once

#include "core/model/ZDColumnDef.h"

#include <memory>
#include <string>
#include <vector>

// The ordered column definitions of the main list; owns its definitions.
class ZDColumnDefCol
{
public:
    ZDColumnDefCol() = default;
    ZDColumnDefCol(const ZDColumnDefCol&) = delete;
    ZDColumnDefCol& operator=(const ZDColumnDefCol&) = delete;
    ZDColumnDefCol(ZDColumnDefCol&&) = default;
    ZDColumnDefCol& operator=(ZDColumnDefCol&&) = default;

    int Add(std::unique_ptr<ZDColumnDef> def);
    int Add(const ZDColumnDef& def) { return Add(std::make_unique<ZDColumnDef>(def)); }
    int Count() const { return static_cast<int>(defs.size()); }
    // The caller keeps the index in range.
    ZDColumnDef& Get(int index) const { return *defs[static_cast<size_t>(index)]; }
    // Index of the last definition with exactly this caption, or -1.
    int IndexOfCaption(const std::string& caption) const;
    void SortByPosition();
    // Appends copies of every definition to the target without emptying it; returns how many.
    int CopyTo(ZDColumnDefCol& target) const;
    void Clear() { defs.clear(); }

private:
    std::vector<std::unique_ptr<ZDColumnDef>> defs;
};
