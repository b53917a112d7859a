#pragma once

#include <QStringList>

#include <iosfwd>

// zendrel-cli: the batch tool on the same core as the desktop program. Run() takes the arguments
// without the program name and writes to the given streams, so tests can capture both.
// Exit status: 0 done, 1 an error (message on err, DB unchanged), 2 wrong arguments.
namespace Cli {

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err);
const char* Usage();

} // namespace Cli
