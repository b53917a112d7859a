#pragma once

#include "core/platform/Status.h"

#include <QString>
#include <QStringList>

// The folder the desktop program keeps its files in, which becomes startDir. An installed copy
// (its executable in PREFIX/bin beside PREFIX/share/zendrel) keeps them in the user's data folder,
// whatever folder it was started in; started from a build tree it keeps its working folder.
// --dir names the folder in either case.
namespace DataFolder {

// The files an installed copy brings along and copies into its folder.
const QStringList& SharedFiles();

// PREFIX/share/zendrel of a program whose executable lies in programDir, when it holds the help
// page; empty when the program does not run from an installed copy.
QString InstalledShare(const QString& programDir);

// $XDG_DATA_HOME/zendrel, by default ~/.local/share/zendrel.
QString UserFolder();

struct Choice
{
    QString folder; // absolute
    QString share;  // where the shared files come from; empty in a build tree
};

// dirOption is the folder given with --dir (empty without it), relative to workingDir.
Choice Choose(const QString& dirOption, const QString& programDir, const QString& workingDir);

// Makes the folder when it is missing and copies the shared files in: the report pictures where
// the folder has none (the user may have put pictures of their own there), the help page also
// where it differs from the installed one, so an update brings the new page.
Status Prepare(const Choice& choice);

} // namespace DataFolder
