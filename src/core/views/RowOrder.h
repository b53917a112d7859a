#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ColumnDef;
class ColumnDefs;
class Link;

// The order of the list's rows by one column. Only a visible column captioned as the sort column
// gives a key; without one the rows keep their order.
class RowOrder
{
public:
    RowOrder(const ColumnDefs& columns, std::string column, bool descending);

    // The text a column shows for a link; a caption that names no field shows "".
    static std::string CellText(const ColumnDef& def, const Link& link);

    bool HasSortKey() const { return hasKey; }
    // The list's comparison: 1 when row A belongs after row B, else 0. Descending answers 1 both
    // ways for equal keys (and for every pair without a key).
    int CompareRows(const Link& a, const Link& b) const;
    // Orders rows stably; without a key the order stays. Descending keeps equal keys in order too.
    void SortLinkRows(std::vector<Link*>& rows) const;
    // Where a row added to sorted rows takes its place: after every row it does not precede.
    size_t SortedInsertPosition(const std::vector<Link*>& rows, const Link& link) const;

private:
    std::string column;
    bool descending;
    bool hasKey;
};
