#include "cli/CliDatabase.h"

#include "core/import/Ripper.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QFile>

#include <iostream>
#include <iterator>
#include <ostream>

namespace {

// A FILE to rip must be there and readable before DB is touched: a typo is an error, not a rip
// that found nothing (and a new, empty DB).
bool CanRead(const QString& file, std::ostream& err)
{
    QFile probe;
    QString reason;
    if (LineFile::OpenForReading(probe, file, reason))
        return true;
    CliDatabase::Fail(err, file + QStringLiteral(": ") + reason);
    return false;
}

// A ripper into the document on a folder stack of this command's own; each link it appends
// marks the document modified.
Ripper DocumentRipper(Document& doc, std::vector<std::string>& folderStack)
{
    return Ripper(doc.db(), folderStack, [&doc](Link&) { doc.SetModified(true); });
}

} // namespace

namespace Cli {

int Import(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2)
        return CliDatabase::WrongArguments(err);
    for (const QString& file : arguments.mid(1)) {
        if (!CanRead(file, err))
            return 1;
    }
    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, arguments[0], err))
        return 1;
    std::vector<std::string> paths;
    for (const QString& file : arguments.mid(1))
        paths.push_back(Paths::FromQt(file));
    std::vector<std::string> folderStack;
    const RipResult result = DocumentRipper(doc, folderStack).RipHtmlFiles(paths);
    if (!result.status) {
        CliDatabase::Fail(err, result.status.message());
        return 1;
    }
    return CliDatabase::SaveAndReport(doc, result.message, out, err);
}

int ImportFavorites(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 2)
        return CliDatabase::WrongArguments(err);
    const std::string folder = Paths::FromQt(arguments[1]);
    if (!Ripper::IsFavoritesFolder(folder)) {
        CliDatabase::Fail(err, arguments[1] +
                                   QStringLiteral(": Cannot locate your Favorites directory."));
        return 1;
    }
    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, arguments[0], err))
        return 1;
    std::vector<std::string> folderStack;
    const RipResult result = DocumentRipper(doc, folderStack).RipFavorites(folder);
    return CliDatabase::SaveAndReport(doc, result.message, out, err);
}

int ImportText(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.isEmpty() || arguments.size() > 2)
        return CliDatabase::WrongArguments(err);
    std::string text;
    if (arguments.size() == 2 && arguments[1] != QLatin1String("-")) {
        if (!CanRead(arguments[1], err))
            return 1;
        if (Status status = LineFile::ReadBytes(arguments[1], text); !status) {
            CliDatabase::Fail(err, status.message());
            return 1;
        }
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, arguments[0], err))
        return 1;
    // Text with nothing in it is what an empty clipboard is to the desktop program.
    std::vector<std::string> folderStack;
    const RipResult result = DocumentRipper(doc, folderStack).RipText(text);
    return CliDatabase::SaveAndReport(doc, result.message, out, err);
}

} // namespace Cli
