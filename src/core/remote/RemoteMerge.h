#pragma once

#include "core/remote/RemoteSync.h"
#include "core/sync/SettleMerge.h"

#include <functional>

// The sync's merge as zendrel-cli runs it: the three-way merge, its conflicts settled by a
// standing preference. A merge that is not settled (conflicts left to ask about, or too many
// deletes not allowed) calls the sync off: `stopped` is told why, and nothing is written.
SyncMergeFunction SettlingSyncMerge(const MergeSettling& settling, const QString& remoteName,
                                    std::function<void(const SettledMerge&)> stopped = {});
