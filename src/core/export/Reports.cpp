#include "core/export/Reports.h"

#include "core/document/LinkDatabase.h"
#include "core/model/ListScope.h"
#include "core/platform/Clock.h"
#include "core/platform/FileCopy.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Prefetch.h"
#include "core/platform/Text.h"
#include "core/views/ListFilter.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether two short texts (category codes) are equal, compared here rather than by a call.
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The codes of the exported categories, each numbered once (two categories of one code share
// its number), in one flat table: open addressing, linear probing.
class CodeNumbers
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    explicit CodeNumbers(size_t count)
        : slots(std::bit_ceil(std::max<size_t>(16, count * 2)))
    {
    }
    // The code's number; a new code takes the next one.
    uint32_t Add(std::string_view code)
    {
        const uint64_t hash = HashOf(code);
        Slot& slot = slots[SlotOf(code, hash)];
        if (slot.number == kNone) {
            slot = {hash, texts.size(), code.size(), static_cast<uint32_t>(numbered++)};
            texts.append(code);
        }
        return slot.number;
    }
    uint32_t Find(std::string_view code) const { return slots[SlotOf(code, HashOf(code))].number; }
    size_t size() const { return numbered; }

private:
    struct Slot
    {
        uint64_t hash = 0;
        size_t at = 0; // the code is texts[at] up to texts[at + size]
        size_t size = 0;
        uint32_t number = kNone; // kNone marks a free slot
    };
    // Codes are short: eight bytes at a time, the last few one by one, each step mixed by a
    // multiplication.
    static uint64_t HashOf(std::string_view code)
    {
        constexpr uint64_t kMix = 0x9E3779B97F4A7C15ULL;
        uint64_t hash = code.size() * kMix;
        size_t i = 0;
        for (; i + 8 <= code.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, code.data() + i, 8);
            hash = (hash ^ word) * kMix;
            hash ^= hash >> 29;
        }
        uint64_t tail = 0;
        for (; i < code.size(); ++i)
            tail = (tail << 8) | static_cast<unsigned char>(code[i]);
        hash = (hash ^ tail) * kMix;
        return hash ^ (hash >> 32);
    }
    // The code's slot, or the free one where it would go. The table is never more than half full.
    size_t SlotOf(std::string_view code, uint64_t hash) const
    {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots[i];
            if (slot.number == kNone ||
                (slot.hash == hash &&
                 SameText(std::string_view(texts).substr(slot.at, slot.size), code)))
                return i;
        }
    }

    std::vector<Slot> slots;
    std::string texts; // the codes side by side, read at every probe that finds one
    size_t numbered = 0;
};

// What a report lists: the exported categories that have active links, and for each code the
// links in scope under it, in the order of links. Built in one pass over the links, so a report
// over many categories does not walk all links once per category.
struct ReportIndex
{
    std::vector<const Category*> exported;
    std::vector<uint32_t> numberOf; // of each exported category, its code's number
    // The links of code n are members[first[n]] up to members[first[n + 1]]; a link whose two
    // codes agree is listed once.
    std::vector<size_t> first;
    std::vector<size_t> members;
    std::vector<size_t> bytesOf; // per code number: the url and description bytes of its links
    size_t memberBytes = 0;      // of all links listed

    // The links of one exported category.
    std::pair<const size_t*, size_t> MembersOf(size_t exportedIndex) const
    {
        const uint32_t number = numberOf[exportedIndex];
        return {members.data() + first[number], first[number + 1] - first[number]};
    }
};

