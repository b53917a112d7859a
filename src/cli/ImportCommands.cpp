#include "cli/CliDatabase.h"

#include "core/import/Ripper.h"
#include "core/platform/CountText.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QFile>
#include <QTemporaryFile>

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

// The count message of a text rip, naming where the text came from.
std::string TextImportMessage(const RipResult& result, bool empty, const std::string& source)
{
    if (empty)
        return "No data in " + source + ".";
    if (result.added <= 0)
        return "No new links found in " + source + ".";
    return CountText::Counted(result.added, "New link", "New links") + " imported from " + source +
           ".";
}

} // namespace

namespace Cli {

int Import(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2)
        return CliDatabase::WrongArguments(err);
    // "-" is standard input, read whole before DB is touched (once: there is one input).
    QTemporaryFile input;
    std::vector<std::string> paths;
    for (const QString& file : arguments.mid(1)) {
        if (file == QLatin1String("-")) {
            if (input.isOpen())
                return CliDatabase::WrongArguments(err);
            if (!input.open()) {
                CliDatabase::Fail(err, input.errorString());
                return 1;
            }
            const std::string bytes((std::istreambuf_iterator<char>(std::cin)),
                                    std::istreambuf_iterator<char>());
            if (input.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
                !input.flush()) {
                CliDatabase::Fail(err, input.errorString());
                return 1;
            }
            paths.push_back(Paths::FromQt(input.fileName()));
            continue;
        }
        if (!CanRead(file, err))
            return 1;
        paths.push_back(Paths::FromQt(file));
    }
    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, arguments[0], err))
        return 1;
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
    const bool fromFile = arguments.size() == 2 && arguments[1] != QLatin1String("-");
    if (fromFile) {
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
    const bool empty = text.empty() || text.front() == '\0';
    return CliDatabase::SaveAndReport(
        doc,
        TextImportMessage(result, empty,
                          fromFile ? arguments[1].toStdString() : std::string("standard input")),
        out, err);
}

} // namespace Cli
