#include "core/import/BookmarkText.h"
#include "core/import/ImportIndex.h"
#include "core/import/Ripper.h"
#include "core/import/XbelReader.h"
#include "core/platform/CountText.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

using namespace BookmarkText;

namespace {

// The folder's name: from the end of the header's start tag (its first ">") to the next "<".
std::string FolderName(std::string_view line, size_t header)
{
    const size_t gt = line.find('>', header + kFolderHeader.size());
    if (gt == std::string_view::npos)
        return {};
    const std::string_view rest = line.substr(gt + 1);
    const size_t lt = rest.find('<');
    if (lt == std::string_view::npos)
        return {};
    return DecodeEntities(rest.substr(0, lt));
}

} // namespace

void Ripper::ParseBookmarkLine(std::string_view line)
{
    // New text is stored as UTF-8: a line that is not UTF-8 is read as Windows-1252, so a decoded
    // reference never stands beside bytes of another encoding in one field.
    std::string converted;
    if (!Text::IsValidUtf8(line)) {
        converted = Text::Cp1252ToUtf8(line);
        line = converted;
    }
    const LineTags tags = ScanTags(line);
    // "<DT><H3 FOLDED" and the plain header name their folder by the same rule. A folder's list
    // ends with "</DL><p>"; KDE and other tools write "</DL><P>".
    if (tags.folderHeader != std::string_view::npos)
        ImportSteps::OpenFolder(*this, FolderName(line, tags.folderHeader));
    else if (tags.listClose && !folderStack.empty())
        folderStack.pop_back();
    const std::string* category = &db.defaultCategory;
    if (!folderStack.empty()) {
        category = &folderStack.back();
        ImportSteps::EnsureCategory(*this, *category);
    }
    LinkSpans spans;
    if (!FindLink(line, tags, spans))
        return;
    // References are decoded into texts kept for the import, only where a text holds one; the
    // link is made, its texts copied to the import's buffers, only once the URL is known to be
    // new.
    std::string ownUrl;
    std::string ownText;
    std::string& urlScratch = importIndex ? importIndex->urlScratch : ownUrl;
    std::string& textScratch = importIndex ? importIndex->textScratch : ownText;
    const std::string_view url = spans.anchor ? DecodeEntities(spans.url, urlScratch) : spans.url;
    if (Contains(url, "file:"))
        return;
    uint64_t hash = 0;
    if (ImportSteps::KnowsUrl(*this, url, hash))
        return;
    const std::string_view description =
        spans.anchor ? DecodeEntities(spans.text, textScratch) : spans.text;
    auto link = std::make_unique<Link>(ImportSteps::KeepText(*this, description),
                                       ImportSteps::KeepText(*this, url), spans.anchor ? 0 : 2,
                                       ImportSteps::KeepCategory(*this, *category), StoredText(), 0,
                                       ImportSteps::KeepToday(*this), StoredText());
    ImportSteps::Append(*this, std::move(link), hash);
}

