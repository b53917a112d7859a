#pragma once

#include <QString>

#include <string>
#include <vector>

// The copies a file sync tool leaves beside a database when two machines changed it while they
// could not see each other, and their way out of the folder.

// The conflict copies of the database at dbPath (through every symbolic link, the file itself)
// in its folder, oldest first (by their times of change, then by name):
//   Syncthing  links.sync-conflict-20261221-101329-KFZRYUE.zdd
//   Nextcloud  links (conflicted copy 2026-12-21 101010).zdd, also with the user's name before
//              the date
//   Dropbox    links (Jane's conflicted copy 2026-12-21).zdd, also with " (1)" after the date
// The copies of other files, the backup and the lock file beside it are none.
std::vector<std::string> ConflictCopies(const std::string& dbPath);

// Moves a file into the desktop's trash, where the user can restore it from: the XDG trash
// ($XDG_DATA_HOME/Trash, or the trash of the file's own volume) with the note of where it came
// from. `inTrash`, when given, gets where it went. False with `error` set when it cannot.
bool MoveToTrash(const std::string& path, QString& error, std::string* inTrash = nullptr);
