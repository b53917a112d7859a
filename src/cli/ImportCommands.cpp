#include "cli/CliDatabase.h"

#include "core/import/ImportIndex.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QFileInfo>

#include <iostream>
#include <iterator>
#include <ostream>

namespace {

int SaveAndReport(ZDdocument& doc, const std::string& message, std::ostream& out, std::ostream& err)
{
    if (ZDstatus status = doc.SaveDatabase(); !status) {
        CliDatabase::Fail(err, status.message());
        return 1;
    }
    out << message << '\n';
    return 0;
}

} // namespace

namespace Cli {

int Import(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2)
        return CliDatabase::WrongArguments(err);
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, arguments[0], err))
        return 1;
    ZDdocument doc;
    if (!CliDatabase::LoadOrCreate(doc, arguments[0], err))
        return 1;
    const size_t before = doc.links.size();
    {
        ImportScope scope(doc);
        for (const QString& file : arguments.mid(1)) {
            if (ZDstatus status = doc.ImportHtmlFile(Paths::FromQt(file)); !status) {
                CliDatabase::Fail(err, status.message());
                return 1;
            }
        }
    }
    const int added = static_cast<int>(doc.links.size() - before);
    return SaveAndReport(
        doc, ZDdocument::HtmlImportMessage(added, static_cast<int>(arguments.size() - 1)), out,
        err);
}

int ImportFavorites(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 2)
        return CliDatabase::WrongArguments(err);
    const QFileInfo folder(arguments[1]);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        CliDatabase::Fail(err, arguments[1] +
                                   QStringLiteral(": Cannot locate your Favorites directory."));
        return 1;
    }
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, arguments[0], err))
        return 1;
    ZDdocument doc;
    if (!CliDatabase::LoadOrCreate(doc, arguments[0], err))
        return 1;
    const size_t before = doc.links.size();
    doc.ImportFavoritesFolder(Paths::FromQt(arguments[1]), "default");
    const int added = static_cast<int>(doc.links.size() - before);
    return SaveAndReport(doc, ZDdocument::FavoritesImportMessage(added), out, err);
}

int ImportText(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.isEmpty() || arguments.size() > 2)
        return CliDatabase::WrongArguments(err);
    std::string text;
    if (arguments.size() == 2 && arguments[1] != QLatin1String("-")) {
        if (ZDstatus status = LineFile::ReadBytes(arguments[1], text); !status) {
            CliDatabase::Fail(err, status.message());
            return 1;
        }
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    DatabaseLock lock;
    if (!CliDatabase::LockForWriting(lock, arguments[0], err))
        return 1;
    ZDdocument doc;
    if (!CliDatabase::LoadOrCreate(doc, arguments[0], err))
        return 1;
    // Text with nothing in it is what an empty clipboard is to the desktop program.
    if (text.empty() || text.front() == '\0')
        return SaveAndReport(doc, "No data in Clipboard", out, err);
    const size_t before = doc.links.size();
    doc.ImportText(text);
    const int added = static_cast<int>(doc.links.size() - before);
    return SaveAndReport(doc, ZDdocument::ClipboardImportMessage(added), out, err);
}

} // namespace Cli
