/*
 * Loads one database under its lock and saves it straight back, whichever layout it was read from;
 * a missing file is an error here, not a reason to start a new database.
 */
#include "cli/CliDatabase.h"
#include "core/storage/DatabaseFile.h"

#include <ostream>

namespace Cli {

int Convert(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    (void)out;
    if (arguments.size() != 1)
        return CliDatabase::WrongArguments(err);
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, arguments[0], err))
        return 1;
    Document doc;
    bool converted = false;
    if (!CliDatabase::Load(doc, arguments[0], true, converted, err))
        return 1;
    if (Status status = SaveDatabase(doc); !status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    return 0;
}

} // namespace Cli