// Runs work(part) for each of `parts` parts: the first here, the others on threads of their own
// (here as well when no thread is to be had), and waits for all of them.
template <typename Work> void InParallel(size_t parts, Work work)
{
    std::vector<std::thread> threads;
    struct Join
    {
        std::vector<std::thread>& threads;
        ~Join()
        {
            for (std::thread& thread : threads)
                thread.join();
        }
    } join{threads};
    size_t part = 1;
    for (; part < parts; ++part) {
        try {
            threads.emplace_back(work, part);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (; part < parts; ++part)
        work(part);
}

// How many parts a piece of work of this size is split into: one for a small one, at most four.
size_t PartsFor(size_t size, size_t partSize)
{
    constexpr size_t kMostParts = 4;
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::clamp<size_t>(size / partSize, 1, std::min(kMostParts, cores));
}

// Whether the scope shows the link: the list's own decision.
bool Shows(const LinkDatabase& db, size_t i, const ListScope& scope)
{
    return IsLinkShown(db, static_cast<int>(i), scope);
}

ReportIndex BuildIndex(const Reports::Source& source)
{
    const LinkDatabase& db = source.db;
    ReportIndex index;
    std::vector<const Category*> candidates;
    std::vector<uint32_t> candidateNumbers;
    CodeNumbers numbers(db.categories.size());
    for (const auto& category : db.categories) {
        if (category->active && (category->exportFlag == 1 || source.everyCategory)) {
            candidates.push_back(category.get());
            candidateNumbers.push_back(numbers.Add(category->code));
        }
    }
    const size_t codes = numbers.size();
    constexpr uint32_t kNone = CodeNumbers::kNone;
    // Each link's two code numbers (kNone for a code not exported, and for both codes of a link
    // out of scope), for the second pass.
    const size_t linkCount = db.links.size();
    std::vector<std::array<uint32_t, 2>> codesOf(linkCount, {kNone, kNone});
    const bool everyLink = source.scope == nullptr;

    // The links are split into runs, each read by a thread of its own; the runs' counts then
    // place each run's links after those of the runs before it, so every code keeps its links in
    // their order.
    struct Run
    {
        size_t from = 0;
        size_t to = 0;
        std::vector<char> hasLinks; // a category is listed when any active link is under it
        std::vector<size_t> counts; // then where the run's links of each code go
        std::vector<size_t> bytes;
    };
    const size_t parts = PartsFor(linkCount, 20000);
    std::vector<Run> runs(parts);
    for (size_t p = 0; p < parts; ++p) {
        runs[p].from = linkCount * p / parts;
        runs[p].to = linkCount * (p + 1) / parts;
    }
    InParallel(parts, [&](size_t p) {
        Run& run = runs[p];
        run.hasLinks.assign(codes, 0);
        run.counts.assign(codes, 0);
        run.bytes.assign(codes, 0);
        // Links come in runs of one category (a folder of a rip): the last code of each column
        // is remembered.
        std::string_view lastOne;
        std::string_view lastTwo;
        uint32_t lastOneNumber = numbers.Find(lastOne);
        uint32_t lastTwoNumber = lastOneNumber;
        for (size_t i = run.from; i < run.to; ++i) {
            const Link& link = *db.links[i];
            if (!link.active)
                continue;
            if (!SameText(link.category1, lastOne)) {
                lastOne = link.category1;
                lastOneNumber = numbers.Find(lastOne);
            }
            if (!SameText(link.category2, lastTwo)) {
                lastTwo = link.category2;
                lastTwoNumber = numbers.Find(lastTwo);
            }
            const uint32_t one = lastOneNumber;
            const uint32_t two = SameText(link.category2, link.category1) ? kNone : lastTwoNumber;
            if (one == kNone && two == kNone)
                continue;
            if (one != kNone)
                run.hasLinks[one] = 1;
            if (two != kNone)
                run.hasLinks[two] = 1;
            if (!everyLink && !Shows(db, i, *source.scope))
                continue;
            codesOf[i] = {one, two};
            const size_t size = link.url.size() + link.description.size();
            for (const uint32_t number : codesOf[i]) {
                if (number != kNone) {
                    ++run.counts[number];
                    run.bytes[number] += size;
                }
            }
        }
    });
    std::vector<char> hasLinks(codes, 0);
    index.bytesOf.assign(codes, 0);
    index.first.assign(codes + 1, 0);
    for (size_t n = 0; n < codes; ++n) {
        size_t at = index.first[n];
        for (Run& run : runs) {
            hasLinks[n] |= run.hasLinks[n];
            index.bytesOf[n] += run.bytes[n];
            const size_t count = run.counts[n];
            run.counts[n] = at;
            at += count;
        }
        index.first[n + 1] = at;
        index.memberBytes += index.bytesOf[n];
    }
    index.members.resize(index.first[codes]);
    InParallel(parts, [&](size_t p) {
        Run& run = runs[p];
        for (size_t i = run.from; i < run.to; ++i) {
            for (const uint32_t number : codesOf[i]) {
                if (number != kNone)
                    index.members[run.counts[number]++] = i;
            }
        }
    });
    for (size_t k = 0; k < candidates.size(); ++k) {
        if (hasLinks[candidateNumbers[k]]) {
            index.exported.push_back(candidates[k]);
            index.numberOf.push_back(candidateNumbers[k]);
        }
    }
    return index;
}

// & < > and " as entities, the rest as it stands.
template <typename Out> void AppendEscaped(Out& out, std::string_view text)
{
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        for (const unsigned char c : {'&', '<', '>', '"'})
            special[c] = true;
        return special;
    }();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kSpecial[static_cast<unsigned char>(c)])
            continue;
        out.Append(text.substr(start, i - start));
        out.Append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;");
        start = i + 1;
    }
    out.Append(text.substr(start));
}

