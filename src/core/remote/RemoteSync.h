#pragma once

#include "core/document/LinkDatabase.h"
#include "core/platform/Status.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class Document;
class WebDavClient;

// What a merge of base, mine and theirs hands the sync: the merged database and the number of
// conflicts it settled; nothing when the user called the merge off (nothing is written then).
struct SyncMerge
{
    LinkDatabase merged;
    int conflicts = 0;
    // The merge's own count line ("N links added, M changed, K deleted, C conflicts.").
    std::string summary;
};
// base is null when there is none (the first sync with this remote, or its file is gone).
using SyncMergeFunction = std::function<std::optional<SyncMerge>(
    const LinkDatabase* base, const LinkDatabase& mine, const LinkDatabase& theirs)>;

// A remote file is the database as it is, or the browsers' XBEL file (by its name's ending).
enum class RemoteKind { Database, Xbel };
RemoteKind RemoteKindOf(const QUrl& url);

struct RemoteOptions
{
    QUrl url;
    QString user;
    QString password;
    // How long a lock file of another writer is waited for, and how often it is asked after.
    int lockWaitMs = 60000;
    int lockPollMs = 2000;
    // A lock file older than this is left over from a writer that went away: it is taken over.
    int staleLockSeconds = 15 * 60;
    // GET, merge, PUT; a PUT that finds the file changed starts again, this many times at most.
    int rounds = 3;
    int timeoutMs = 30000;
    // Where the state of each database's remote is kept; empty: RemoteStateFolder().
    QString stateFolder;
    // Told of each step before it is taken ("Reading bookmarks.xbel on HOST:PORT…"), for a
    // status line.
    std::function<void(const QString&)> progress;
};

struct SyncReport
{
    Status status;
    int rounds = 0;
    int conflicts = 0;
    bool createdRemote = false; // the remote file did not exist and was written
    bool sent = false;          // a PUT went through
    bool resent = false;        // ... and it carried what an earlier sync could not send
    bool localSaved = false;    // the merge changed the local database, which was saved
    std::string summary;        // the last merge's count line
    // Time spent in requests, and waiting (for a lock, for a weak ETag to become strong).
    qint64 requestMs = 0;
    qint64 waitedMs = 0;
    // Each request and what the server answered: "GET bookmarks.xbel: 200, ETag W/"..." (weak)".
    QStringList log;
};

// $XDG_STATE_HOME/zendrel/remotes (by default ~/.local/state/zendrel/remotes).
QString RemoteStateFolder();

// The URL and user of the last sync of the database at dbPath (empty ones when it had none).
RemoteOptions LastRemote(const std::string& dbPath, const QString& stateFolder = {});

// One sync of the open database with its remote: wait while another writer's lock file is
// there; GET the file and its ETag (a weak ETag of a file written this very second is asked
// again a second later); merge base, mine and theirs; save the local file; PUT the result under
// a lock file of this program's with If-Match (If-None-Match: * for a new file); a 412 means
// someone wrote in between, and the round starts again (options.rounds at most).
//
// The base is what this machine last agreed with that remote, kept with the remote's state in
// the state folder; a PUT that failed leaves its change in the local file and is sent by the next
// sync. Nothing is lost when the network fails at any step.
//
// That base is not BaseStore's. BaseStore keeps the version of the local file that the machines
// sharing its folder last had in common, for the conflict copies a sync tool leaves; the remote's
// base is the remote file's last state that this machine read or wrote, which is what both sides
// of this merge went apart from (a remote written in an XBEL file is not even the local file's
// layout). The two live in folders of their own (zendrel/bases, zendrel/remotes), each written
// only by its own code, so they never write one file.
SyncReport SyncWithRemote(Document& doc, const RemoteOptions& options,
                          const SyncMergeFunction& merge);
