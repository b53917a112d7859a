/*
 * Merges two copies of a link database, mine and theirs, into a new one, with an earlier common
 * state as the base when there is one. Links, categories and views take the same path: their keys
 * are collected and matched into index triples, and each triple is merged, kept or dropped. A
 * field that both sides changed differently keeps mine's value and is listed as a conflict with
 * both values, while dates and visits are settled by rule. Links go first, because the categories
 * depend on the merged links. Resolve later writes a chosen value into the merged record by its
 * stored index and corrects the counts, so records must keep their positions between the two
 * steps.
 */
#include "core/sync/Merge.h"

#include "core/platform/LineFile.h"
#include "core/platform/StringViewSet.h"
#include "core/platform/Text.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// ---- matching records by key -----------------------------------------------------------------

// The keys of one database's records, in their order; records that are not active have none.
struct Keys
{
    // Views into the database's records or into made, so the database must outlive the keys and
    // stay unchanged meanwhile.
    std::vector<std::string_view> text;
    // Tells an active record with an empty key from an inactive one, whose text is empty too.
    std::vector<char> present;
    // Keys that are not the record's own bytes (an address in Windows-1252, read as UTF-8).
    std::deque<std::string> made;
};

// An address as FindLinkByUrl compares it: its text as shown, in UTF-8. Only bytes that are not
// UTF-8 (Windows-1252) need a key of their own.
Keys LinkKeys(const LinkDatabase& db)
{
    Keys keys;
    // Sized to all records, inactive ones included, so that an index here is also the index in the
    // database.
    keys.text.resize(db.links.size());
    keys.present.resize(db.links.size());
    for (size_t i = 0; i < db.links.size(); ++i) {
        const Link& link = *db.links[i];
        if (!link.active)
            continue;
        keys.present[i] = 1;
        const std::string_view url = link.url;
        if (Text::IsAscii(url) || Text::IsValidUtf8(url)) {
            keys.text[i] = url;
        } else {
            // The deque matters: push_back leaves its earlier strings where they are. In a vector,
            // growth would move short strings and leave the views in text dangling.
            keys.made.push_back(Text::Cp1252ToUtf8(url));
            keys.text[i] = keys.made.back();
        }
    }
    return keys;
}

// The counterpart of LinkKeys for records whose key needs no recoding. keyOf has to return a view
// of bytes held by the record itself, since the view is stored and read after the call.
template <class Record, class KeyOf>
Keys RecordKeys(const std::vector<std::unique_ptr<Record>>& records, KeyOf keyOf)
{
    Keys keys;
    keys.text.resize(records.size());
    keys.present.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->active) {
            keys.present[i] = 1;
            keys.text[i] = keyOf(*records[i]);
        }
    }
    return keys;
}

// The records of one database by key, in one flat table (open addressing): each key leads to its
// first record, the records of one key are chained in their order. A reader that walks another
// database in order asks Next for each of its records and so meets the first with the first,
// the second with the second; each reader keeps its own place in every chain.
class KeyTable
{
public:
    // One reader for the walk over mine and one for the walk over theirs. Both walks read the
    // base's table, and neither may use up the other's places.
    static constexpr int kReaders = 2;

    // The keys are held by reference and read again in each probe, so they must outlive the table
    // and stay unchanged.
    explicit KeyTable(const Keys& keys_)
        : keys(keys_)
        , next(keys_.text.size(), -1)
    {
        // At most three quarters full.
        size_t capacity = 16;
        // For 12 keys, 48 < 48 fails and 16 slots do; 13 keys give 48 < 52 and so 32 slots. The
        // free slots that remain are what ends the search for a missing key in Find.
        while (capacity * 3 < keys.text.size() * 4)
            capacity *= 2;
        slots.resize(capacity);
        // The capacity is a power of two, so masking a hash gives a slot index without a division.
        mask = capacity - 1;
        // From the last record to the first, each put before the ones of its key already there:
        // the chains come out in the records' order.
        for (size_t i = keys.text.size(); i-- > 0;) {
            if (!keys.present[i])
                continue;
            // Indexes are int, with -1 for none, both in the chains and in Match.
            const int index = static_cast<int>(i);
            const uint64_t hash = StringViewSet::Hash(keys.text[i]);
            // Find gives either the slot already holding this key or a free one; a first index of
            // 0 or more tells which.
            Slot& slot = Find(keys.text[i], hash);
            if (slot.first >= 0)
                next[i] = slot.first;
            // The slot's key is read through first, so moving first to an earlier record with an
            // equal key leaves lookups unchanged.
            slot.tag = Tag(hash);
            slot.first = index;
            for (int& place : slot.place)
                place = index;
        }
    }

    // The reader's next record of that key, or -1 when it met them all.
    int Next(std::string_view key, int reader)
    {
        // For an unknown key this is a free slot, whose first is -1. Nothing is written to it, so
        // asking does not fill the table.
        Slot& slot = Find(key, StringViewSet::Hash(key));
        int& place = slot.place[reader];
        if (slot.first < 0 || place < 0)
            return -1;
        const int found = place;
        // Moves on before returning. After the chain's last record the place becomes -1 and stays
        // so, and further calls with that key give -1.
        place = next[static_cast<size_t>(found)];
        return found;
    }

private:
    // Four words: the key itself is that of the slot's first record, so a probe compares texts
    // only where the hash's upper half matches.
    struct Slot
    {
        // The hash's upper half; the lower bits already chose the slot, so the tag adds
        // information they do not give.
        uint32_t tag = 0;
        int first = -1;
        // For each reader, the record it gets next from this key's chain.
        int place[kReaders] = {-1, -1};
    };

