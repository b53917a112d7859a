#include "cli/ExportCommand.h"

#include "cli/CliDatabase.h"
#include "core/export/LeftOut.h"
#include "core/export/Reports.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <filesystem>
#include <ostream>

namespace {

// Whether the two names reach the same file: the same file on disk (a link to it, another name of
// it), or, while one of them is not there, the same absolute name.
bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error)
            return same;
    }
    const fs::path first = fs::absolute(a, error).lexically_normal();
    const fs::path second = fs::absolute(b, error).lexically_normal();
    return first == second;
}

// The bytes of the report, for standard output.
std::string ReportText(Reports::Kind kind, const Reports::Source& source)
{
    using Kind = Reports::Kind;
    switch (kind) {
    case Kind::List:
        return Reports::ListText(source);
    case Kind::Table:
        return Reports::TableText(source);
    case Kind::Bookmarks:
        return Reports::BookmarkText(source);
    case Kind::Xbel:
        return LineFile::JoinLines(Reports::XbelLines(source));
    }
    return {};
}

// A note beside the report, as the check's summary is: standard output may carry the report.
void TellLeftOut(const Reports::Source& source, std::ostream& err)
{
    if (const std::string note = Reports::LeftOutMessage(Reports::LeftOutLinks(source));
        !note.empty())
        err << note << '\n';
}

} // namespace

namespace Cli {

int Export(const QStringList& arguments, std::ostream& out, std::ostream& err)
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

    // A report written over the database (or its backup) would lose the links it reports.
    const bool toOutput = target == QLatin1String("-");
    const std::string path = Paths::FromQt(target);
    if (!toOutput) {
        const std::string dbPath = Paths::FromQt(db);
        if (SameFile(path, dbPath) || SameFile(path, SaveBackupPath(dbPath))) {
            CliDatabase::Fail(
                err,
                QStringLiteral("%1: the report would overwrite the database %2").arg(target, db));
            return 1;
        }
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

    const Reports::Source source{doc.db(), scope.isEmpty() ? nullptr : &shown};
    if (toOutput) {
        const std::string text = ReportText(kind, source);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            CliDatabase::Fail(err, QStringLiteral("cannot write the report"));
            return 1;
        }
        TellLeftOut(source, err);
        return 0;
    }
    const Status status = Reports::Write(kind, path, source, Paths::CurrentDir());
    if (!status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    TellLeftOut(source, err);
    return 0;
}

} // namespace Cli
