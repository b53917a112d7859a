#include "core/import/ImportIndex.h"

#include "core/document/ZDdocument.h"
#include "core/platform/Clock.h"
#include "core/platform/Text.h"

ImportScope::ImportScope(ZDdocument& doc_)
    : doc(doc_)
{
    if (doc.importIndex)
        return;
    owned = std::make_unique<ImportIndex>();
    owned->urls.reserve(doc.links.size());
    for (const auto& link : doc.links) {
        if (link->active)
            owned->urls.insert(link->url);
    }
    for (const auto& category : doc.categories) {
        if (category->active)
            owned->categoryCodes.insert(category->code);
    }
    owned->today = Clock::Today();
    doc.importIndex = owned.get();
}

ImportScope::~ImportScope()
{
    if (owned)
        doc.importIndex = nullptr;
}

namespace ImportSteps {

bool KnowsUrl(const ZDdocument& doc, std::string_view url)
{
    uint64_t hash = 0;
    return KnowsUrl(doc, url, hash);
}

bool KnowsUrl(const ZDdocument& doc, std::string_view url, uint64_t& hash)
{
    hash = StringViewSet::Hash(url);
    if (!doc.importIndex)
        return doc.FindLinkByUrl(std::string(url)) >= 0;
    const StringViewSet& urls = doc.importIndex->urls;
    if (urls.contains(url, hash))
        return true;
    if (Text::IsAscii(url))
        return false;
    // The forms that read as the same address, as FindLinkByUrl compares.
    const Text::ShownText shown(Text::ToQString(url));
    return urls.contains(shown.Utf8()) ||
           (!shown.Cp1252().empty() && urls.contains(shown.Cp1252()));
}

void EnsureCategory(ZDdocument& doc, std::string_view code)
{
    ImportIndex* index = doc.importIndex;
    if (!index) {
        doc.EnsureCategory(code);
        return;
    }
    if (index->ensuredAny && index->lastEnsured == code)
        return;
    index->lastEnsured = code;
    index->ensuredAny = true;
    if (index->categoryCodes.contains(code))
        return;
    const size_t before = doc.categories.size();
    doc.EnsureCategory(code);
    for (size_t i = before; i < doc.categories.size(); ++i) {
        if (doc.categories[i]->active)
            index->categoryCodes.insert(doc.categories[i]->code);
    }
}

std::string KnownCode(const ZDdocument& doc, const std::string& code)
{
    if (Text::IsAscii(code))
        return code;
    if (doc.importIndex ? doc.importIndex->categoryCodes.contains(code) : doc.CategoryExists(code))
        return code;
    const Text::ShownText shown(Text::ToQString(code));
    for (const auto& category : doc.categories) {
        if (category->active && shown.IsShownBy(category->code))
            return category->code;
    }
    return code;
}

void Append(ZDdocument& doc, std::unique_ptr<ZDlink> link)
{
    const uint64_t hash = StringViewSet::Hash(link->url);
    Append(doc, std::move(link), hash);
}

void Append(ZDdocument& doc, std::unique_ptr<ZDlink> link, uint64_t urlHash)
{
    ZDlink& added = doc.AppendLink(std::move(link));
    if (doc.importIndex && added.active)
        doc.importIndex->urls.insert(added.url, urlHash);
}

std::string Today(const ZDdocument& doc)
{
    return doc.importIndex ? doc.importIndex->today : Clock::Today();
}

} // namespace ImportSteps