    static uint32_t Tag(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

    // The key's slot, or the free slot where it would go.
    Slot& Find(std::string_view key, uint64_t hash)
    {
        const uint32_t tag = Tag(hash);
        // Linear probing with wrap-around. The loop has no other exit than a match or a free slot,
        // and it needs no marks for removed keys because slots are not emptied again.
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.first < 0 ||
                (slot.tag == tag && keys.text[static_cast<size_t>(slot.first)] == key))
                return slot;
        }
    }

    const Keys& keys;
    std::vector<Slot> slots;
    // By record index, the following record with the same key, or -1 at the chain's end.
    std::vector<int> next;
    size_t mask = 0;
};

// One record of the merge: where it is in each database (-1: not there).
struct Match
{
    // Indexes into the databases' own lists, not into the merged one.
    int mine = -1;
    int base = -1;
    int theirs = -1;
};

// Every active record of mine in its order, then those of theirs that mine does not have, in
// theirs' order.
std::vector<Match> MatchRecords(const Keys* base, const Keys& mine, const Keys& theirs)
{
    // Names for the reader numbers of KeyTable; both must stay below kReaders.
    enum { kMineReads = 0, kTheirsReads = 1 };
    std::optional<KeyTable> baseTable;
    if (base)
        baseTable.emplace(*base);
    KeyTable theirsTable(theirs);
    // Marks the records of theirs that a record of mine has taken, so the second loop does not
    // list them again.
    std::vector<char> theirsMatched(theirs.text.size(), 0);

    std::vector<Match> matches;
    matches.reserve(std::max(mine.text.size(), theirs.text.size()) + 16);
    for (size_t i = 0; i < mine.text.size(); ++i) {
        if (!mine.present[i])
            continue;
        Match match;
        match.mine = static_cast<int>(i);
        // Duplicates pair up by position. With the key twice in mine, three times in theirs and
        // once in the base, mine's first gets theirs' first and the base's record, and mine's
        // second gets theirs' second and no base.
        match.theirs = theirsTable.Next(mine.text[i], kMineReads);
        if (baseTable)
            match.base = baseTable->Next(mine.text[i], kMineReads);
        if (match.theirs >= 0)
            theirsMatched[static_cast<size_t>(match.theirs)] = 1;
        matches.push_back(match);
    }
    // In the same example theirs' first takes the base's one record for this reader, so theirs'
    // third finds none and counts as new. Were the matched records skipped before asking, the
    // third would get the base's record and look like one deleted in mine.
    for (size_t j = 0; j < theirs.text.size(); ++j) {
        if (!theirs.present[j])
            continue;
        // Every record of theirs takes its place in the base's chain, matched by mine or not.
        const int inBase = baseTable ? baseTable->Next(theirs.text[j], kTheirsReads) : -1;
        if (theirsMatched[j])
            continue;
        matches.push_back({-1, inBase, static_cast<int>(j)});
    }
    return matches;
}

// ---- per field -------------------------------------------------------------------------------

enum class Pick { Mine, Theirs, Conflict };

// A change on one side wins; the same on both is one change; two others are a conflict (which
// keeps mine). Without a base, any difference is a conflict.
template <class T> Pick PickOf(const T* base, const T& mine, const T& theirs)
{
    // Equality is tested first, so the same change on both sides does not reach the base
    // comparisons. With base 1, the pair 1 and 2 gives Theirs, 2 and 1 gives Mine, 2 and 2 gives
    // Mine, and 2 and 3 gives Conflict.
    if (mine == theirs)
        return Pick::Mine;
    if (base && *base == mine)
        return Pick::Theirs;
    if (base && *base == theirs)
        return Pick::Mine;
    return Pick::Conflict;
}

// A link's date as the program writes it (the locale's short format, see Clock::Today), also with
// the year in four digits as older files hold it, or in ISO form.
QDate ParseDate(std::string_view text)
{
    const QString shown = Text::ToQString(text);
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A year shown as 24 parses as 1924 and is moved to 2024 below, while 85 stays 1985, as it is
    // not before 1970.
    QDate date = locale.toDate(shown, format);
    // Two digits of a year read as 19yy: the dates of links are of this century.
    if (date.isValid() && date.year() < 1970 && !format.contains(QLatin1String("yyyy")))
        date = date.addYears(100);
    if (!date.isValid() && !format.contains(QLatin1String("yyyy"))) {
        // Done just for a format without yyyy, because the replacement would otherwise double the
        // four letters to eight.
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        date = locale.toDate(shown, format);
    }
    if (!date.isValid())
        date = QDate::fromString(shown, Qt::ISODate);
    return date;
}

// Whether theirs' date is the later: a date over none, else the later of two dates; mine when
// the two cannot be told apart.
bool TheirsLater(std::string_view mine, std::string_view theirs)
{
    // Theirs is parsed first: when it is no date, mine stays whatever it holds.
    const QDate b = ParseDate(theirs);
    if (!b.isValid())
        return false;
    const QDate a = ParseDate(mine);
    // Mine may be text that does not parse. Such text is kept, and a valid date of theirs replaces
    // it just when mine is empty.
    return a.isValid() ? b > a : mine.empty();
}

