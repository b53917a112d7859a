/*
 * Wraps MergeAndSettle as a merge function for the sync, turning a settled result into counts and
 * a database, and an unsettled one into an empty answer that ends the sync.
 */
#include "core/remote/RemoteMerge.h"

#include "core/platform/Paths.h"

SyncMergeFunction SettlingSyncMerge(const MergeSettling& settling, const QString& remoteName,
                                    std::function<void(const SettledMerge&)> stopped)
{
    // Settling and name are captured by value, since the function may run after the caller's
    // arguments are gone.
    return [settling, name = Paths::FromQt(remoteName),
            stopped = std::move(stopped)](const LinkDatabase* base, const LinkDatabase& mine,
                                          const LinkDatabase& theirs) -> std::optional<SyncMerge> {
        SettledMerge settled = MergeAndSettle(base, mine, theirs, settling, name);
        if (!settled.Settled()) {
            if (stopped)
                stopped(settled);
            return std::nullopt;
        }
        SyncMerge merge;
        merge.conflicts = static_cast<int>(settled.result.conflicts.size());
        merge.summary = MergeSummary(settled.result.counts, merge.conflicts);
        merge.merged = std::move(settled.result.merged);
        return merge;
    };
}
