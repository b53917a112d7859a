#include "core/views/RowOrder.h"

#include "core/model/ColumnDefs.h"
#include "core/model/Link.h"

#include "core/platform/Numbers.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

enum class KeyKind { None, Description, Url, Visits, Category1, Category2, Favorite, Empty };

KeyKind KindOf(const std::string& caption)
{
    if (caption == "Description")
        return KeyKind::Description;
    if (caption == "URL")
        return KeyKind::Url;
    if (caption == "# Visits")
        return KeyKind::Visits;
    if (caption == "Cat 1")
        return KeyKind::Category1;
    if (caption == "Cat 2")
        return KeyKind::Category2;
    if (caption == "fav")
        return KeyKind::Favorite;
    return KeyKind::Empty;
}

// Compares the cell texts of one column without building them where the text is a field itself.
// Answers <0, 0, >0 as the texts compare byte by byte (numerically for "# Visits").
int CompareKeys(KeyKind kind, const Link& a, const Link& b)
{
    auto bytes = [](std::string_view x, std::string_view y) {
        // std::string_view compares as unsigned char through char_traits<char>::compare.
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    switch (kind) {
    case KeyKind::Description:
        return bytes(a.description, b.description);
    case KeyKind::Url:
        return bytes(a.url, b.url);
    case KeyKind::Category1:
        return bytes(a.category1, b.category1);
    case KeyKind::Category2:
        return bytes(a.category2, b.category2);
    case KeyKind::Visits:
        return a.visits < b.visits ? -1 : (a.visits > b.visits ? 1 : 0);
    case KeyKind::Favorite:
        if (a.favorite == b.favorite)
            return 0;
        return bytes(Numbers::ToText(a.favorite), Numbers::ToText(b.favorite));
    case KeyKind::Empty:
    case KeyKind::None:
        return 0;
    }
    return 0;
}

// The text a field column compares, or nullptr for the columns that are not a text field.
const StoredText* FieldText(KeyKind kind, const Link& link)
{
    switch (kind) {
    case KeyKind::Description:
        return &link.description;
    case KeyKind::Url:
        return &link.url;
    case KeyKind::Category1:
        return &link.category1;
    case KeyKind::Category2:
        return &link.category2;
    default:
        return nullptr;
    }
}

// Eight bytes of a text from `offset`, big-endian, padded with zero bytes: two texts whose packs
// differ compare as their packs do.
uint64_t Pack(std::string_view text, size_t offset)
{
    uint64_t packed = 0;
    for (size_t i = 0; i < 8; ++i) {
        const size_t at = offset + i;
        packed = (packed << 8) | (at < text.size() ? static_cast<unsigned char>(text[at]) : 0u);
    }
    return packed;
}

// Sorting 100,000 rows by following each row's pointers to its text is bound by memory reads;
// the first twenty-four bytes of each key, kept beside the row, decide nearly every comparison
// (titles that share a long start, as "GitHub - " or a site's name, are common).
struct KeyedRow
{
    uint64_t head;
    uint64_t next;
    uint64_t last;
    Link* link;
};

template <typename Before> void SortByKeys(std::vector<Link*>& rows, KeyKind kind, Before before)
{
    std::vector<KeyedRow> keyed;
    keyed.reserve(rows.size());
    for (Link* link : rows) {
        if (const StoredText* text = FieldText(kind, *link))
            keyed.push_back({Pack(*text, 0), Pack(*text, 8), Pack(*text, 16), link});
        else
            keyed.push_back(
                {static_cast<uint64_t>(static_cast<int64_t>(link->visits)) ^ (uint64_t(1) << 63), 0,
                 0, link});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const KeyedRow& x, const KeyedRow& y) {
        if (x.head != y.head)
            return before(x.head < y.head ? -1 : 1);
        if (x.next != y.next)
            return before(x.next < y.next ? -1 : 1);
        if (x.last != y.last)
            return before(x.last < y.last ? -1 : 1);
        return before(CompareKeys(kind, *x.link, *y.link));
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].link;
}

} // namespace

RowOrder::RowOrder(const ColumnDefs& columns, std::string column_, bool descending_)
    : column(std::move(column_))
    , descending(descending_)
    , hasKey(false)
{
    for (int i = 0; i < columns.Count(); ++i) {
        const ColumnDef& def = columns.Get(i);
        if (def.visible && def.caption == column) {
            hasKey = true;
            break;
        }
    }
}

std::string RowOrder::CellText(const ColumnDef& def, const Link& link)
{
    switch (KindOf(def.caption)) {
    case KeyKind::Description:
        return link.description.str();
    case KeyKind::Url:
        return link.url.str();
    case KeyKind::Visits:
        return Numbers::ToText(link.visits);
    case KeyKind::Category1:
        return link.category1.str();
    case KeyKind::Category2:
        return link.category2.str();
    case KeyKind::Favorite:
        return Numbers::ToText(link.favorite);
    case KeyKind::Empty:
    case KeyKind::None:
        break;
    }
    return std::string();
}

int RowOrder::CompareRows(const Link& a, const Link& b) const
{
    if (!hasKey)
        return descending ? 1 : 0;
    const int order = CompareKeys(KindOf(column), a, b);
    const int after = order > 0 ? 1 : 0;
    return descending ? 1 - after : after;
}

void RowOrder::SortLinkRows(std::vector<Link*>& rows) const
{
    if (!hasKey)
        return;
    const KeyKind kind = KindOf(column);
    if (kind == KeyKind::Favorite || kind == KeyKind::Empty) {
        std::stable_sort(rows.begin(), rows.end(), [kind, this](const Link* x, const Link* y) {
            const int c = CompareKeys(kind, *x, *y);
            return descending ? c > 0 : c < 0;
        });
        return;
    }
    if (descending)
        SortByKeys(rows, kind, [](int c) { return c > 0; });
    else
        SortByKeys(rows, kind, [](int c) { return c < 0; });
}

size_t RowOrder::SortedInsertPosition(const std::vector<Link*>& rows, const Link& link) const
{
    if (!hasKey)
        return rows.size();
    const KeyKind kind = KindOf(column);
    const auto at = std::upper_bound(rows.begin(), rows.end(), &link,
                                     [kind, this](const Link* x, const Link* y) {
                                         const int c = CompareKeys(kind, *x, *y);
                                         return descending ? c > 0 : c < 0;
                                     });
    return static_cast<size_t>(at - rows.begin());
}
