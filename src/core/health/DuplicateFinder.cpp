/*
 * Finds links that share an address by reducing each URL to a comparison key and grouping equal
 * keys. NormalizeInto does the reducing and appends to its caller's buffer, so NormalizeUrl can
 * use it for one URL while FindGroups packs the keys of its candidates end to end and looks them
 * up as views. InDatabaseOrder stands apart: applied before FindGroups, it makes the link stored
 * earliest the first of its group.
 */
#include "core/health/DuplicateFinder.h"

#include "core/model/Link.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace DuplicateFinder {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 host name pass through
// untouched.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSchemeChar(char c, bool first)
{
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first)
        return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int DefaultPort(std::string_view scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}

} // namespace

namespace {

void NormalizeInto(std::string& out, std::string_view url, const Options& options)
{
    while (!url.empty() && IsBlank(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && IsBlank(url.back()))
        url.remove_suffix(1);
    // The fragment goes before any splitting, so a '/', '?' or '@' inside it cannot be taken for
    // part of the address.
    if (const size_t hash = url.find('#'); hash != std::string_view::npos)
        url = url.substr(0, hash);

    size_t colon = 0;
    while (colon < url.size() && IsSchemeChar(url[colon], colon == 0))
        ++colon;
    // "example.com/A" stops at '/', has no scheme and keeps its case. "localhost:80" does count as
    // having a scheme, "localhost".
    if (colon == 0 || colon >= url.size() || url[colon] != ':') {
        out.append(url);
        return;
    }

    // The buffer may already hold earlier keys, so the scheme just written is read back from this
    // offset, not from 0.
    const size_t schemeStart = out.size();
    for (size_t i = 0; i < colon; ++i)
        out += Lower(url[i]);
    const int defaultPort = DefaultPort(std::string_view(out).substr(schemeStart));
    if (options.loose && std::string_view(out).substr(schemeStart) == "https")
        out.pop_back();
    if (url.substr(colon, 3) != "://") {
        out.append(url.substr(colon));
        return;
    }
    out += "://";

    const std::string_view rest = url.substr(colon + 3);
    const size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view afterAuthority =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    // The last '@' ends the user part, so one inside a password stays there. The user part is
    // copied with its case kept.
    const size_t at = authority.rfind('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        out.append(authority.substr(0, at + 1));
        hostPort = authority.substr(at + 1);
    }
    // The port follows the last colon, unless that colon lies inside an IPv6 address in brackets.
    std::string_view host = hostPort;
    std::string_view port;
    // In "[::1]:8080" the last colon follows the bracket and splits off 8080; in "[::1]" it lies
    // before the bracket, so the whole text is the host.
    const size_t portColon = hostPort.rfind(':');
    const size_t bracket = hostPort.rfind(']');
    if (portColon != std::string_view::npos &&
        (bracket == std::string_view::npos || portColon > bracket)) {
        host = hostPort.substr(0, portColon);
        port = hostPort.substr(portColon + 1);
    }
    if (options.loose && host.size() > 4) {
        std::string start;
        for (const char c : host.substr(0, 4))
            start += Lower(c);
        if (start == "www.")
            host.remove_prefix(4);
    }
    for (const char c : host)
        out += Lower(c);
    if (!port.empty()) {
        // The port must parse to its end to be dropped: for http "0080" counts as 80 and goes,
        // while "80x" or a number too large for int stays as written.
        int number = -1;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        const bool isDefault =
            error == std::errc() && end == port.data() + port.size() && number == defaultPort;
        if (!isDefault) {
            out += ':';
            out.append(port);
        }
    }
    if (afterAuthority.empty() || afterAuthority.front() == '?')
        out += '/';
    out.append(afterAuthority);
}

} // namespace

std::string NormalizeUrl(std::string_view url, const Options& options)
{
    std::string out;
    // A key is at most one character longer than its URL: the added '/'.
    out.reserve(url.size() + 1);
    NormalizeInto(out, url, options);
    return out;
}

std::vector<Link*> InDatabaseOrder(const std::vector<std::unique_ptr<Link>>& all,
                                   const std::vector<Link*>& links)
{
    // A link given twice comes out once, and one that is not in the database is left out.
    const std::unordered_set<const Link*> wanted(links.begin(), links.end());
    std::vector<Link*> ordered;
    ordered.reserve(links.size());
    for (const auto& link : all) {
        if (wanted.count(link.get()))
            ordered.push_back(link.get());
    }
    return ordered;
}

std::vector<Group> FindGroups(const std::vector<Link*>& links, const Options& options)
{
    // Every key goes into one buffer, so 100,000 links cost no allocation each.
    std::vector<Link*> candidates;
    candidates.reserve(links.size());
    size_t bytes = 0;
    for (Link* link : links) {
        if (link && link->active) {
            candidates.push_back(link);
            bytes += link->url.size() + 1;
        }
    }
    std::string keys;
    keys.reserve(bytes);
    std::vector<size_t> ends;
    ends.reserve(candidates.size());
    // All keys are written before the first view is taken. The map below holds views into this
    // buffer, which would dangle if it grew later.
    for (const Link* link : candidates) {
        NormalizeInto(keys, link->url, options);
        ends.push_back(keys.size());
    }

    // The first link of each key, and for each later one the group it joins.
    std::unordered_map<std::string_view, size_t> first;
    first.reserve(candidates.size());
    std::unordered_map<size_t, size_t> groupOfFirst;
    std::vector<Group> groups;
    std::vector<size_t> firstOfGroup;
    size_t begin = 0;
    // For keys A, B, B, A the third candidate opens group 0 with links 1 and 2, and the fourth
    // opens group 1 with links 0 and 3. A key seen once never makes a group.
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::string_view key(keys.data() + begin, ends[i] - begin);
        begin = ends[i];
        const auto [place, added] = first.try_emplace(key, i);
        if (added)
            continue;
        const auto [group, isNew] = groupOfFirst.try_emplace(place->second, groups.size());
        if (isNew) {
            // The key is copied here because the group outlives the buffer.
            groups.push_back(Group{std::string(key), {candidates[place->second]}});
            firstOfGroup.push_back(place->second);
        }
        groups[group->second].links.push_back(candidates[i]);
    }
    // Made in the order of each group's second link; shown in the order of its first.
    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // A candidate is the first of at most one group, so no two values tie and an unstable sort is
    // enough. With A, B, B, A the values are 1 and 0, which puts A's group in front.
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return firstOfGroup[a] < firstOfGroup[b]; });
    std::vector<Group> sorted;
    sorted.reserve(groups.size());
    for (const size_t i : order)
        sorted.push_back(std::move(groups[i]));
    return sorted;
}

} // namespace DuplicateFinder
