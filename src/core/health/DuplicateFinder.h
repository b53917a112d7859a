#pragma once

#include <string>
#include <string_view>
#include <vector>

class Link;

// Links that lead to the same address although their URLs are written differently.
namespace DuplicateFinder {

// The form two URLs are compared in: scheme and host in lower case, the scheme's default port
// dropped, "/" for an empty path, the fragment dropped; user, path and query kept as they are.
// A text without "scheme://" only loses its fragment and has its scheme lowered.
std::string NormalizeUrl(std::string_view url);

struct Group
{
    std::string normalizedUrl;
    std::vector<Link*> links; // in the order they were given
};

// The groups of two or more active links with the same normalised URL, in the order of each
// group's first link.
std::vector<Group> FindGroups(const std::vector<Link*>& links);

} // namespace DuplicateFinder
