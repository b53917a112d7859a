/*
 * Prints the active categories and the active views of a database as tsv, csv or json. Each
 * command hands WriteListing a table of fields and a function that builds its rows from the loaded
 * database. WriteListing checks the arguments and the field names before it loads anything, then
 * passes each row through the chosen fields to a RecordWriter. Wrong arguments end through
 * CliDatabase::WrongArguments, while a failed load or a failed write gives 1.
 */
#include "cli/CliDatabase.h"
#include "cli/EditCommands.h"
#include "cli/OutputFormat.h"

#include "core/model/Category.h"
#include "core/model/Rule.h"
#include "core/model/View.h"

#include <ostream>

namespace {

using CliFormat::RecordWriter;

constexpr CliFormat::Field<Category> kCategoryFields[] = {
    {"code", [](RecordWriter& w, const Category& c) { w.Text(c.code); }},
    {"description", [](RecordWriter& w, const Category& c) { w.Text(c.description); }},
    {"order", [](RecordWriter& w, const Category& c) { w.Number(c.order); }},
    {"export", [](RecordWriter& w, const Category& c) { w.Flag(c.exportFlag); }},
};

// A view with its active rules, each as "CODE VALUE".
struct ViewRow
{
    // Points into the loaded database, so a row must not outlive the document it came from.
    const View* view = nullptr;
    std::vector<std::string> rules;
};

constexpr CliFormat::Field<ViewRow> kViewFields[] = {
    {"name", [](RecordWriter& w, const ViewRow& v) { w.Text(v.view->name); }},
    {"rules", [](RecordWriter& w, const ViewRow& v) { w.Lines(v.rules); }},
};

// DB, then --format and --fields only. False for anything else.
bool ParseListing(const QStringList& arguments, QString& db, CliFormat::FormatOptions& format)
{
    // A first argument that begins with "--" is taken as an option with DB left out, not as a file
    // name.
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--")))
        return false;
    db = arguments[0];
    // Options and values come in pairs, so an option without its value fails before its missing
    // neighbour is read. Take answers whether it knows the option, and `valid` whether the value
    // will do; both must hold.
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        bool valid = i + 1 < arguments.size();
        if (!valid || !format.Take(arguments[i], arguments[i + 1], valid) || !valid)
            return false;
    }
    return true;
}

// Loads DB (only read) and writes the rows through the fields chosen; the tsv default is every
// field.
template <typename Row, typename MakeRows>
int WriteListing(const QStringList& arguments, std::span<const CliFormat::Field<Row>> fields,
                 MakeRows makeRows, std::ostream& out, std::ostream& err)
{
    QString db;
    CliFormat::FormatOptions format;
    if (!ParseListing(arguments, db, format))
        return CliDatabase::WrongArguments(err);
    const std::vector<std::string_view> names = CliFormat::Names(fields);
    std::vector<size_t> chosen;
    // The empty key means that csv and json add no field of their own: --fields description prints
    // just that one.
    if (!CliFormat::ChooseFields(format, names, names, {}, chosen, err))
        return CliDatabase::WrongArguments(err);
    Document doc;
    bool converted = false;
    if (!CliDatabase::Load(doc, db, false, converted, err))
        return 1;
    RecordWriter writer(format.format, CliFormat::ChosenNames(fields, chosen), out);
    // The vector of rows lives until the loop ends, and `doc`, which the rows may point into,
    // lives longer.
    for (const Row& row : makeRows(doc.db()))
        writer.Write(fields, chosen, row);
    if (!writer.Finish()) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the list"));
        return 1;
    }
    return 0;
}

} // namespace

namespace Cli {

// The rows are copies of the active categories, in the order the database holds them.
int Categories(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    return WriteListing<Category>(
        arguments, kCategoryFields,
        [](const LinkDatabase& db) {
            std::vector<Category> rows;
            for (const auto& category : db.categories) {
                if (category->active)
                    rows.push_back(*category);
            }
            return rows;
        },
        out, err);
}

// Goes through all the rules once for each active view and matches them by the view's name, so a
// view's rules keep their order in the database. A view without active rules still gets a row,
// with an empty list.
int Views(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    return WriteListing<ViewRow>(
        arguments, kViewFields,
        [](const LinkDatabase& db) {
            std::vector<ViewRow> rows;
            for (const auto& view : db.views) {
                if (!view->active)
                    continue;
                ViewRow row{view.get(), {}};
                for (const auto& rule : db.rules) {
                    // Code and value are joined by one blank; a rule without a value is its code
                    // alone, with no blank after it.
                    if (rule->active && rule->viewName == view->name)
                        row.rules.push_back(rule->value.empty()
                                                ? rule->ruleCode
                                                : rule->ruleCode + ' ' + rule->value);
                }
                rows.push_back(std::move(row));
            }
            return rows;
        },
        out, err);
}

} // namespace Cli
