/*
 * Runs a merge and applies one standing preference to its conflicts. MergeAndSettle hands the
 * databases to Merge, then either lists each conflict as a tab-separated line or resolves it to
 * the side Preferred picks, and last lists the kept records. One conflict line is enough to leave
 * the result unsettled, so a caller checks Settled() before it saves.
 */
#include "core/sync/SettleMerge.h"

#include "core/platform/CountText.h"

namespace {

MergeSide Preferred(MergePreference prefer, const MergeConflict& conflict)
{
    switch (prefer) {
    case MergePreference::Theirs:
        return MergeSide::Theirs;
    case MergePreference::Newer:
        return NewerSide(conflict);
    // MergeAndSettle lists the conflicts under Ask instead of calling this, so Ask merely shares
    // Mine's answer.
    case MergePreference::Ask:
    case MergePreference::Mine:
        break;
    }
    return MergeSide::Mine;
}

// A value on one line of a list: line breaks (notes, rules) as " / ", tabs as blanks.
std::string OneField(const std::string& text)
{
    // The result becomes one field of a tab-separated line, so no tab or line break may survive in
    // it: "a", LF, "b", tab, "c" gives "a / b c".
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " / ";
        else if (c == '\t' || c == '\r')
            out += ' ';
        else
            out += c;
    }
    return out;
}

} // namespace

SettledMerge MergeAndSettle(const LinkDatabase* base, const LinkDatabase& mine,
                            const LinkDatabase& theirs, const MergeSettling& settling,
                            const std::string& otherName)
{
    SettledMerge settled;
    settled.mineCount = mine.ActiveLinkCount();
    settled.result = Merge(base, mine, theirs);
    MergeResult& result = settled.result;
    // A merge over the limit is only flagged: its conflicts are still settled below, and Settled()
    // then answers false.
    settled.deletesTooMany = DeletesTooMany(result, settled.mineCount) && !settling.allowDeletes;
    for (size_t i = 0; i < result.conflicts.size(); ++i) {
        const MergeConflict& c = result.conflicts[i];
        if (settling.prefer == MergePreference::Ask)
            settled.conflictLines.push_back(std::string(MergeKindName(c.kind)) + '\t' +
                                            OneField(c.key) + '\t' + c.field + '\t' +
                                            OneField(c.mine) + '\t' + OneField(c.theirs));
        else
            Resolve(result, i, Preferred(settling.prefer, c));
    }
    for (const MergeKept& kept : result.kept)
        settled.keptLines.push_back(
            std::string(MergeKindName(kept.kind)) + '\t' + OneField(kept.key) +
            (kept.deletedBy == MergeSide::Mine ? "\tdeleted here, changed in "
                                               : "\tchanged here, deleted in ") +
            otherName);
    return settled;
}

std::string MergeSummary(const MergeCounts& counts, int conflicts)
{
    // Resolve can move counts.changed, so the counts passed here should be those left after the
    // settling.
    return CountText::Counted(counts.added, "link", "links") + " added, " +
           std::to_string(counts.changed) + " changed, " + std::to_string(counts.deleted) +
           " deleted, " + CountText::Counted(conflicts, "conflict", "conflicts") + ".";
}
