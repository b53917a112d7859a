/*
 * Numbers the active links of a database and describes how a link's fields are printed. Ids are
 * not stored but counted anew from the order of the links, so they hold only until a link is
 * added, removed or deactivated. The field table and the row builder depend on each other: the
 * builder recognizes the id column by its index in the table.
 */
#include "cli/LinkRecords.h"

#include "core/document/LinkDatabase.h"

#include <algorithm>

namespace LinkRecords {

namespace {

using CliFormat::RecordWriter;

// Chosen fields are indexes into this table, and Rows takes index 0 for the id, so "id" must stay
// first.
constexpr CliFormat::Field<Row> kFields[] = {
    {"id", [](RecordWriter& w, const Row& r) { w.Number(r.id); }},
    {"description", [](RecordWriter& w, const Row& r) { w.Text(r.link->description); }},
    {"url", [](RecordWriter& w, const Row& r) { w.Text(r.link->url); }},
    {"visits", [](RecordWriter& w, const Row& r) { w.Number(r.link->visits); }},
    {"category1", [](RecordWriter& w, const Row& r) { w.Text(r.link->category1); }},
    {"category2", [](RecordWriter& w, const Row& r) { w.Text(r.link->category2); }},
    {"favorite", [](RecordWriter& w, const Row& r) { w.Flag(r.link->favorite); }},
    {"notes",
     [](RecordWriter& w, const Row& r) { w.Lines(r.link->notes.begin(), r.link->notes.size()); }},
    {"date_modified", [](RecordWriter& w, const Row& r) { w.Text(r.link->dateModified); }},
    {"last_accessed", [](RecordWriter& w, const Row& r) { w.Text(r.link->lastAccessed); }},
};

constexpr std::string_view kTsvFields[] = {"description", "url",       "visits",
                                           "category1",   "category2", "favorite"};

} // namespace

std::span<const CliFormat::Field<Row>> Fields()
{
    return kFields;
}

std::span<const std::string_view> TsvFields()
{
    return kTsvFields;
}

// The links remain owned by db; the pointers are valid only while it keeps them.
std::vector<Link*> ActiveLinks(const LinkDatabase& db)
{
    std::vector<Link*> active;
    active.reserve(db.links.size());
    for (const auto& link : db.links) {
        if (link->active)
            active.push_back(link.get());
    }
    return active;
}

// Inactive links take no number: with A active, B inactive and C active, A gets 1 and C gets 2.
Ids::Ids(const LinkDatabase& db)
{
    ids.reserve(db.links.size());
    int id = 0;
    for (const auto& link : db.links) {
        if (link->active)
            ids.emplace(link.get(), ++id);
    }
}

int Ids::Of(const Link* link) const
{
    const auto found = ids.find(link);
    // 0 stands for a link that is inactive or not in the database, as real ids start at 1.
    return found == ids.end() ? 0 : found->second;
}

std::vector<Row> Rows(const LinkDatabase& db, const std::vector<Link*>& links,
                      const std::vector<size_t>& chosen)
{
    std::vector<Row> rows;
    rows.reserve(links.size());
    for (const Link* link : links)
        rows.push_back({link, 0});
    // Without the id column the rows keep id 0 and the walk over the database is spared.
    if (std::ranges::find(chosen, size_t(0)) == chosen.end())
        return rows;
    // Rows in the order of the database (no sort) take their ids in one walk of the links.
    size_t next = 0;
    int id = 0;
    for (const auto& link : db.links) {
        if (!link->active)
            continue;
        ++id;
        // Only the next unmatched row is compared. With A, B, C in the database, rows A, C get 1
        // and 3 in one pass; for rows C, A the walk matches C at the end, A has already gone by,
        // and next stops at 1.
        if (next < rows.size() && rows[next].link == link.get())
            rows[next++].id = id;
    }
    // Every row found its link, so the map need not be built.
    if (next == rows.size())
        return rows;
    const Ids ids(db);
    // Sets all rows again, including those the walk had already numbered; the ids are the same.
    for (Row& row : rows)
        row.id = ids.Of(row.link);
    return rows;
}

} // namespace LinkRecords