// What a field may take once escaped (a byte as "&quot;" at most), with room for the whole
// stores below.
constexpr size_t EscapedRoom(size_t size)
{
    return 6 * size + 32;
}

// The replacement of each ASCII byte that has one: the markup characters as entities, CR and
// LF as spaces (a field stays on its line). Each is stored in eight bytes, copied whole.
struct Replacements
{
    std::array<std::array<char, 8>, 128> text{};
    std::array<uint8_t, 128> length{};
};
constexpr Replacements kReplacements = [] {
    Replacements r;
    const auto set = [&r](char c, std::string_view text) {
        const auto at = static_cast<unsigned char>(c);
        for (size_t i = 0; i < text.size(); ++i)
            r.text[at][i] = text[i];
        r.length[at] = static_cast<uint8_t>(text.size());
    };
    set('&', "&amp;");
    set('<', "&lt;");
    set('>', "&gt;");
    set('"', "&quot;");
    set('\r', " ");
    set('\n', " ");
    return r;
}();

#ifdef __SSE2__
inline uint64_t Load64(const char* p)
{
    uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline uint64_t Load32(const char* p)
{
    uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// The `count` bytes at p (1 to 15) in a vector, the rest zero, read without touching a byte past
// them: two reads that overlap, each shifted to its place (an overlapped byte is read twice, the
// same both times).
inline __m128i LoadShort(const char* p, size_t count)
{
    uint64_t low = 0;
    uint64_t high = 0;
    if (count >= 8) {
        low = Load64(p);
        if (count > 8)
            high = Load64(p + count - 8) >> (8 * (16 - count));
    } else if (count >= 4) {
        low = Load32(p) | Load32(p + count - 4) << (8 * (count - 4));
    } else {
        const auto byte = [p](size_t i) {
            return static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        };
        low = byte(0) | byte(count / 2) | byte(count - 1);
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// A bit for each byte that is a markup character, a line break or not ASCII.
inline unsigned MarkedBytes(__m128i v)
{
    const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    const __m128i marks =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(is('&'), is('<')), _mm_or_si128(is('>'), is('"'))),
                     _mm_or_si128(_mm_or_si128(is('\r'), is('\n')), v));
    return static_cast<unsigned>(_mm_movemask_epi8(marks));
}
#endif

// Writes a field of valid UTF-8 escaped at `out` (which has EscapedRoom for it) and answers
// where it ends; answers nullptr at the first byte that is not part of valid UTF-8.
char* WriteEscapedUtf8(char* out, std::string_view text)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
#ifdef __SSE2__
        // Sixteen bytes at a time (the last few of a text as one short piece): they are stored as
        // they stand, and kept up to the first marked one.
        const auto left = static_cast<size_t>(end - p);
        const __m128i v =
            left >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)) : LoadShort(p, left);
        const unsigned marked = MarkedBytes(v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const size_t clean =
            marked ? static_cast<size_t>(std::countr_zero(marked)) : std::min<size_t>(left, 16);
        p += clean;
        out += clean;
        if (p == end)
            break;
        if (!marked)
            continue;
#endif
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const size_t length =
                Text::Utf8SequenceLength(std::string_view(p, static_cast<size_t>(end - p)));
            if (length == 0)
                return nullptr;
            std::memcpy(out, p, length);
            p += length;
            out += length;
        } else if (kReplacements.length[c] != 0) {
            std::memcpy(out, kReplacements.text[c].data(), 8);
            out += kReplacements.length[c];
            ++p;
        } else {
            *out++ = *p++;
        }
    }
    return out;
}

