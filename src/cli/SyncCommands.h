#pragma once

#include <QStringList>

#include <iosfwd>

// merge and sync: other versions of a database merged into it, three-way where this machine
// knows their base.
namespace Cli {

int MergeCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);
int SyncCommand(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace Cli