Status Ripper::ImportHtmlFile(const std::string& path)
{
    folderStack.clear();
    const QString qpath = Paths::ToQt(path);
    if (!LineFile::Exists(qpath))
        return Status::Ok();
    QFile file;
    const auto failure = [&] {
        return Status::Error(QStringLiteral("Cannot read %1: %2").arg(qpath, file.errorString()));
    };
    // Opened by the path's bytes: a name that is not UTF-8 is read as the file it names.
    if (QString reason; !LineFile::OpenForReading(file, qpath, reason))
        return Status::Error(QStringLiteral("Cannot read %1: %2").arg(qpath, reason));
    ImportScope scope(*this);
    // Room for the file's URLs from the start: a browser's export takes a kilobyte a link or less.
    importIndex->urls.reserve(importIndex->urls.size() +
                              static_cast<size_t>(std::max<qint64>(file.size(), 0)) / 1024);
    LineSplitter splitter;
    const auto onLine = [this](std::string_view line) { ParseBookmarkLine(line); };
    // A UTF-16 file (it begins with its byte order mark) is converted to UTF-8 before it is
    // split into lines; a UTF-8 mark is dropped.
    std::optional<QStringDecoder> utf16;
    QString pendingHalf;
    // Read in pieces: a bookmark file with icons can be large, and only its lines matter. A piece
    // of a quarter megabyte stays in the processor's cache while its lines are read.
    std::string piece(1 << 18, '\0');
    for (bool first = true;; first = false) {
        const qint64 got = file.read(piece.data(), static_cast<qint64>(piece.size()));
        if (got < 0)
            return failure();
        if (got == 0)
            break;
        std::string_view bytes(piece.data(), static_cast<size_t>(got));
        // An XBEL file is read as XML, whole, and adds nothing unless all of it reads.
        if (first && XbelReader::IsXbel(bytes)) {
            std::string whole(bytes);
            const QByteArray rest = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return failure();
            whole.append(rest.constData(), static_cast<size_t>(rest.size()));
            BookmarkItems items;
            if (Status status = XbelReader::Parse(whole, QDir::toNativeSeparators(qpath), items);
                !status)
                return status;
            ImportBookmarkItems(items);
            return Status::Ok();
        }
        if (first) {
            const Text::Bom bom = Text::DetectBom(bytes);
            if (bom == Text::Bom::Utf8) {
                bytes.remove_prefix(3);
            } else if (bom != Text::Bom::None) {
                utf16.emplace(bom == Text::Bom::Utf16LE ? QStringConverter::Utf16LE
                                                        : QStringConverter::Utf16BE,
                              QStringConverter::Flag::ConvertInitialBom);
                bytes.remove_prefix(2);
            }
        }
        std::string utf8;
        if (utf16) {
            // The decoder gives the first half of a pair that the piece cuts at once: it waits
            // for the second half of the next piece.
            QString text =
                pendingHalf +
                (*utf16)(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
            pendingHalf.clear();
            if (!text.isEmpty() && text.back().isHighSurrogate()) {
                pendingHalf = text.back();
                text.chop(1);
            }
            utf8 = Text::FromQString(text);
            bytes = utf8;
        }
        if (!splitter.Feed(bytes, onLine))
            break;
    }
    if (!pendingHalf.isEmpty())
        splitter.Feed(Text::FromQString(pendingHalf), onLine);
    splitter.Finish(onLine);
    return Status::Ok();
}

void Ripper::ImportText(std::string_view text)
{
    ImportScope scope(*this);
    std::string utf8;
    if (Text::DetectBom(text) != Text::Bom::None) {
        utf8 = Text::WithoutBom(text);
        text = utf8;
    }
    // Clipboard text: only LF ends a line and every CR is left out wherever it stands, so text
    // with lone CRs is one line.
    text = text.substr(0, text.find('\0'));
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos)
            lf = text.size();
        line.clear();
        for (const char c : text.substr(start, lf - start)) {
            if (c != '\r')
                line += c;
        }
        ParseBookmarkLine(line);
        start = lf + 1;
    }
}

std::string Ripper::HtmlImportMessage(int added, int files)
{
    if (added <= 0)
        return "No new links found.";
    return CountText::Counted(added, "New link", "New links") + " imported from " +
           CountText::Counted(files, "HTML file", "HTML files") + ".";
}

std::string Ripper::ClipboardImportMessage(int added)
{
    if (added <= 0)
        return "No new links found in clipboard.";
    return CountText::Counted(added, "New link", "New links") + " imported from the clipboard.";
}

RipResult Ripper::RipHtmlFiles(const std::vector<std::string>& paths)
{
    RipResult result;
    const size_t before = db.links.size();
    {
        ImportScope scope(*this);
        for (const std::string& path : paths) {
            result.status = ImportHtmlFile(path);
            if (!result.status)
                break;
        }
    }
    result.added = static_cast<int>(db.links.size() - before);
    if (result.status)
        result.message = HtmlImportMessage(result.added, static_cast<int>(paths.size()));
    return result;
}

RipResult Ripper::RipText(std::string_view text)
{
    RipResult result;
    if (text.empty() || text.front() == '\0') {
        result.message = "No data in Clipboard";
        return result;
    }
    const size_t before = db.links.size();
    ImportText(text);
    result.added = static_cast<int>(db.links.size() - before);
    result.message = ClipboardImportMessage(result.added);
    return result;
}
