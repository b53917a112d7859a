#pragma once

#include "core/document/LinkDatabase.h"
#include "core/platform/Status.h"
#include "core/storage/DatabaseFile.h"

#include <QString>

#include <string>
#include <string_view>

// The base of a database: a version of it this machine and the others that share the file are
// known to have had, kept apart from the database (outside any folder a sync tool keeps in step)
// so that a later merge can tell what each side changed since.
//
// A version read that this machine did not write itself came from elsewhere: the others had it,
// and it becomes the base. A version this machine writes is not known to have reached anyone
// (the sync may be paused, or another machine may be writing too), so it becomes the base only
// when there is none yet; its digest is kept, so that reading it back later is known for this
// machine's own. A merge of two sides that went apart while both were edited thus finds the
// version they went apart from, however often each side was saved in between.
namespace BaseStore {

// $XDG_STATE_HOME/zendrel/bases, by default ~/.local/state/zendrel/bases.
QString Folder();
// The base file of the database at dbPath: its file name and a digest of its real path
// ("links.zdd-0123456789abcdef"), so that two databases of one name never share a base. The
// digests of this machine's own writes sit beside it, in the same name with ".written".
std::string PathFor(const std::string& dbPath);

// The bytes (the database's text) of dbPath just read. Written atomically; a base that holds
// those bytes already is left as it is. When the write fails, the older base is removed, so that
// the next merge is a union rather than one against a base that is not the last one seen.
//
// While a sync tool's conflict copy of the database lies beside it, two versions went apart and
// are not merged yet: the base they went apart from stays until they are, whatever is read.
Status RememberRead(const std::string& dbPath, std::string_view bytes);
// Whether a conflict copy that Syncthing, Nextcloud or Dropbox makes lies beside the database
// ("links.sync-conflict-20261221-101010-ABC1234.zdd", "links (conflicted copy 2026-12-21
// 101010).zdd", "links (NAME's conflicted copy 2026-12-21).zdd").
bool HasConflictCopies(const std::string& dbPath);
// The bytes of dbPath just written by this machine.
Status RememberWrite(const std::string& dbPath, std::string_view bytes);

// Reads the base of dbPath into `fresh`, an empty database; NotFound when there is none.
LoadResult Read(const std::string& dbPath, LinkDatabase& fresh);

} // namespace BaseStore
