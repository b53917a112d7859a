#include "cli/CliDatabase.h"
#include "cli/LinkRecords.h"

#include "core/document/Settings.h"
#include "core/health/HealthStore.h"
#include "core/platform/Paths.h"
#include "core/platform/Prefetch.h"
#include "core/views/ListFilter.h"
#include "core/views/RowOrder.h"

#include <ostream>

namespace Cli {

int List(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.isEmpty())
        return CliDatabase::WrongArguments(err);
    const QString& db = arguments[0];
    QString scope;
    QString scopeValue;
    QString sortCaption;
    bool sorted = false;
    bool descending = false;
    CliFormat::FormatOptions format;
    bool deadOnly = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (CliDatabase::IsScopeOption(option)) {
            if (!scope.isEmpty() || !hasValue)
                return CliDatabase::WrongArguments(err);
            scope = option;
            scopeValue = arguments[++i];
        } else if (option == QLatin1String("--sort")) {
            if (sorted || !hasValue)
                return CliDatabase::WrongArguments(err);
            sorted = true;
            sortCaption = arguments[++i];
        } else if (CliFormat::FormatOptions::IsOption(option)) {
            bool valid = hasValue;
            if (hasValue)
                format.Take(option, arguments[++i], valid);
            if (!valid)
                return CliDatabase::WrongArguments(err);
        } else if (option == QLatin1String("--descending")) {
            descending = true;
        } else if (option == QLatin1String("--dead")) {
            deadOnly = true;
        } else {
            return CliDatabase::WrongArguments(err);
        }
    }
    if (descending && !sorted)
        return CliDatabase::WrongArguments(err);

    Document doc;
    // The list's columns as a first start has them, in the order the list shows them.
    Settings settings;
    settings.AddDefaultColumns();
    if (sorted) {
        settings.sortColumn = CliDatabase::Bytes(sortCaption);
        settings.sortDescending = descending ? 1 : 0;
        if (!RowOrder(settings.columnDefs, settings.sortColumn, descending).HasSortKey()) {
            CliDatabase::Fail(err,
                              QStringLiteral("no column is captioned \"%1\"").arg(sortCaption));
            return CliDatabase::WrongArguments(err);
        }
    }
    const auto fields = LinkRecords::Fields();
    std::vector<size_t> chosen;
    if (!CliFormat::ChooseFields(format, CliFormat::Names(fields), LinkRecords::TsvFields(), "id",
                                 chosen, err))
        return CliDatabase::WrongArguments(err);
    // Listing only reads: an older file is converted in memory without writing its backup.
    bool converted = false;
    if (!CliDatabase::Load(doc, db, false, converted, err))
        return 1;

    ListScope shown;
    if (!CliDatabase::ApplyScope(doc, scope, scopeValue, shown, err))
        return 1;
    std::vector<Link*> rows = ShownLinks(doc.db(), shown);
    if (deadOnly) {
        // The links whose last check failed, as the window's Show Dead Links has them.
        const HealthStore store(Paths::ToQt(doc.dbPath));
        std::erase_if(
            rows, [&store](const Link* link) { return !store.LastCheckFailed(link->url.str()); });
    }
    RowOrder(settings.columnDefs, settings.sortColumn, settings.sortDescending == 1)
        .SortLinkRows(rows);

    const std::vector<LinkRecords::Row> records = LinkRecords::Rows(doc.db(), rows, chosen);
    CliFormat::RecordWriter writer(format.format, CliFormat::ChosenNames(fields, chosen), out);
    // Sorted rows visit the records all over memory: each row's record is asked for sixteen rows
    // ahead and its texts eight rows ahead, so they are in the cache when the row is written.
    for (size_t i = 0; i < records.size(); ++i) {
        if (i + 16 < records.size())
            Prefetch(records[i + 16].link);
        if (i + 8 < records.size()) {
            Prefetch(records[i + 8].link->description.data());
            Prefetch(records[i + 8].link->url.data());
        }
        writer.Write(fields, chosen, records[i]);
    }
    if (!writer.Finish()) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the list"));
        return 1;
    }
    return 0;
}

} // namespace Cli