// A field as the window shows it, in UTF-8 (a text of a database written on Windows is
// converted, so a report of both encodings is UTF-8 throughout), escaped as above.
char* WriteEscaped(char* out, std::string_view text)
{
    if (char* end = WriteEscapedUtf8(out, text))
        return end;
    return WriteEscapedUtf8(out, Text::Cp1252ToUtf8(text));
}

template <size_t N> char* Put(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// Reports are UTF-8 and say so, where browsers look for it.
constexpr std::string_view kCharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">";

// A report's bytes, written through a pointer into room asked for beforehand: gathered in one
// text, or passed on to a file a chunk at a time.
class ReportText
{
public:
    explicit ReportText(size_t expected) { bytes.resize(expected); }
    explicit ReportText(LineFile::AtomicFile& file_)
        : file(&file_)
    {
        bytes.resize(kChunk);
    }
    // Room for `count` more bytes at the end; what Advance is given is kept.
    char* Room(size_t count)
    {
        if (bytes.size() - used < count)
            MakeRoom(count);
        return bytes.data() + used;
    }
    void Advance(const char* end) { used = static_cast<size_t>(end - bytes.data()); }
    // The program's own markup (no line breaks) or a part of the report, as it stands.
    void Append(std::string_view text)
    {
        if (file && text.size() > kChunk) {
            Flush();
            file->Write(text);
            return;
        }
        std::memcpy(Room(text.size()), text.data(), text.size());
        used += text.size();
    }
    void End() { Append("\r\n"); }
    void Line(std::string_view text)
    {
        Append(text);
        End();
    }
    void Lines(std::initializer_list<std::string_view> lines)
    {
        for (const std::string_view line : lines)
            Line(line);
    }
    void Escaped(std::string_view text)
    {
        Advance(WriteEscaped(Room(EscapedRoom(text.size())), text));
    }
    // The whole text; for a file, what is left goes to the file.
    std::string Take()
    {
        Flush();
        bytes.resize(used);
        return std::move(bytes);
    }

private:
    // A file takes the text in pieces of this size, so the piece stays in the cache.
    static constexpr size_t kChunk = 256 * 1024;

    void Flush()
    {
        if (file && used > 0) {
            file->Write(std::string_view(bytes.data(), used));
            used = 0;
        }
    }
    void MakeRoom(size_t count)
    {
        Flush();
        if (bytes.size() - used < count)
            bytes.resize(std::max(bytes.size() * 2, used + count));
    }

    LineFile::AtomicFile* file = nullptr;
    std::string bytes;
    size_t used = 0;
};

// The anchor line of each link of one exported category: `before`, the link, `after`. The links
// of a category lie anywhere in memory, so each link, and then its texts, are asked for a few
// links before they are read.
void AppendAnchors(ReportText& out, const LinkDatabase& db, const ReportIndex& index,
                   size_t exported, std::string_view before, std::string_view after)
{
    constexpr size_t kAhead = 4;
    const auto [members, count] = index.MembersOf(exported);
    const auto& links = db.links;
    for (size_t k = 0; k < count; ++k) {
        if (k + 2 * kAhead < count)
            Prefetch(links[members[k + 2 * kAhead]].get());
        if (k + kAhead < count) {
            const Link& ahead = *links[members[k + kAhead]];
            Prefetch(ahead.url.data());
            Prefetch(ahead.description.data());
        }
        const Link& link = *links[members[k]];
        char* at = out.Room(before.size() + EscapedRoom(link.url.size()) +
                            EscapedRoom(link.description.size()) + after.size() + 8);
        std::memcpy(at, before.data(), before.size());
        at = WriteEscaped(at + before.size(), link.url);
        at = Put(at, "\">");
        at = WriteEscaped(at, link.description);
        std::memcpy(at, after.data(), after.size());
        out.Advance(at + after.size());
    }
}

// The bytes the exported categories from `from` to `to` take, for anchor lines of `markup` bytes
// around the link's texts and headings written `headings` times: their size unless many texts
// have characters to escape.
size_t PartSize(const ReportIndex& index, size_t markup, size_t headings, size_t from, size_t to)
{
    size_t size = 0;
    for (size_t k = from; k < to; ++k) {
        const uint32_t number = index.numberOf[k];
        size += index.bytesOf[number] + (index.first[number + 1] - index.first[number]) * markup +
                headings * (2 * index.exported[k]->code.size() + 128);
    }
    return size + size / 32;
}

// Room for a whole report.
size_t ReportSize(const ReportIndex& index, size_t markup, size_t headings)
{
    return 4096 + PartSize(index, markup, headings, 0, index.exported.size());
}

// Writes the part of a report for each exported category, in order. A large report is split
// into a few runs of categories of about equal size, each written into a text of its own by a
// thread of its own (the first straight into `out`), and the texts appended in order.
template <typename WriteCategory>
void WriteCategories(const ReportIndex& index, ReportText& out, size_t markup, size_t headings,
                     WriteCategory write)
{
    const size_t count = index.exported.size();
    const size_t parts = std::min(PartsFor(index.memberBytes, 1 << 20), std::max<size_t>(count, 1));
    // Where each part begins: the categories split by the bytes they take.
    std::vector<size_t> bounds = {0};
    const size_t total = PartSize(index, markup, headings, 0, count);
    size_t sum = 0;
    for (size_t k = 0; k < count && bounds.size() < parts; ++k) {
        sum += PartSize(index, markup, headings, k, k + 1);
        if (sum * parts >= total * bounds.size())
            bounds.push_back(k + 1);
    }
    while (bounds.size() <= parts)
        bounds.push_back(count);
    std::vector<std::string> texts(parts);
    InParallel(parts, [&](size_t part) {
        const auto writePart = [&](ReportText& to) {
            for (size_t k = bounds[part]; k < bounds[part + 1]; ++k)
                write(k, to);
        };
        if (part == 0) {
            writePart(out);
            return;
        }
        ReportText text(PartSize(index, markup, headings, bounds[part], bounds[part + 1]));
        writePart(text);
        texts[part] = text.Take();
    });
    for (size_t part = 1; part < parts; ++part) {
        out.Append(texts[part]);
        texts[part] = std::string();
    }
}

// The closing lines of the list and the table reports.
void AppendExportDate(ReportText& out)
{
    out.Line("<center>");
    out.Append("<i>File Exported on ");
    out.Escaped(Clock::Today());
    out.Line("</i>");
    out.Lines({"</center>", "</BODY>", "</HTML>"});
}

// The folder a report lies in: the file's folder, or the current one for a bare name.
std::string FolderOf(const std::string& path)
{
    return Paths::FromQt(QFileInfo(Paths::ToQt(path)).absolutePath());
}

// A text for an XBEL file: UTF-8 (a text of a database written on Windows is converted), the
// markup characters as entities, line ends and tabs as references so they survive attribute
// values, and the characters XML cannot hold (the other control characters, U+FFFE and U+FFFF)
// left out. Every other character keeps its bytes, those beyond U+FFFF included.
std::string XmlText(std::string_view bytes)
{
    const std::string text = Text::ToUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                break;
            if (c == '\xEF' && (text.compare(i, 3, "\xEF\xBF\xBE") == 0 ||
                                text.compare(i, 3, "\xEF\xBF\xBF") == 0)) {
                i += 2;
                break;
            }
            out += c;
        }
    }
    return out;
}

} // namespace

