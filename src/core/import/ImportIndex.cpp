#include "core/import/ImportIndex.h"

#include "core/import/Ripper.h"
#include "core/platform/Clock.h"
#include "core/platform/LineFile.h"
#include "core/platform/Text.h"

#include <algorithm>
#include <cstring>

ImportScope::ImportScope(Ripper& rip_)
    : rip(rip_)
{
    if (rip.importIndex)
        return;
    owned = std::make_unique<ImportIndex>();
    owned->urls.reserve(rip.db.links.size());
    for (const auto& link : rip.db.links) {
        if (link->active)
            owned->urls.insert(link->url);
    }
    for (const auto& category : rip.db.categories) {
        if (category->active)
            owned->categoryCodes.insert(category->code);
    }
    owned->today = Clock::Today();
    rip.importIndex = owned.get();
}

ImportScope::~ImportScope()
{
    if (owned)
        rip.importIndex = nullptr;
}

namespace ImportSteps {

bool KnowsUrl(const Ripper& rip, std::string_view url)
{
    uint64_t hash = 0;
    return KnowsUrl(rip, url, hash);
}

bool KnowsUrl(const Ripper& rip, std::string_view url, uint64_t& hash)
{
    hash = StringViewSet::Hash(url);
    if (!rip.importIndex)
        return rip.db.FindLinkByUrl(std::string(url)) >= 0;
    const StringViewSet& urls = rip.importIndex->urls;
    if (urls.contains(url, hash))
        return true;
    if (Text::IsAscii(url))
        return false;
    // The forms that read as the same address, as FindLinkByUrl compares.
    const Text::ShownText shown(Text::ToQString(url));
    return urls.contains(shown.Utf8()) ||
           (!shown.Cp1252().empty() && urls.contains(shown.Cp1252()));
}

void EnsureCategory(Ripper& rip, std::string_view code)
{
    ImportIndex* index = rip.importIndex;
    if (!index) {
        rip.db.EnsureCategory(code);
        return;
    }
    if (index->ensuredAny && index->lastEnsured == code)
        return;
    index->lastEnsured = code;
    index->ensuredAny = true;
    if (index->categoryCodes.contains(code))
        return;
    // The index holds every active code: the category is new without a scan of the others.
    rip.db.AddCategory(code);
    index->categoryCodes.insert(rip.db.categories.back()->code);
}

std::string KnownCode(const Ripper& rip, const std::string& code)
{
    if (Text::IsAscii(code))
        return code;
    if (rip.importIndex ? rip.importIndex->categoryCodes.contains(code)
                        : rip.db.CategoryExists(code))
        return code;
    const Text::ShownText shown(Text::ToQString(code));
    if (rip.importIndex) {
        // Two forms read as the code, its UTF-8 and its Windows-1252 bytes; the index tells which
        // are codes. Only when both are does the first of them in the list have to be found.
        const StringViewSet& codes = rip.importIndex->categoryCodes;
        const bool utf8 = codes.contains(shown.Utf8());
        const bool cp1252 = !shown.Cp1252().empty() && codes.contains(shown.Cp1252());
        if (!utf8 || !cp1252)
            return utf8 ? shown.Utf8() : cp1252 ? shown.Cp1252() : code;
    }
    for (const auto& category : rip.db.categories) {
        if (category->active && shown.IsShownBy(category->code))
            return category->code;
    }
    return code;
}

void OpenFolder(Ripper& rip, const std::string& name)
{
    rip.folderStack.push_back(KnownCode(rip, name));
    EnsureCategory(rip, rip.folderStack.back());
}

void Append(Ripper& rip, std::unique_ptr<Link> link)
{
    const uint64_t hash = StringViewSet::Hash(link->url);
    Append(rip, std::move(link), hash);
}

void Append(Ripper& rip, std::unique_ptr<Link> link, uint64_t urlHash)
{
    Link& added = rip.Append(std::move(link));
    if (rip.importIndex && added.active)
        rip.importIndex->urls.insert(added.url, urlHash);
}

namespace {

bool HasLineBreak(std::string_view text)
{
    return LineFile::FindLineEnd(text, 0) < text.size();
}

// Copies text that holds no line break to the import's buffers; the view stays valid as long as
// the database's links.
std::string_view KeepBytes(Ripper& rip, ImportIndex& index, std::string_view text)
{
    if (index.bufferLeft < text.size() || !index.bufferNext) {
        // Each block twice the last, from a kilobyte up to a megabyte: a rip of one link (the
        // clipboard's) keeps little room unused for the life of the database.
        const size_t size = std::max(text.size(), index.nextBufferSize);
        index.nextBufferSize = std::min<size_t>(index.nextBufferSize * 2, 1 << 20);
        rip.db.linkTextBuffers.emplace_back(size);
        index.bufferNext = rip.db.linkTextBuffers.back().data();
        index.bufferLeft = size;
    }
    std::memcpy(index.bufferNext, text.data(), text.size());
    const std::string_view kept(index.bufferNext, text.size());
    index.bufferNext += text.size();
    index.bufferLeft -= text.size();
    return kept;
}

} // namespace

StoredText KeepText(Ripper& rip, std::string_view text)
{
    if (!rip.importIndex || text.empty() || HasLineBreak(text))
        return StoredText(text);
    return StoredText::BorrowLine(KeepBytes(rip, *rip.importIndex, text));
}

StoredText KeepToday(Ripper& rip)
{
    ImportIndex* index = rip.importIndex;
    if (!index)
        return StoredText(Clock::Today());
    if (index->keptToday.empty()) {
        if (index->today.empty() || HasLineBreak(index->today))
            return StoredText(index->today);
        index->keptToday = KeepBytes(rip, *index, index->today);
    }
    return StoredText::BorrowLine(index->keptToday);
}

StoredText KeepCategory(Ripper& rip, std::string_view code)
{
    ImportIndex* index = rip.importIndex;
    if (index && index->categoryKept && index->keptCategoryCode == code)
        return StoredText::BorrowLine(index->keptCategory);
    if (!index || code.empty() || HasLineBreak(code))
        return StoredText(code);
    index->keptCategory = KeepBytes(rip, *index, code);
    index->keptCategoryCode = code;
    index->categoryKept = true;
    return StoredText::BorrowLine(index->keptCategory);
}

std::string Today(const Ripper& rip)
{
    return rip.importIndex ? rip.importIndex->today : Clock::Today();
}

} // namespace ImportSteps
