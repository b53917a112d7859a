#pragma once

#include "core/sync/Merge.h"

#include <string>
#include <vector>

// One merge of another version into mine, its conflicts settled by a standing preference: the
// step that zendrel-cli's merge and sync (of conflict copies and of a remote) share.

// How conflicts are settled: asked about (then they are listed and nothing is saved), or always
// mine's, theirs', or the newer link's value.
enum class MergePreference { Ask, Mine, Theirs, Newer };

struct MergeSettling
{
    MergePreference prefer = MergePreference::Ask;
    // A merge that deletes too many links (DeletesTooMany) goes through only with this.
    bool allowDeletes = false;
};

struct SettledMerge
{
    MergeResult result;
    // The links of mine before the merge.
    int mineCount = 0;
    // The merge deletes too many links and was not allowed to.
    bool deletesTooMany = false;
    // The conflicts left to the user (MergePreference::Ask), one line each:
    // "KIND<TAB>KEY<TAB>FIELD<TAB>MINE<TAB>THEIRS", values on one line.
    std::vector<std::string> conflictLines;
    // The records kept because one side changed what the other deleted:
    // "KIND<TAB>KEY<TAB>deleted here, changed in OTHER" (or "changed here, deleted in OTHER").
    std::vector<std::string> keptLines;

    // Whether the merged database may be saved as it is.
    bool Settled() const { return !deletesTooMany && conflictLines.empty(); }
};

// Merges theirs (called `otherName` in the lines) into mine against base (null: a union), and
// settles its conflicts as `settling` says.
SettledMerge MergeAndSettle(const LinkDatabase* base, const LinkDatabase& mine,
                            const LinkDatabase& theirs, const MergeSettling& settling,
                            const std::string& otherName);

// "N links added, M changed, K deleted, C conflicts."
std::string MergeSummary(const MergeCounts& counts, int conflicts);
