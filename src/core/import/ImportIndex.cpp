#include "core/import/ImportIndex.h"

#include "core/document/Document.h"
#include "core/platform/Clock.h"
#include "core/platform/LineFile.h"
#include "core/platform/Text.h"

#include <algorithm>
#include <cstring>

ImportScope::ImportScope(Document& doc_)
    : doc(doc_)
{
    if (doc.importIndex)
        return;
    owned = std::make_unique<ImportIndex>();
    owned->urls.reserve(doc.db().links.size());
    for (const auto& link : doc.db().links) {
        if (link->active)
            owned->urls.insert(link->url);
    }
    for (const auto& category : doc.db().categories) {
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

bool KnowsUrl(const Document& doc, std::string_view url)
{
    uint64_t hash = 0;
    return KnowsUrl(doc, url, hash);
}

bool KnowsUrl(const Document& doc, std::string_view url, uint64_t& hash)
{
    hash = StringViewSet::Hash(url);
    if (!doc.importIndex)
        return doc.db().FindLinkByUrl(std::string(url)) >= 0;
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

void EnsureCategory(Document& doc, std::string_view code)
{
    ImportIndex* index = doc.importIndex;
    if (!index) {
        doc.db().EnsureCategory(code);
        return;
    }
    if (index->ensuredAny && index->lastEnsured == code)
        return;
    index->lastEnsured = code;
    index->ensuredAny = true;
    if (index->categoryCodes.contains(code))
        return;
    const size_t before = doc.db().categories.size();
    doc.db().EnsureCategory(code);
    for (size_t i = before; i < doc.db().categories.size(); ++i) {
        if (doc.db().categories[i]->active)
            index->categoryCodes.insert(doc.db().categories[i]->code);
    }
}

std::string KnownCode(const Document& doc, const std::string& code)
{
    if (Text::IsAscii(code))
        return code;
    if (doc.importIndex ? doc.importIndex->categoryCodes.contains(code)
                        : doc.db().CategoryExists(code))
        return code;
    const Text::ShownText shown(Text::ToQString(code));
    for (const auto& category : doc.db().categories) {
        if (category->active && shown.IsShownBy(category->code))
            return category->code;
    }
    return code;
}

void Append(Document& doc, std::unique_ptr<Link> link)
{
    const uint64_t hash = StringViewSet::Hash(link->url);
    Append(doc, std::move(link), hash);
}

void Append(Document& doc, std::unique_ptr<Link> link, uint64_t urlHash)
{
    Link& added = doc.AppendLink(std::move(link));
    if (doc.importIndex && added.active)
        doc.importIndex->urls.insert(added.url, urlHash);
}

namespace {

bool HasLineBreak(std::string_view text)
{
    return LineFile::FindLineEnd(text, 0) < text.size();
}

// Copies text that holds no line break to the import's buffers; the view stays valid as long as
// the document's links.
std::string_view KeepBytes(Document& doc, ImportIndex& index, std::string_view text)
{
    if (index.bufferLeft < text.size() || !index.bufferNext) {
        // Each block twice the last, from a kilobyte up to a megabyte: a rip of one link (the
        // clipboard's) keeps little room unused for the life of the document.
        const size_t size = std::max(text.size(), index.nextBufferSize);
        index.nextBufferSize = std::min<size_t>(index.nextBufferSize * 2, 1 << 20);
        doc.db().linkTextBuffers.emplace_back(size);
        index.bufferNext = doc.db().linkTextBuffers.back().data();
        index.bufferLeft = size;
    }
    std::memcpy(index.bufferNext, text.data(), text.size());
    const std::string_view kept(index.bufferNext, text.size());
    index.bufferNext += text.size();
    index.bufferLeft -= text.size();
    return kept;
}

} // namespace

StoredText KeepText(Document& doc, std::string_view text)
{
    if (!doc.importIndex || text.empty() || HasLineBreak(text))
        return StoredText(text);
    return StoredText::BorrowLine(KeepBytes(doc, *doc.importIndex, text));
}

StoredText KeepToday(Document& doc)
{
    ImportIndex* index = doc.importIndex;
    if (!index)
        return StoredText(Clock::Today());
    if (index->keptToday.empty()) {
        if (index->today.empty() || HasLineBreak(index->today))
            return StoredText(index->today);
        index->keptToday = KeepBytes(doc, *index, index->today);
    }
    return StoredText::BorrowLine(index->keptToday);
}

StoredText KeepCategory(Document& doc, std::string_view code)
{
    ImportIndex* index = doc.importIndex;
    if (index && index->categoryKept && index->keptCategoryCode == code)
        return StoredText::BorrowLine(index->keptCategory);
    if (!index || code.empty() || HasLineBreak(code))
        return StoredText(code);
    index->keptCategory = KeepBytes(doc, *index, code);
    index->keptCategoryCode = code;
    index->categoryKept = true;
    return StoredText::BorrowLine(index->keptCategory);
}

std::string Today(const Document& doc)
{
    return doc.importIndex ? doc.importIndex->today : Clock::Today();
}

} // namespace ImportSteps
