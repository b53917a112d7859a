#pragma once

#include "core/platform/Status.h"

#include <QString>
#include <QStringList>

// The folder the desktop program keeps its files in, which becomes startDir. An installed copy
// (its executable in PREFIX/bin beside PREFIX/share/zendrel) keeps them in the user's data folder,
// whatever folder it was started in, and its two settings files where the desktop keeps such
// files: the options under $XDG_CONFIG_HOME/zendrel, the window's place under
// $XDG_STATE_HOME/zendrel. Started from a build tree it keeps everything in its working folder.
// --dir names the one folder for everything in either case.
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
    // Where zdoptions.dat and wparams.dat go; empty: in folder.
    QString optionsFolder = {};
    QString stateFolder = {};
};

// $XDG_CONFIG_HOME/zendrel, by default ~/.config/zendrel.
QString UserConfigFolder();
// $XDG_STATE_HOME/zendrel, by default ~/.local/state/zendrel.
QString UserStateFolder();

// dirOption is the folder given with --dir (empty without it), relative to workingDir.
Choice Choose(const QString& dirOption, const QString& programDir, const QString& workingDir);

// Makes the folder when it is missing and copies the shared files in: the report pictures where
// the folder has none (the user may have put pictures of their own there), the help page also
// where it differs from the installed one, so an update brings the new page.
Status Prepare(const Choice& choice);

// Makes the folders of the two settings files and moves each file there once from the data
// folder, where an older version left it. The old file goes only once the new one is written
// whole; a folder or file that cannot be written leaves that file in the data folder, and the
// choice then names the data folder for it.
void PlaceSettingsFiles(Choice& choice);

} // namespace DataFolder
