#include "cli/ExportCommand.h"

#include "cli/CliDatabase.h"
#include "core/export/LeftOut.h"
#include "core/export/Reports.h"
#include "core/platform/Paths.h"

#include <ostream>

namespace Cli {

int Export(const QStringList& arguments, std::ostream&, std::ostream& err)
{
    if (arguments.size() != 3 && arguments.size() != 5)
        return CliDatabase::WrongArguments(err);
    const QString& db = arguments[0];
    const QString& kindName = arguments[1];
    const QString& target = arguments[2];
    using Kind = Reports::Kind;
    Kind kind = Kind::List;
    if (kindName == QLatin1String("list"))
        kind = Kind::List;
    else if (kindName == QLatin1String("table"))
        kind = Kind::Table;
    else if (kindName == QLatin1String("bookmarks"))
        kind = Kind::Bookmarks;
    else if (kindName == QLatin1String("xbel"))
        kind = Kind::Xbel;
    else
        return CliDatabase::WrongArguments(err);
    QString scope;
    QString scopeValue;
    if (arguments.size() == 5) {
        scope = arguments[3];
        scopeValue = arguments[4];
        if (!CliDatabase::IsScopeOption(scope))
            return CliDatabase::WrongArguments(err);
    }

    Document doc;
    // A report only reads the database: an older file is converted in memory, without backup.
    bool converted = false;
    if (!CliDatabase::Load(doc, db, false, converted, err))
        return 1;

    // A scope stands for what the main list would show; without one every active link counts.
    ListScope shown;
    if (!CliDatabase::ApplyScope(doc, scope, scopeValue, shown, err))
        return 1;

    const std::string path = Paths::FromQt(target);
    const Reports::Source source{doc.db(), scope.isEmpty() ? nullptr : &shown};
    const Status status = Reports::Write(kind, path, source, Paths::CurrentDir());
    if (!status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    // A note beside the report, as the check's summary is: standard output may carry data.
    if (const std::string note = Reports::LeftOutMessage(Reports::LeftOutLinks(source));
        !note.empty())
        err << note << '\n';
    return 0;
}

} // namespace Cli