std::string Reports::HtmlEscape(std::string_view text)
{
    struct ToString
    {
        std::string& out;
        void Append(std::string_view piece) { out.append(piece); }
    };
    std::string out;
    out.reserve(text.size());
    ToString to{out};
    AppendEscaped(to, text);
    return out;
}

namespace {

// The markup around a link's texts on its line of each report.
constexpr std::string_view kBookmarkBefore = "        <DT><A HREF=\"";
constexpr std::string_view kBookmarkAfter = "</A>\r\n<DD>\r\n";
constexpr std::string_view kListBefore = "<A HREF=\"";
constexpr std::string_view kListAfter = "</A><p>\r\n";
constexpr size_t kBookmarkMarkup = kBookmarkBefore.size() + kBookmarkAfter.size() + 2;
constexpr size_t kListMarkup = kListBefore.size() + kListAfter.size() + 2;

void BookmarkBody(const LinkDatabase& db, const ReportIndex& index, ReportText& out)
{
    out.Lines({"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
               "<!-- This is an automatically generated file.", "It will be read and overwritten.",
               "Do Not Edit! -->", kCharsetLine, "<TITLE>Bookmarks for Zendrel</TITLE>",
               "<H1>Bookmarks for Zendrel</H1>", "", "<DL><p>"});
    WriteCategories(index, out, kBookmarkMarkup, 1, [&](size_t k, ReportText& to) {
        to.Append("    <DT><H3 FOLDED>");
        to.Escaped(index.exported[k]->code);
        to.Line("</H3>");
        to.Lines({"<DD>", "    <DL><p>"});
        AppendAnchors(to, db, index, k, kBookmarkBefore, kBookmarkAfter);
        to.Line("    </DL><p>");
    });
    out.Line("</DL><p>");
}

void ListBody(const LinkDatabase& db, const ReportIndex& index, ReportText& out)
{
    out.Lines({"<HTML>", "<HEAD>", kCharsetLine, "<TITLE>", "Zendrel Database - List Export",
               "</TITLE>", "</HEAD>", "<body background=\"zendrel_back.jpg\">", "<H1>", "<BR>",
               "<CENTER>Zendrel Database - List Export", "</H1>",
               "<!-- Reference Page created by ZENDREL --> ", "</CENTER>"});
    WriteCategories(index, out, kListMarkup, 1, [&](size_t k, ReportText& to) {
        to.Append("<H3>");
        to.Escaped(index.exported[k]->code);
        to.Line("</H3><p>");
        AppendAnchors(to, db, index, k, kListBefore, kListAfter);
    });
    AppendExportDate(out);
}

void TableBody(const LinkDatabase& db, const ReportIndex& index, ReportText& out)
{
    out.Lines({"<HTML>", "<HEAD>", kCharsetLine, "<TITLE>", "Zendrel Database - Table Export",
               "</TITLE>",
               "  <STYLE TYPE=\"text/css\"> TD { font-size: 11px; font-family: verdana, arial; }  "
               "BODY { font-size: 11px; font-family: verdana, arial; } </STYLE></HEAD>",
               "<body>", "<a name=\"the_top\">", "<H1>", "<BR>",
               "<CENTER>Zendrel Database - Table Export", "</H1>",
               "<!-- Reference Page created by ZENDREL -->", "<CENTER>", "<TABLE BORDER=6 NOWRAP>",
               "<TR>"});
    for (size_t k = 0; k < index.exported.size(); ++k) {
        const std::string& code = index.exported[k]->code;
        out.Append("<TH><a href=\"#");
        out.Escaped(code);
        out.Append("\">");
        out.Escaped(code);
        out.Line("</a></TH>");
        if ((k + 1) % 3 == 0)
            out.Lines({"</TR>", "<TR>"});
    }
    out.Lines({"</TR>",
               "</TABLE>",
               "</CENTER>",
               "<P>",
               "<P>",
               "<HR>",
               "<P>",
               "<P>",
               "<TABLE BORDER=6 NOWRAP>",
               "<TR ALIGN=LEFT>",
               "<TH>Category",
               "</TH>",
               "<TH>The Link!!!",
               "</TH>",
               "</TR>",
               "<!-- A blank line at the top -->",
               "<TR ALIGN=LEFT>",
               "<TH NOWRAP>",
               "</TH>",
               "</TR>"});
    WriteCategories(index, out, kListMarkup, 2, [&](size_t k, ReportText& to) {
        const std::string& code = index.exported[k]->code;
        to.Lines({"<TR ALIGN=LEFT>", "<TH VALIGN=TOP>",
                  "<a href=\"#the_top\"><IMG SRC=\"up.jpg\"></a>"});
        to.Append("<a name=\"");
        to.Escaped(code);
        to.Append("\">");
        to.Escaped(code);
        to.Line("</a>");
        to.Lines({"</TH>", "<TH>"});
        AppendAnchors(to, db, index, k, kListBefore, kListAfter);
        to.Lines({"</TH>", "</TR>"});
    });
    out.Line("</TABLE>");
    AppendExportDate(out);
}

using ReportBody = void (*)(const LinkDatabase&, const ReportIndex&, ReportText&);

// A report in one text: room for all of it asked for once.
std::string WholeReport(const Reports::Source& source, ReportBody body, size_t markup,
                        size_t headings)
{
    const ReportIndex index = BuildIndex(source);
    ReportText out(ReportSize(index, markup, headings));
    body(source.db, index, out);
    return out.Take();
}

// A report written to its file as it is built.
Status WriteReportFile(const std::string& path, const Reports::Source& source, ReportBody body)
{
    LineFile::AtomicFile file(Paths::ToQt(path));
    if (file.Failed())
        return file.Commit();
    const ReportIndex index = BuildIndex(source);
    ReportText out(file);
    body(source.db, index, out);
    out.Take();
    return file.Commit();
}

} // namespace

