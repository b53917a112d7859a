#pragma once

#include "cli/OutputFormat.h"

#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class Link;
class LinkDatabase;

// Links as the commands name and print them. A link's id is its position among the active links,
// from 1, in the order of the database.
namespace LinkRecords {

struct Row
{
    const Link* link = nullptr;
    int id = 0;
};

// Every field of a link, in the order csv and json write them.
std::span<const CliFormat::Field<Row>> Fields();
// The columns `list` has always printed.
std::span<const std::string_view> TsvFields();

// The active links in id order (the id of links[i] is i + 1).
std::vector<Link*> ActiveLinks(const LinkDatabase& db);

// The ids of the active links, for rows that come in another order (a scope, a sort).
class Ids
{
public:
    explicit Ids(const LinkDatabase& db);
    int Of(const Link* link) const;

private:
    std::unordered_map<const Link*, int> ids;
};

// The rows of the links with their ids; the ids are looked up only when a chosen field prints
// them.
std::vector<Row> Rows(const LinkDatabase& db, const std::vector<Link*>& links,
                      const std::vector<size_t>& chosen);

} // namespace LinkRecords