// A date: one side's change wins, two changes give the later.
std::string_view MergeDate(const std::string_view* base, std::string_view mine,
                           std::string_view theirs)
{
    // The texts are compared, not the dates, so an untouched side gives way even to an emptied
    // date. Parsing happens just when both sides differ from the base or there is none.
    const Pick pick = PickOf(base, mine, theirs);
    if (pick == Pick::Mine)
        return mine;
    if (pick == Pick::Theirs)
        return theirs;
    return TheirsLater(mine, theirs) ? theirs : mine;
}

// Puts no line break at the end, so an empty list gives an empty text.
std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

// Copies the notes into plain strings, so that a conflict can keep them independently of the
// source database.
std::vector<std::string> NoteLines(const Notes& notes)
{
    return std::vector<std::string>(notes.begin(), notes.end());
}

// Gives 0 for text that does not start with a number or whose number overflows an int, since
// from_chars then leaves value alone. Characters after the number are ignored.
int ToNumber(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// ---- the merged links' texts ----------------------------------------------------------------

// Copies the merged links' texts into blocks the merged database keeps, so that its links borrow
// them as a loaded database's do: a few allocations for all of them.
class TextArena
{
public:
    // The links made from these texts point into buffers of this same database, so the buffers
    // have to stay with it as long as the links do.
    explicit TextArena(LinkDatabase& db_)
        : db(db_)
    {
    }

    // The result is a view into the current block, apart from empty texts and texts with a line
    // break, which become values of their own.
    StoredText Keep(const StoredText& text)
    {
        if (text.empty())
            return {};
        // Only text without a line break may be borrowed; an edit's own text is checked.
        if (text.OwnsBytes() && LineFile::FindLineEnd(text, 0) < text.size())
            return StoredText(text.view());
        if (left < text.size()) {
            // A text larger than a block gets a buffer of exactly its size. What was left of the
            // previous block stays unused.
            const size_t size = std::max(text.size(), kBlock);
            db.linkTextBuffers.emplace_back(size);
            next = db.linkTextBuffers.back().data();
            left = size;
        }
        std::memcpy(next, text.data(), text.size());
        const std::string_view kept(next, text.size());
        // Texts lie one after another without a separator, so the length held in each view is what
        // ends it.
        next += text.size();
        left -= text.size();
        return StoredText::BorrowLine(kept);
    }

private:
    // One mebibyte.
    static constexpr size_t kBlock = size_t(1) << 20;
    LinkDatabase& db;
    char* next = nullptr;
    size_t left = 0;
};

// ---- links -----------------------------------------------------------------------------------

enum LinkField { kDescription, kCategory1, kCategory2, kFavorite, kNotes };
// These values overlap with those of LinkField: 0 means the description of a link, the description
// of a category or the rules of a view. A fieldId can therefore be read just together with the
// conflict's kind.
enum CategoryField { kCategoryDescription, kOrder, kExport };
enum ViewField { kRules };

// Compares visits and dates as well, so a link that was merely visited counts as changed, and a
// deletion on the other side does not remove it.
bool SameLink(const Link& a, const Link& b)
{
    return a.description == b.description && a.url == b.url && a.visits == b.visits &&
           a.category1 == b.category1 && a.category2 == b.category2 && a.favorite == b.favorite &&
           a.dateModified == b.dateModified && a.lastAccessed == b.lastAccessed &&
           a.notes == b.notes;
}

// The link merged from the three (base may be null), its texts still those of the sources.
struct LinkChoice
{
    // Points into mine or theirs, so no text is copied until the whole link is decided.
    const StoredText* description;
    const StoredText* url;
    const StoredText* category1;
    const StoredText* category2;
    std::string_view dateModified;
    std::string_view lastAccessed;
    const Notes* notes;
    int visits;
    int favorite;
};

// Runs one merge and writes into the result given to it. It holds references to the databases and
// the result, so it must not outlive them.
class Merger
{
public:
    Merger(const LinkDatabase* base_, const LinkDatabase& mine_, const LinkDatabase& theirs_,
           MergeResult& result_)
        : base(base_)
        , mine(mine_)
        , theirs(theirs_)
        , result(result_)
        , out(result_.merged)
        , arena(result_.merged)
    {
        // These two come from mine without a comparison; a different value in theirs is not
        // reported.
        out.defaultCategory = mine.defaultCategory;
        out.allLinksName = mine.allLinksName;
    }

    // MergeCategories reads the merged links to see which codes are in use, so it must follow
    // MergeLinks. The order also groups the conflicts by kind: links, then categories, then views.
    void Run()
    {
        MergeLinks();
        MergeCategories();
        MergeViews();
    }

private:
    // Copies a link whole, for the cases with nothing to merge. The texts go through the arena, so
    // the new link does not depend on the source database.
    void AddLink(const Link& from)
    {
        auto link = std::make_unique<Link>(
            arena.Keep(from.description), arena.Keep(from.url), from.visits,
            arena.Keep(from.category1), arena.Keep(from.category2), from.favorite,
            arena.Keep(from.dateModified), arena.Keep(from.lastAccessed));
        link->notes = from.notes;
        out.links.push_back(std::move(link));
    }

    void MergeLinks()
    {
        // The keys must live until MatchRecords has returned; the matches themselves hold just
        // indexes.
        const Keys mineKeys = LinkKeys(mine);
        const Keys theirsKeys = LinkKeys(theirs);
        std::optional<Keys> baseKeys;
        if (base)
            baseKeys.emplace(LinkKeys(*base));
        // Without a base each match has base -1, so no link is taken for deleted and the result is
        // the union of both sides.
        const std::vector<Match> matches =
            MatchRecords(baseKeys ? &*baseKeys : nullptr, mineKeys, theirsKeys);
        out.links.reserve(matches.size());

        for (const Match& match : matches) {
            const Link* b = match.base >= 0 ? base->links[size_t(match.base)].get() : nullptr;
            const Link* m = match.mine >= 0 ? mine.links[size_t(match.mine)].get() : nullptr;
            const Link* t = match.theirs >= 0 ? theirs.links[size_t(match.theirs)].get() : nullptr;
            if (m && t) {
                // A link on both sides may still have no base, for instance when each side added
                // it; MergeLink then gets null.
                MergeLink(b, *m, *t);
            } else if (m) {
                // Theirs does not have it: deleted there when the base had it.
                if (!b) {
                    AddLink(*m);
                } else if (!SameLink(*b, *m)) {
                    AddLink(*m);
                    // The side named is the one that deleted the link, not the one whose changes
                    // saved it.
                    result.kept.push_back({MergeKind::Link, m->url.str(), MergeSide::Theirs});
                } else {
                    // The counts describe what changes for mine. A link that mine deleted and
                    // theirs left alone is dropped further down without being counted.
                    ++result.counts.deleted;
                }
            } else if (t) {
                if (!b) {
                    AddLink(*t);
                    ++result.counts.added;
                } else if (!SameLink(*b, *t)) {
                    AddLink(*t);
                    // Mine had deleted this link, so for mine its return is an addition.
                    ++result.counts.added;
                    result.kept.push_back({MergeKind::Link, t->url.str(), MergeSide::Mine});
                }
            }
        }
    }

    // Takes each field from the side that changed it, and mine's where both did, while noting the
    // conflict. Adds exactly one link to the merged list, whichever path it takes.
    void MergeLink(const Link* b, const Link& m, const Link& t)
    {
        if (SameLink(m, t)) {
            AddLink(m);
            return;
        }
        // The index the link will get from the push_back below. Nothing else may be added to the
        // merged links in between, or the conflicts would point to the wrong record.
        const size_t record = out.links.size();
        const size_t firstConflict = result.conflicts.size();
        bool changed = false;

        // Merges one text field. A conflict does not set changed, because the merged link still
        // reads as mine until Resolve chooses otherwise.
        auto text = [&](const StoredText* bv, const StoredText& mv, const StoredText& tv,
                        LinkField field, const char* name) -> const StoredText* {
            switch (PickOf(bv, mv, tv)) {
            case Pick::Mine:
                return &mv;
            case Pick::Theirs:
                changed = true;
                return &tv;
            case Pick::Conflict:
                break;
            }
            LinkConflict(m, t, record, field, name, mv.str(), tv.str(), {mv.str()}, {tv.str()});
            return &mv;
        };

        LinkChoice c{};
        c.description = text(b ? &b->description : nullptr, m.description, t.description,
                             kDescription, "Description");
        // The address reads the same on every side (that is how they were matched): mine's bytes.
        c.url = &m.url;
        c.category1 =
            text(b ? &b->category1 : nullptr, m.category1, t.category1, kCategory1, "Cat 1");
        c.category2 =
            text(b ? &b->category2 : nullptr, m.category2, t.category2, kCategory2, "Cat 2");

        // Starts from mine, so the Mine and Conflict cases have nothing to assign.
        c.favorite = m.favorite;
        switch (PickOf(b ? &b->favorite : nullptr, m.favorite, t.favorite)) {
        case Pick::Mine:
            break;
        case Pick::Theirs:
            c.favorite = t.favorite;
            changed = true;
            break;
        case Pick::Conflict:
            LinkConflict(m, t, record, kFavorite, "fav", std::to_string(m.favorite),
                         std::to_string(t.favorite), {std::to_string(m.favorite)},
                         {std::to_string(t.favorite)});
            break;
        }

        c.notes = &m.notes;
        // The notes are compared as one value: a line added on each side gives a conflict over all
        // the notes, not a mixture of both.
        switch (PickOf(b ? &b->notes : nullptr, m.notes, t.notes)) {
        case Pick::Mine:
            break;
        case Pick::Theirs:
            c.notes = &t.notes;
            changed = true;
            break;
        case Pick::Conflict:
            LinkConflict(m, t, record, kNotes, "Notes", JoinLines(NoteLines(m.notes)),
                         JoinLines(NoteLines(t.notes)), NoteLines(m.notes), NoteLines(t.notes));
            break;
        }

        // Visits add up: each side's increase over the base counts once.
        if (b) {
            // With base 10, mine 13 and theirs 12 the sum is 15: ten old visits, three and two new
            // ones. The wider type keeps the addition from overflowing, and the clamp catches a
            // negative sum after lowered counts, such as 2 + 3 - 10.
            const long long sum = static_cast<long long>(m.visits) + t.visits - b->visits;
            c.visits =
                static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
        } else {
            // Without a base, visits common to both sides cannot be told apart, and adding 7 and 5
            // could count them twice; the larger number is taken.
            c.visits = std::max(m.visits, t.visits);
        }
        // Locals, because MergeDate takes the address of a view; they have to live through the
        // calls below.
        const std::string_view baseModified = b ? b->dateModified.view() : std::string_view();
        const std::string_view baseAccessed = b ? b->lastAccessed.view() : std::string_view();
        c.dateModified = MergeDate(b ? &baseModified : nullptr, m.dateModified, t.dateModified);
        c.lastAccessed = MergeDate(b ? &baseAccessed : nullptr, m.lastAccessed, t.lastAccessed);
        // Compared with mine at the end, as visits and dates have no single place where theirs is
        // picked.
        changed = changed || c.visits != m.visits || c.dateModified != m.dateModified.view() ||
                  c.lastAccessed != m.lastAccessed.view();

        // The dates are passed on as the source's StoredText, not as the chosen view, so that Keep
        // can still ask whether the text owns its bytes. If both sides read the same, mine's is
        // used.
        auto link = std::make_unique<Link>(
            arena.Keep(*c.description), arena.Keep(*c.url), c.visits, arena.Keep(*c.category1),
            arena.Keep(*c.category2), c.favorite,
            arena.Keep(c.dateModified == m.dateModified.view() ? m.dateModified : t.dateModified),
            arena.Keep(c.lastAccessed == m.lastAccessed.view() ? m.lastAccessed : t.lastAccessed));
        link->notes = *c.notes;
        out.links.push_back(std::move(link));

        // Filled in last, because a later field can still set changed after an earlier one gave a
        // conflict. Resolve needs it to know whether the link is already counted.
        for (size_t i = firstConflict; i < result.conflicts.size(); ++i)
            result.conflicts[i].otherwiseChanged = changed;
        if (changed)
            ++result.counts.changed;
    }

    // Each value is passed twice: as one text to show, and as the list of strings that Apply
    // writes back, with one string per line for notes and a single string for the other fields.
    void LinkConflict(const Link& m, const Link& t, size_t record, int field, const char* name,
                      std::string mineText, std::string theirsText,
                      std::vector<std::string> mineValue, std::vector<std::string> theirsValue)
    {
        MergeConflict conflict;
        conflict.kind = MergeKind::Link;
        // Key and label are mine's, which is also what the merged link holds while the conflict is
        // undecided.
        conflict.key = m.url.str();
        conflict.field = name;
        conflict.mine = std::move(mineText);
        conflict.theirs = std::move(theirsText);
        conflict.label = m.description.str();
        conflict.mineDate = m.dateModified.str();
        conflict.theirsDate = t.dateModified.str();
        conflict.record = record;
        conflict.fieldId = field;
        conflict.mineValue = std::move(mineValue);
        conflict.theirsValue = std::move(theirsValue);
        result.conflicts.push_back(std::move(conflict));
    }

    // For categories and views, which have no dates or label to record; NewerSide answers Mine for
    // them without looking at dates.
    void OtherConflict(MergeKind kind, const std::string& key, size_t record, int field,
                       const char* name, std::string mineText, std::string theirsText,
                       std::vector<std::string> mineValue, std::vector<std::string> theirsValue)
    {
        MergeConflict conflict;
        conflict.kind = kind;
        conflict.key = key;
        conflict.field = name;
        conflict.mine = std::move(mineText);
        conflict.theirs = std::move(theirsText);
        conflict.record = record;
        conflict.fieldId = field;
        conflict.mineValue = std::move(mineValue);
        conflict.theirsValue = std::move(theirsValue);
        result.conflicts.push_back(std::move(conflict));
    }

    // ---- categories --------------------------------------------------------------------------

    static bool SameCategory(const Category& a, const Category& b)
    {
        return a.code == b.code && a.description == b.description && a.order == b.order &&
               a.exportFlag == b.exportFlag;
    }

    void MergeCategories()
    {
        // Returns a view into the category itself, as RecordKeys requires.
        auto code = [](const Category& c) { return std::string_view(c.code); };
        const Keys mineKeys = RecordKeys(mine.categories, code);
        const Keys theirsKeys = RecordKeys(theirs.categories, code);
        std::optional<Keys> baseKeys;
        if (base)
            baseKeys.emplace(RecordKeys(base->categories, code));
        const std::vector<Match> matches =
            MatchRecords(baseKeys ? &*baseKeys : nullptr, mineKeys, theirsKeys);

        // The codes the merged links file under: their categories stay.
        StringViewSet used;
        // A rough guess at the number of different codes, to save rehashing.
        used.reserve(out.links.size() / 8 + 16);
        for (const auto& link : out.links) {
            used.insert(link->category1);
            used.insert(link->category2);
        }

        for (const Match& match : matches) {
            const Category* b =
                match.base >= 0 ? base->categories[size_t(match.base)].get() : nullptr;
            const Category* m =
                match.mine >= 0 ? mine.categories[size_t(match.mine)].get() : nullptr;
            const Category* t =
                match.theirs >= 0 ? theirs.categories[size_t(match.theirs)].get() : nullptr;
            if (m && t) {
                // Present on both sides, so the category stays whether or not a link uses it.
                MergeCategory(b, *m, *t);
                continue;
            }
            // A match has at least one of the two, so t is set when m is null.
            const Category& one = m ? *m : *t;
            const MergeSide deletedBy = m ? MergeSide::Theirs : MergeSide::Mine;
            // Only one side has it: new there, or deleted on the other side. Deleted unchanged,
            // it goes, unless a link still files under it.
            const bool deleted = b != nullptr;
            // The base exists whenever this is true.
            const bool changed = b && !SameCategory(*b, one);
            if (!deleted) {
                Keep(one);
                // Counted for theirs alone, since a category that mine already has is no change
                // for mine.
                result.counts.otherChanges += m ? 0 : 1;
            } else if (changed || used.contains(one.code)) {
                Keep(one);
                result.counts.otherChanges += m ? 0 : 1;
                result.kept.push_back({MergeKind::Category, one.code, deletedBy});
            } else {
                // One of mine's goes, which is a change; if mine had deleted it, nothing changes.
                result.counts.otherChanges += m ? 1 : 0;
            }
        }
    }

    void Keep(const Category& category)
    {
        auto kept = std::make_unique<Category>(category.code, category.description, category.order,
                                               category.exportFlag);
        out.categories.push_back(std::move(kept));
    }

    void MergeCategory(const Category* b, const Category& m, const Category& t)
    {
        const size_t record = out.categories.size();
        // Adds mine's category first and then overwrites just the fields that theirs wins, so a
        // conflict leaves mine's value in place.
        Keep(m);
        if (SameCategory(m, t))
            return;
        Category& merged = *out.categories.back();
        const size_t firstConflict = result.conflicts.size();
        bool changed = false;
        switch (PickOf(b ? &b->description : nullptr, m.description, t.description)) {
        case Pick::Mine:
            break;
        case Pick::Theirs:
            merged.description = t.description;
            changed = true;
            break;
        case Pick::Conflict:
            OtherConflict(MergeKind::Category, m.code, record, kCategoryDescription, "Description",
                          m.description, t.description, {m.description}, {t.description});
            break;
        }
        // Merges one number, with into being the field of the merged category. Conflicts carry the
        // numbers as text, which Apply turns back with ToNumber.
        auto number = [&](const int* bv, int mv, int tv, int& into, int field, const char* name) {
            switch (PickOf(bv, mv, tv)) {
            case Pick::Mine:
                break;
            case Pick::Theirs:
                into = tv;
                changed = true;
                break;
            case Pick::Conflict:
                OtherConflict(MergeKind::Category, m.code, record, field, name, std::to_string(mv),
                              std::to_string(tv), {std::to_string(mv)}, {std::to_string(tv)});
                break;
            }
        };
        number(b ? &b->order : nullptr, m.order, t.order, merged.order, kOrder, "Order");
        number(b ? &b->exportFlag : nullptr, m.exportFlag, t.exportFlag, merged.exportFlag, kExport,
               "Export");
        for (size_t i = firstConflict; i < result.conflicts.size(); ++i)
            result.conflicts[i].otherwiseChanged = changed;
        // Counts the category once, however many of its fields changed.
        result.counts.otherChanges += changed ? 1 : 0;
    }

    // ---- views and their rules -----------------------------------------------------------------

    using RuleList = std::vector<RuleRow>;
    using RulesByView = std::unordered_map<std::string_view, RuleList>;

    // The stored rules (the built-in first one left out) of each view name, in their order.
    static RulesByView RulesOf(const LinkDatabase& db)
    {
        // The map's keys are views of the rules' names, so the database must outlive the map.
        RulesByView rules;
        for (size_t i = 1; i < db.rules.size(); ++i) {
            const Rule& rule = *db.rules[i];
            if (rule.active)
                rules[rule.viewName].push_back({rule.ruleCode, rule.value});
        }
        return rules;
    }

    static const RuleList& RulesFor(const RulesByView& rules, std::string_view name)
    {
        // A view without rules gets this shared empty list. It is static so that the returned
        // reference stays valid, and the map is not given an entry by the lookup.
        static const RuleList none;
        const auto found = rules.find(name);
        return found == rules.end() ? none : found->second;
    }

    // Writes code and value in turn, which is the form Apply reads in pairs. An empty value still
    // takes its place, since leaving it out would shift the pairs after it.
    static std::vector<std::string> Flat(const RuleList& rules)
    {
        std::vector<std::string> flat;
        for (const RuleRow& row : rules) {
            flat.push_back(row.ruleCode);
            flat.push_back(row.value);
        }
        return flat;
    }

    // One rule a line for display; unlike Flat, it leaves out an empty value and its space.
    static std::string Shown(const RuleList& rules)
    {
        std::string text;
        for (const RuleRow& row : rules) {
            if (!text.empty())
                text += '\n';
            text += row.ruleCode;
            if (!row.value.empty())
                text += ' ' + row.value;
        }
        return text;
    }

    // A view's name is its key, so what is merged is its rule list, as a whole and in order.
    // Different rules changed on the two sides therefore give one conflict, not a combined list.
    void MergeViews()
    {
        auto name = [](const View& v) { return std::string_view(v.name); };
        const Keys mineKeys = RecordKeys(mine.views, name);
        const Keys theirsKeys = RecordKeys(theirs.views, name);
        std::optional<Keys> baseKeys;
        if (base)
            baseKeys.emplace(RecordKeys(base->views, name));
        const std::vector<Match> matches =
            MatchRecords(baseKeys ? &*baseKeys : nullptr, mineKeys, theirsKeys);
        const RulesByView mineRules = RulesOf(mine);
        const RulesByView theirsRules = RulesOf(theirs);
        RulesByView baseRules;
        if (base)
            baseRules = RulesOf(*base);

        // The merged rules of each merged view, in the views' order.
        std::vector<RuleList> merged;
        for (const Match& match : matches) {
            const View* b = match.base >= 0 ? base->views[size_t(match.base)].get() : nullptr;
            const View* m = match.mine >= 0 ? mine.views[size_t(match.mine)].get() : nullptr;
            const View* t = match.theirs >= 0 ? theirs.views[size_t(match.theirs)].get() : nullptr;
            // Null when the base has no such view, which PickOf takes as having no base. A view in
            // the base without rules gives an empty list instead, and that can match a side.
            const RuleList* br = b ? &RulesFor(baseRules, b->name) : nullptr;
            const RuleList* mr = m ? &RulesFor(mineRules, m->name) : nullptr;
            const RuleList* tr = t ? &RulesFor(theirsRules, t->name) : nullptr;
            if (m && t) {
                const size_t record = out.views.size();
                // Each view added here is paired with one list added to merged; the rules are
                // written later by the same index.
                out.views.push_back(std::make_unique<View>(m->name));
                switch (PickOf(br, *mr, *tr)) {
                case Pick::Mine:
                    merged.push_back(*mr);
                    break;
                case Pick::Theirs:
                    merged.push_back(*tr);
                    ++result.counts.otherChanges;
                    break;
                case Pick::Conflict:
                    merged.push_back(*mr);
                    OtherConflict(MergeKind::View, m->name, record, kRules, "Rules", Shown(*mr),
                                  Shown(*tr), Flat(*mr), Flat(*tr));
                    break;
                }
                continue;
            }
            const View& one = m ? *m : *t;
            const RuleList& rules = m ? *mr : *tr;
            const bool deleted = b != nullptr;
            // The base's rules are read just when b exists, so br is not null there.
            if (!deleted || rules != *br) {
                out.views.push_back(std::make_unique<View>(one.name));
                merged.push_back(rules);
                result.counts.otherChanges += m ? 0 : 1;
                if (deleted)
                    result.kept.push_back(
                        {MergeKind::View, one.name, m ? MergeSide::Theirs : MergeSide::Mine});
            } else {
                result.counts.otherChanges += m ? 1 : 0;
            }
        }

        // The built-in rule first, as every load makes it; then each view's; then the rules of
        // mine that belong to no view, as they were.
        if (!mine.rules.empty()) {
            // The first rule is taken from mine by position, the same rule that RulesOf leaves
            // out.
            const Rule& builtIn = *mine.rules.front();
            out.rules.push_back(
                std::make_unique<Rule>(builtIn.viewName, builtIn.ruleCode, builtIn.value));
        }
        for (size_t i = 0; i < out.views.size(); ++i) {
            for (const RuleRow& row : merged[i])
                out.rules.push_back(
                    std::make_unique<Rule>(out.views[i]->name, row.ruleCode, row.value));
        }
        // Holds the names of mine's views, not of the merged ones. A view that the merge dropped
        // must take its rules with it, and with the merged names they would come back as rules
        // without a view.
        StringViewSet viewNames;
        for (const auto& view : mine.views) {
            if (view->active)
                viewNames.insert(view->name);
        }
        for (size_t i = 1; i < mine.rules.size(); ++i) {
            const Rule& rule = *mine.rules[i];
            if (rule.active && !viewNames.contains(rule.viewName))
                out.rules.push_back(
                    std::make_unique<Rule>(rule.viewName, rule.ruleCode, rule.value));
        }
    }

    // Null when there is no common earlier state.
    const LinkDatabase* base;
    const LinkDatabase& mine;
    const LinkDatabase& theirs;
    MergeResult& result;
    LinkDatabase& out;
    TextArena arena;
};

// Puts one value into the merged record.
void Apply(LinkDatabase& db, const MergeConflict& conflict, const std::vector<std::string>& value)
{
    // A copy in both cases, since one branch is a temporary; the reference keeps it alive to the
    // end of the function. An empty list thus reads as empty text, or as 0 for a number.
    const std::string& first = value.empty() ? std::string() : value.front();
    switch (conflict.kind) {
    case MergeKind::Link: {
        // An index beyond the list throws here instead of reading past its end.
        Link& link = *db.links.at(conflict.record);
        switch (conflict.fieldId) {
        case kDescription:
            link.description = first;
            break;
        case kCategory1:
            link.category1 = first;
            break;
        case kCategory2:
            link.category2 = first;
            break;
        case kFavorite:
            link.favorite = ToNumber(first);
            break;
        case kNotes:
            // Replaces the notes instead of adding to them, so switching back and forth between
            // the sides does not pile up lines. An empty list leaves the link without notes.
            link.ClearNotes();
            for (const std::string& line : value)
                link.AddNote(line);
            break;
        }
        break;
    }
    case MergeKind::Category: {
        Category& category = *db.categories.at(conflict.record);
        if (conflict.fieldId == kCategoryDescription)
            category.description = first;
        else if (conflict.fieldId == kOrder)
            category.order = ToNumber(first);
        else
            category.exportFlag = ToNumber(first);
        break;
    }
    case MergeKind::View: {
        // The view's rules are replaced where they stand (the merge puts them together).
        const std::string& name = db.views.at(conflict.record)->name;
        auto& rules = db.rules;
        size_t at = rules.size();
        // Starts after the built-in rule, which is not replaced even if it bears the same name.
        // After an erase the index stays, because the next rule has moved into its place.
        for (size_t i = rules.empty() ? 0 : 1; i < rules.size();) {
            if (rules[i]->viewName == name) {
                at = std::min(at, i);
                rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        // If the view had no rules, at still is the full size and the new ones go to the end. For
        // built-in, A1, A2, B1 and view A, at is 1 and the new rules stand before B1.
        at = std::min(at, rules.size());
        std::vector<std::unique_ptr<Rule>> fresh;
        // Reads the pairs that Flat wrote; the condition leaves out a last code without a value.
        for (size_t i = 0; i + 1 < value.size(); i += 2)
            fresh.push_back(std::make_unique<Rule>(name, value[i], value[i + 1]));
        rules.insert(rules.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
        break;
    }
    }
}

// Whether the conflict's record differs from mine's with the choices made.
bool RecordChanged(const std::vector<MergeConflict>& conflicts, size_t first, size_t end)
{
    // The flag is the same in all conflicts of a record, so the first one answers for them.
    if (conflicts[first].otherwiseChanged)
        return true;
    for (size_t i = first; i < end; ++i) {
        if (conflicts[i].chosen == MergeSide::Theirs)
            return true;
    }
    return false;
}

} // namespace

// The base may be null. The result holds copies of the records, so the three databases may change
// or go once this returns, and its conflicts start with mine's values in the merged records.
MergeResult Merge(const LinkDatabase* base, const LinkDatabase& mine, const LinkDatabase& theirs)
{
    MergeResult result;
    Merger(base, mine, theirs, result).Run();
    return result;
}

// Can be called repeatedly and in either direction, as the conflict keeps both values. An index
// out of range throws.
void Resolve(MergeResult& result, size_t index, MergeSide side)
{
    auto& conflicts = result.conflicts;
    MergeConflict& conflict = conflicts.at(index);
    // The merged record already holds this side's value, so there is nothing to write or count.
    if (conflict.chosen == side)
        return;
    // The conflicts of one record stand together.
    size_t first = index;
    // The kind is compared too, since record numbers start at 0 for each kind: the last link
    // conflict and the first category conflict may share a number.
    while (first > 0 && conflicts[first - 1].kind == conflict.kind &&
           conflicts[first - 1].record == conflict.record)
        --first;
    size_t end = index + 1;
    while (end < conflicts.size() && conflicts[end].kind == conflict.kind &&
           conflicts[end].record == conflict.record)
        ++end;
    // Has to be taken before chosen is set, as the count moves by the difference between the two
    // states.
    const bool before = RecordChanged(conflicts, first, end);
    conflict.chosen = side;
    Apply(result.merged, conflict,
          side == MergeSide::Theirs ? conflict.theirsValue : conflict.mineValue);
    const bool after = RecordChanged(conflicts, first, end);
    // A record counts once. With two conflicts and nothing else changed, choosing theirs for the
    // first gives +1 and for the second 0; going back to mine gives 0 and then -1.
    const int step = (after ? 1 : 0) - (before ? 1 : 0);
    if (conflict.kind == MergeKind::Link)
        result.counts.changed += step;
    else
        result.counts.otherChanges += step;
}

// Choices go by position in the conflict list. Conflicts beyond the given choices stay as they
// are, and surplus choices are ignored.
void Resolve(MergeResult& result, std::span<const MergeSide> choices)
{
    for (size_t i = 0; i < choices.size() && i < result.conflicts.size(); ++i)
        Resolve(result, i, choices[i]);
}

MergeSide NewerSide(const MergeConflict& conflict)
{
    // Equal dates need no parsing, and ties go to mine.
    if (conflict.kind != MergeKind::Link || conflict.mineDate == conflict.theirsDate)
        return MergeSide::Mine;
    const QDate mine = ParseDate(conflict.mineDate);
    const QDate theirs = ParseDate(conflict.theirsDate);
    // Theirs needs two readable dates and a strictly later one. Unlike in TheirsLater, an empty
    // date in mine does not let theirs win.
    return mine.isValid() && theirs.isValid() && theirs > mine ? MergeSide::Theirs
                                                               : MergeSide::Mine;
}

// Looks at deleted links alone, with mineCount as the number to measure them against. More than 20
// must go and also more than a quarter: 21 of 83 is too many (84 > 83), 21 of 84 is not, and 20 of
// 20 is not either.
bool DeletesTooMany(const MergeResult& result, int mineCount)
{
    const int deleted = result.counts.deleted;
    return deleted > 20 && deleted * 4 > mineCount;
}

const char* MergeKindName(MergeKind kind)
{
    switch (kind) {
    case MergeKind::Link:
        return "link";
    case MergeKind::Category:
        return "category";
    case MergeKind::View:
        return "view";
    }
    // Reached just by a value outside the enumeration, so callers get an empty text and not a null
    // pointer.
    return "";
}