std::string Reports::BookmarkText(const Source& source)
{
    return WholeReport(source, BookmarkBody, kBookmarkMarkup, 1);
}

std::string Reports::ListText(const Source& source)
{
    return WholeReport(source, ListBody, kListMarkup, 1);
}

std::string Reports::TableText(const Source& source)
{
    return WholeReport(source, TableBody, kListMarkup, 4);
}

std::vector<std::string> Reports::XbelLines(const Source& source)
{
    const ReportIndex index = BuildIndex(source);
    std::vector<std::string> lines = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                      "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark "
                                      "Exchange Language 1.0//EN//XML\" "
                                      "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">",
                                      "<xbel version=\"1.0\">",
                                      "  <title>Bookmarks for Zendrel</title>"};
    for (size_t k = 0; k < index.exported.size(); ++k) {
        lines.push_back("  <folder>");
        lines.push_back("    <title>" + XmlText(index.exported[k]->code) + "</title>");
        const auto [members, count] = index.MembersOf(k);
        for (size_t m = 0; m < count; ++m) {
            const Link& link = *source.db.links[members[m]];
            lines.push_back("    <bookmark href=\"" + XmlText(link.url) + "\">");
            lines.push_back("      <title>" + XmlText(link.description) + "</title>");
            std::string notes;
            for (size_t i = 0; i < link.notes.size(); ++i)
                notes += (i ? "\n" : "") + link.notes[i];
            if (!notes.empty())
                lines.push_back("      <desc>" + XmlText(notes) + "</desc>");
            lines.push_back("    </bookmark>");
        }
        lines.push_back("  </folder>");
    }
    lines.push_back("</xbel>");
    return lines;
}

