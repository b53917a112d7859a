#pragma once

#include <QStringList>

#include <iosfwd>

namespace Cli {

// export DB KIND OUT [SCOPE]: writes a report the way the desktop program does.
int Export(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace Cli
