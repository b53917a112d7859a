#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Link;

// Links that lead to the same address although their URLs are written differently.
namespace DuplicateFinder {

struct Options
{
    // "http" and "https" are one scheme, and a host's leading "www." does not count.
    bool loose = false;
};

// The form two URLs are compared in: scheme and host in lower case, the scheme's default port
// dropped, "/" for an empty path, the fragment dropped; user, path and query kept as they are.
// A text without "scheme://" only loses its fragment and has its scheme lowered.
std::string NormalizeUrl(std::string_view url, const Options& options = {});

struct Group
{
    std::string normalizedUrl;
    std::vector<Link*> links; // in the order they were given
};

// The groups of two or more active links with the same normalised URL, in the order of each
// group's first link.
std::vector<Group> FindGroups(const std::vector<Link*>& links, const Options& options = {});

// The links in the order the database holds them, the oldest first, whatever order a list shows
// them in: so the first of each group is the copy to keep.
std::vector<Link*> InDatabaseOrder(const std::vector<std::unique_ptr<Link>>& all,
                                   const std::vector<Link*>& links);

} // namespace DuplicateFinder
