#include "cli/ExportCommand.h"

#include "cli/Cli.h"
#include "cli/CliDatabase.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <ostream>

namespace {

enum class Kind { List, Table, Bookmarks };

int WrongArguments(std::ostream& err)
{
    err << Cli::Usage();
    return 2;
}

// The stored bytes of an active name that shows as the typed text (a database written on
// Windows holds Windows-1252), else the typed bytes.
template <typename Records, typename NameOf>
std::string StoredName(const Records& records, const QString& typed, NameOf nameOf)
{
    const std::string bytes = CliDatabase::Bytes(typed);
    for (const auto& record : records) {
        if (record->active && nameOf(*record) == bytes)
            return bytes;
    }
    for (const auto& record : records) {
        if (record->active && Text::ToQString(nameOf(*record)) == typed)
            return nameOf(*record);
    }
    return bytes;
}

} // namespace

namespace Cli {

int Export(const QStringList& arguments, std::ostream&, std::ostream& err)
{
    if (arguments.size() != 3 && arguments.size() != 5)
        return WrongArguments(err);
    const QString& db = arguments[0];
    const QString& kindName = arguments[1];
    const QString& target = arguments[2];
    Kind kind = Kind::List;
    if (kindName == QLatin1String("list"))
        kind = Kind::List;
    else if (kindName == QLatin1String("table"))
        kind = Kind::Table;
    else if (kindName == QLatin1String("bookmarks"))
        kind = Kind::Bookmarks;
    else
        return WrongArguments(err);
    QString scope;
    QString scopeValue;
    if (arguments.size() == 5) {
        scope = arguments[3];
        scopeValue = arguments[4];
        if (scope != QLatin1String("--category") && scope != QLatin1String("--view") &&
            scope != QLatin1String("--search"))
            return WrongArguments(err);
    }

    ZDdocument doc;
    doc.AddDefaultColumns();
    // A report only reads the database: an older file is converted in memory, without backup.
    bool converted = false;
    if (!CliDatabase::Load(doc, db, false, converted, err))
        return 1;

    // A scope stands for what the main list would show; without one every active link counts.
    doc.exportCurrentView = !scope.isEmpty();
    doc.viewModeIndex = 0;
    doc.currentTab = doc.allLinksName;
    doc.searchText.clear();
    if (scope == QLatin1String("--category")) {
        doc.currentTab =
            StoredName(doc.categories, scopeValue, [](const ZDcategory& c) { return c.code; });
    } else if (scope == QLatin1String("--view")) {
        doc.viewModeIndex = 1;
        doc.currentTab = StoredName(doc.views, scopeValue, [](const ZDview& v) { return v.name; });
        bool found = false;
        for (const auto& view : doc.views)
            found = found || (view->active && view->name == doc.currentTab);
        if (!found) {
            CliDatabase::Fail(err,
                              QStringLiteral("no active view is named \"%1\"").arg(scopeValue));
            return 1;
        }
    } else if (scope == QLatin1String("--search")) {
        doc.searchText = CliDatabase::Bytes(scopeValue);
    }

    const std::string path = Paths::FromQt(target);
    ZDstatus status;
    switch (kind) {
    case Kind::List:
        status = doc.WriteListReport(path);
        break;
    case Kind::Table:
        status = doc.WriteTableReport(path);
        if (status)
            doc.CopyReportImages(path);
        break;
    case Kind::Bookmarks:
        status = doc.WriteBookmarkReport(path);
        break;
    }
    if (!status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    return 0;
}

} // namespace Cli
