#include "cli/CliDatabase.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <ostream>

namespace CliDatabase {

std::string Bytes(const QString& argument)
{
    return Text::FromQString(argument);
}

void Fail(std::ostream& err, const QString& message)
{
    err << "zendrel-cli: " << message.toStdString() << '\n';
}

bool Load(ZDdocument& doc, const QString& db, bool makeBackup, bool& converted, std::ostream& err)
{
    doc.startDir = Paths::CurrentDir();
    const std::string path = Paths::FromQt(db);
    ZDdocument fresh;
    const ZDdocument::LoadResult result = doc.ReadDatabaseFile(path, fresh, makeBackup);
    switch (result.outcome) {
    case ZDdocument::LoadOutcome::NotFound:
        Fail(err, db + QStringLiteral(": Database not found!"));
        return false;
    case ZDdocument::LoadOutcome::Failed:
        Fail(err, result.status.message());
        return false;
    case ZDdocument::LoadOutcome::Loaded:
        break;
    }
    doc.AdoptDatabase(fresh, path, result.converted);
    converted = result.converted;
    return true;
}

} // namespace CliDatabase
