#include "core/health/DuplicateFinder.h"

#include "core/model/ZDlink.h"

#include <charconv>
#include <unordered_map>

namespace DuplicateFinder {

namespace {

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

std::string NormalizeUrl(std::string_view url)
{
    while (!url.empty() && IsBlank(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && IsBlank(url.back()))
        url.remove_suffix(1);
    if (const size_t hash = url.find('#'); hash != std::string_view::npos)
        url = url.substr(0, hash);

    size_t colon = 0;
    while (colon < url.size() && IsSchemeChar(url[colon], colon == 0))
        ++colon;
    if (colon == 0 || colon >= url.size() || url[colon] != ':')
        return std::string(url);

    std::string out;
    out.reserve(url.size() + 1);
    for (size_t i = 0; i < colon; ++i)
        out += Lower(url[i]);
    if (url.substr(colon, 3) != "://") {
        out.append(url.substr(colon));
        return out;
    }
    out += "://";

    const std::string_view rest = url.substr(colon + 3);
    const size_t authorityEnd = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, authorityEnd);
    const std::string_view afterAuthority =
        authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    const size_t at = authority.rfind('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        out.append(authority.substr(0, at + 1));
        hostPort = authority.substr(at + 1);
    }
    // The port follows the last colon, unless that colon lies inside an IPv6 address in brackets.
    std::string_view host = hostPort;
    std::string_view port;
    const size_t portColon = hostPort.rfind(':');
    const size_t bracket = hostPort.rfind(']');
    if (portColon != std::string_view::npos &&
        (bracket == std::string_view::npos || portColon > bracket)) {
        host = hostPort.substr(0, portColon);
        port = hostPort.substr(portColon + 1);
    }
    for (const char c : host)
        out += Lower(c);
    if (!port.empty()) {
        int number = -1;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        const bool isDefault = error == std::errc() && end == port.data() + port.size() &&
                               number == DefaultPort(out.substr(0, colon));
        if (!isDefault) {
            out += ':';
            out.append(port);
        }
    }
    if (afterAuthority.empty() || afterAuthority.front() == '?')
        out += '/';
    out.append(afterAuthority);
    return out;
}

std::vector<Group> FindGroups(const std::vector<ZDlink*>& links)
{
    std::unordered_map<std::string, size_t> slot;
    slot.reserve(links.size());
    std::vector<Group> all;
    for (ZDlink* link : links) {
        if (!link || !link->active)
            continue;
        std::string key = NormalizeUrl(link->url);
        auto [place, added] = slot.try_emplace(std::move(key), all.size());
        if (added)
            all.push_back(Group{place->first, {}});
        all[place->second].links.push_back(link);
    }
    std::vector<Group> groups;
    for (Group& group : all) {
        if (group.links.size() > 1)
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace DuplicateFinder
