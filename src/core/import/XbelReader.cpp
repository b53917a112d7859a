/*
 * Turns XML bookmark data into a flat list of steps in document order, where nesting shows only as
 * open and close steps around a folder's contents. One loop pulls tokens and keeps a stack of the
 * elements it has entered. Other elements are consumed whole, end tag included, so an end tag the
 * loop meets belongs to the top of that stack. Recognising the format is a separate check that
 * needs no more than the first start tag.
 */
#include "core/import/XbelReader.h"

#include <QXmlStreamReader>

namespace XbelReader {

namespace {

QByteArray Bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ElementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements).toStdString();
}

// A desc as pretty-printed files hold it: the blanks around each of its lines are layout.
std::string TrimmedLines(const std::string& text)
{
    std::string out;
    size_t start = 0;
    // The break is written before a later line, not after each one, so none trails: "  a", an
    // empty line and "  b " give "a\nb".
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            if (!out.empty())
                out += '\n';
            out.append(line.substr(first, line.find_last_not_of(" \t") - first + 1));
        }
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return out;
}

} // namespace

bool IsXbel(std::string_view head)
{
    // A UTF-8 byte order mark and leading blanks are passed over; text that then lacks "<" is
    // turned away before it is copied for the XML reader.
    const size_t start =
        head.find_first_not_of(" \t\r\n", head.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
    if (start == std::string_view::npos || head[start] != '<')
        return false;
    QXmlStreamReader xml(Bytes(head));
    while (!xml.atEnd()) {
        // The first start tag decides, so a head cut off after it still gives an answer; one cut
        // before it ends in a parse error and false.
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.qualifiedName() == QLatin1String("xbel");
    }
    return false;
}

Status Parse(std::string_view bytes, const QString& shownName, BookmarkItems& items)
{
    items.clear();
    enum class In { Document, Xbel, Folder, Bookmark };
    std::vector<In> open{In::Document};
    std::vector<size_t> folderSteps; // the FolderOpen step of each open folder
    BookmarkItem bookmark;
    bool sawRoot = false;
    QXmlStreamReader xml(Bytes(bytes));
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const In closed = open.back();
            open.pop_back();
            if (closed == In::Folder) {
                folderSteps.pop_back();
                items.push_back({BookmarkItem::Kind::FolderClose, {}, {}, {}});
            } else if (closed == In::Bookmark && !bookmark.url.empty()) {
                // Added at the end tag, because the title and desc are read after the start tag.
                items.push_back(std::move(bookmark));
                bookmark = {};
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        const In within = open.back();
        if (within == In::Document) {
            if (name != QLatin1String("xbel")) {
                xml.raiseError(QStringLiteral("the root element is \"%1\", not \"xbel\"")
                                   .arg(xml.qualifiedName()));
                break;
            }
            sawRoot = true;
            open.push_back(In::Xbel);
        } else if (within != In::Bookmark && name == QLatin1String("folder")) {
            // Kept as an index because items may reallocate as it grows; a title that follows the
            // folder's children still reaches the right step.
            folderSteps.push_back(items.size());
            items.push_back({BookmarkItem::Kind::FolderOpen, {}, {}, {}});
            open.push_back(In::Folder);
        } else if (within != In::Bookmark && name == QLatin1String("bookmark")) {
            bookmark = {BookmarkItem::Kind::Link,
                        {},
                        xml.attributes().value("href").toString().toStdString(),
                        {}};
            open.push_back(In::Bookmark);
        } else if (within == In::Folder && name == QLatin1String("title")) {
            items[folderSteps.back()].title = ElementText(xml);
        } else if (within == In::Bookmark && name == QLatin1String("title")) {
            bookmark.title = ElementText(xml);
        } else if (within == In::Bookmark && name == QLatin1String("desc")) {
            bookmark.note = TrimmedLines(ElementText(xml));
        } else {
            // A title directly under the root also lands here. Skipping takes the whole subtree,
            // so a bookmark inside an unknown element adds no step.
            xml.skipCurrentElement();
        }
    }
    if (!xml.hasError() && !sawRoot)
        xml.raiseError(QStringLiteral("no \"xbel\" element"));
    // Steps gathered before the error may include folders that were never closed, so the list is
    // emptied.
    if (xml.hasError()) {
        const Status status = Status::Error(QStringLiteral("%1, line %2: not a valid XBEL file: %3")
                                                .arg(shownName)
                                                .arg(xml.lineNumber())
                                                .arg(xml.errorString()));
        items.clear();
        return status;
    }
    return Status::Ok();
}

} // namespace XbelReader