std::vector<std::string> Reports::ListLines(const Source& source)
{
    return LineFile::SplitLines(ListText(source));
}

std::vector<std::string> Reports::TableLines(const Source& source)
{
    return LineFile::SplitLines(TableText(source));
}

std::vector<std::string> Reports::BookmarkLines(const Source& source)
{
    return LineFile::SplitLines(BookmarkText(source));
}

Status Reports::WriteList(const std::string& path, const Source& source)
{
    return WriteReportFile(path, source, ListBody);
}

Status Reports::WriteTable(const std::string& path, const Source& source)
{
    return WriteReportFile(path, source, TableBody);
}

Status Reports::WriteBookmarks(const std::string& path, const Source& source)
{
    return WriteReportFile(path, source, BookmarkBody);
}

Status Reports::WriteXbel(const std::string& path, const Source& source)
{
    return LineFile::WriteLinesAtomic(Paths::ToQt(path), XbelLines(source));
}

void Reports::CopyPictures(const std::string& reportPath, const std::string& picturesFolder)
{
    const std::string folder = FolderOf(reportPath);
    for (const char* name : {"zendrel_back.jpg", "up.jpg"}) {
        const std::string target = Paths::Join(folder, name);
        // An existing picture is never replaced; a missing source is passed over.
        if (!LineFile::Exists(Paths::ToQt(target)))
            CopyFileBytes(Paths::Join(picturesFolder, name), target);
    }
}

Status Reports::Write(Kind kind, const std::string& path, const Source& source,
                      const std::string& picturesFolder)
{
    switch (kind) {
    case Kind::List:
        return WriteList(path, source);
    case Kind::Table:
        if (Status status = WriteTable(path, source); !status)
            return status;
        CopyPictures(path, picturesFolder);
        return Status::Ok();
    case Kind::Xbel:
        return WriteXbel(path, source);
    case Kind::Bookmarks:
        break;
    }
    return WriteBookmarks(path, source);
}
