#pragma once

#include "core/model/ColumnDef.h"

#include <memory>
#include <string>
#include <vector>

// The ordered column definitions of the main list; owns its definitions.
class ColumnDefs
{
public:
    ColumnDefs() = default;
    ColumnDefs(const ColumnDefs&) = delete;
    ColumnDefs& operator=(const ColumnDefs&) = delete;
    ColumnDefs(ColumnDefs&&) = default;
    ColumnDefs& operator=(ColumnDefs&&) = default;

    int Add(std::unique_ptr<ColumnDef> def);
    int Add(const ColumnDef& def) { return Add(std::make_unique<ColumnDef>(def)); }
    int Count() const { return static_cast<int>(defs.size()); }
    // The caller keeps the index in range.
    ColumnDef& Get(int index) const { return *defs[static_cast<size_t>(index)]; }
    // Index of the last definition with exactly this caption, or -1.
    int IndexOfCaption(const std::string& caption) const;
    void SortByPosition();
    // Appends copies of every definition to the target without emptying it; returns how many.
    int CopyTo(ColumnDefs& target) const;
    void Clear() { defs.clear(); }

private:
    std::vector<std::unique_ptr<ColumnDef>> defs;
};
