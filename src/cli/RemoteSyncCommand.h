#pragma once

#include "core/remote/RemoteSync.h"

#include <QStringList>

#include <iosfwd>

namespace Cli {

// zendrel-cli sync DB --remote URL [--user NAME] [--password-file FILE]: one sync of DB with its
// WebDAV file through that merge. The password comes from the file, else the keyring, else the
// terminal (not shown as typed); one typed in is kept in the keyring when a keyring answers.
int SyncRemote(const QStringList& arguments, std::ostream& out, std::ostream& err,
               const SyncMergeFunction& merge);

} // namespace Cli
