#include "core/document/ZDdocument.h"

#include "core/platform/Clock.h"
#include "core/platform/FileCopy.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"

#include <QFileInfo>

#include <array>
#include <unordered_map>

namespace {

// The links of each category code, in the order of links, for one report. Built in one pass so a
// report over many categories does not walk all links once per category.
struct ReportIndex
{
    // Every active link under each of its codes (a link whose two codes agree, once).
    std::unordered_map<std::string_view, std::vector<size_t>> byCode;
    std::vector<char> inScope;
};

ReportIndex BuildIndex(const ZDdocument& doc)
{
    ReportIndex index;
    index.inScope.resize(doc.links.size(), 0);
    for (size_t i = 0; i < doc.links.size(); ++i) {
        const ZDlink& link = *doc.links[i];
        if (!link.active)
            continue;
        index.inScope[i] = !doc.exportCurrentView || doc.IsLinkShown(static_cast<int>(i));
        index.byCode[link.category1].push_back(i);
        if (link.category2 != link.category1)
            index.byCode[link.category2].push_back(i);
    }
    return index;
}

// What CategoryHasLinks says, answered from the index.
std::vector<const ZDcategory*> Exported(const ZDdocument& doc, const ReportIndex& index)
{
    std::vector<const ZDcategory*> out;
    for (const auto& category : doc.categories) {
        if (category->active && category->exportFlag == 1 &&
            index.byCode.count(category->code) != 0)
            out.push_back(category.get());
    }
    return out;
}

template <typename Visit>
void ForEachLinkInScope(const ZDdocument& doc, const ReportIndex& index, const std::string& code,
                        Visit visit)
{
    const auto found = index.byCode.find(code);
    if (found == index.byCode.end())
        return;
    for (const size_t i : found->second) {
        if (index.inScope[i])
            visit(*doc.links[i]);
    }
}

// & < > and " as entities, the rest as it stands.
template <typename Out> void AppendEscaped(Out& out, std::string_view text)
{
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        for (const unsigned char c : {'&', '<', '>', '"'})
            special[c] = true;
        return special;
    }();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!kSpecial[static_cast<unsigned char>(c)])
            continue;
        out.Append(text.substr(start, i - start));
        out.Append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&quot;");
        start = i + 1;
    }
    out.Append(text.substr(start));
}

// Reports are UTF-8 and say so, where browsers look for it.
constexpr std::string_view kCharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">";

// A report is built as one text; its lines are only split out for a caller that asks for them.
class ReportText : public LineFile::LineText
{
public:
    void Lines(std::initializer_list<std::string_view> lines)
    {
        for (const std::string_view line : lines)
            Line(line);
    }
    // A field as the window shows it, in UTF-8: a text of a database written on Windows is
    // converted, so a report of both encodings is UTF-8 throughout.
    void Escaped(std::string_view text)
    {
        if (Text::IsValidUtf8(text))
            EscapedOnOneLine(text);
        else
            EscapedOnOneLine(Text::Cp1252ToUtf8(text));
    }
    void Anchor(const ZDlink& link, std::string_view end)
    {
        AppendUnbroken("<A HREF=\"");
        Escaped(link.url);
        AppendUnbroken("\">");
        Escaped(link.description);
        AppendUnbroken("</A>");
        Append(end);
        End();
    }

private:
    // & < > and " as entities, a line break as a space (as Append does), in one pass over the
    // text.
    void EscapedOnOneLine(std::string_view text)
    {
        static constexpr auto kReplacement = [] {
            std::array<const char*, 256> replacement{};
            replacement['&'] = "&amp;";
            replacement['<'] = "&lt;";
            replacement['>'] = "&gt;";
            replacement['"'] = "&quot;";
            replacement['\r'] = " ";
            replacement['\n'] = " ";
            return replacement;
        }();
        size_t start = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            const char* replacement = kReplacement[static_cast<unsigned char>(text[i])];
            if (!replacement)
                continue;
            AppendUnbroken(text.substr(start, i - start));
            AppendUnbroken(replacement);
            start = i + 1;
        }
        AppendUnbroken(text.substr(start));
    }
};

// The closing lines of the list and the table reports.
void AppendExportDate(ReportText& out)
{
    out.Line("<center>");
    out.Append("<i>File Exported on ");
    out.Escaped(Clock::Today());
    out.Line("</i>");
    out.Lines({"</center>", "</BODY>", "</HTML>"});
}

// Room for a report of every link: the link's texts and the markup around them.
size_t ReportSize(const ZDdocument& doc)
{
    size_t size = 4096 + 64 * doc.categories.size();
    for (const auto& link : doc.links)
        size += link->url.size() + link->description.size() + 48;
    return size;
}

// The folder a report lies in: the file's folder, or the current one for a bare name.
std::string FolderOf(const std::string& path)
{
    return Paths::FromQt(QFileInfo(Paths::ToQt(path)).absolutePath());
}

// A text for an XBEL file: UTF-8 (a text of a database written on Windows is converted), the
// markup characters as entities, line ends and tabs as references so they survive attribute
// values, and the control characters XML cannot hold left out.
std::string XmlText(std::string_view bytes)
{
    std::string out;
    const QString text = Text::ToQString(bytes);
    out.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case 0xFFFE:
        case 0xFFFF:
            break;
        default:
            if (c.unicode() >= 0x20)
                out += QString(c).toStdString();
        }
    }
    return out;
}

} // namespace

std::string ZDdocument::HtmlEscape(std::string_view text)
{
    struct ToString
    {
        std::string& out;
        void Append(std::string_view piece) { out.append(piece); }
    };
    std::string out;
    out.reserve(text.size());
    ToString to{out};
    AppendEscaped(to, text);
    return out;
}

std::string ZDdocument::BookmarkReportText() const
{
    const ReportIndex index = BuildIndex(*this);
    ReportText out;
    out.reserve(ReportSize(*this));
    out.Lines({"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
               "<!-- This is an automatically generated file.", "It will be read and overwritten.",
               "Do Not Edit! -->", kCharsetLine, "<TITLE>Bookmarks for Zendrel</TITLE>",
               "<H1>Bookmarks for Zendrel</H1>", "", "<DL><p>"});
    for (const ZDcategory* category : Exported(*this, index)) {
        out.Append("    <DT><H3 FOLDED>");
        out.Escaped(category->code);
        out.Line("</H3>");
        out.Lines({"<DD>", "    <DL><p>"});
        ForEachLinkInScope(*this, index, category->code, [&](const ZDlink& link) {
            out.AppendUnbroken("        <DT>");
            out.Anchor(link, "");
            out.AppendUnbroken("<DD>");
            out.End();
        });
        out.Line("    </DL><p>");
    }
    out.Line("</DL><p>");
    return out.Take();
}

std::string ZDdocument::ListReportText() const
{
    const ReportIndex index = BuildIndex(*this);
    ReportText out;
    out.reserve(ReportSize(*this));
    out.Lines({"<HTML>", "<HEAD>", kCharsetLine, "<TITLE>", "Zendrel Database - List Export",
               "</TITLE>", "</HEAD>", "<body background=\"zendrel_back.jpg\">", "<H1>", "<BR>",
               "<CENTER>Zendrel Database - List Export", "</H1>",
               "<!-- Reference Page created by ZENDREL --> ", "</CENTER>"});
    for (const ZDcategory* category : Exported(*this, index)) {
        out.Append("<H3>");
        out.Escaped(category->code);
        out.Line("</H3><p>");
        ForEachLinkInScope(*this, index, category->code,
                           [&](const ZDlink& link) { out.Anchor(link, "<p>"); });
    }
    AppendExportDate(out);
    return out.Take();
}

std::string ZDdocument::TableReportText() const
{
    const ReportIndex index = BuildIndex(*this);
    const std::vector<const ZDcategory*> exported = Exported(*this, index);
    ReportText out;
    out.reserve(ReportSize(*this));
    out.Lines({"<HTML>", "<HEAD>", kCharsetLine, "<TITLE>", "Zendrel Database - Table Export",
               "</TITLE>",
               "  <STYLE TYPE=\"text/css\"> TD { font-size: 11px; font-family: verdana, arial; }  "
               "BODY { font-size: 11px; font-family: verdana, arial; } </STYLE></HEAD>",
               "<body>", "<a name=\"the_top\">", "<H1>", "<BR>",
               "<CENTER>Zendrel Database - Table Export", "</H1>",
               "<!-- Reference Page created by ZENDREL -->", "<CENTER>", "<TABLE BORDER=6 NOWRAP>",
               "<TR>"});
    size_t k = 0;
    for (const ZDcategory* category : exported) {
        out.Append("<TH><a href=\"#");
        out.Escaped(category->code);
        out.Append("\">");
        out.Escaped(category->code);
        out.Line("</a></TH>");
        if (++k % 3 == 0)
            out.Lines({"</TR>", "<TR>"});
    }
    out.Lines({"</TR>",
               "</TABLE>",
               "</CENTER>",
               "<P>",
               "<P>",
               "<HR>",
               "<P>",
               "<P>",
               "<TABLE BORDER=6 NOWRAP>",
               "<TR ALIGN=LEFT>",
               "<TH>Category",
               "</TH>",
               "<TH>The Link!!!",
               "</TH>",
               "</TR>",
               "<!-- A blank line at the top -->",
               "<TR ALIGN=LEFT>",
               "<TH NOWRAP>",
               "</TH>",
               "</TR>"});
    for (const ZDcategory* category : exported) {
        out.Lines({"<TR ALIGN=LEFT>", "<TH VALIGN=TOP>",
                   "<a href=\"#the_top\"><IMG SRC=\"up.jpg\"></a>"});
        out.Append("<a name=\"");
        out.Escaped(category->code);
        out.Append("\">");
        out.Escaped(category->code);
        out.Line("</a>");
        out.Lines({"</TH>", "<TH>"});
        ForEachLinkInScope(*this, index, category->code,
                           [&](const ZDlink& link) { out.Anchor(link, "<p>"); });
        out.Lines({"</TH>", "</TR>"});
    }
    out.Line("</TABLE>");
    AppendExportDate(out);
    return out.Take();
}

std::vector<std::string> ZDdocument::XbelReportLines() const
{
    const ReportIndex index = BuildIndex(*this);
    std::vector<std::string> lines = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                      "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark "
                                      "Exchange Language 1.0//EN//XML\" "
                                      "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">",
                                      "<xbel version=\"1.0\">",
                                      "  <title>Bookmarks for Zendrel</title>"};
    for (const ZDcategory* category : Exported(*this, index)) {
        lines.push_back("  <folder>");
        lines.push_back("    <title>" + XmlText(category->code) + "</title>");
        ForEachLinkInScope(*this, index, category->code, [&](const ZDlink& link) {
            lines.push_back("    <bookmark href=\"" + XmlText(link.url) + "\">");
            lines.push_back("      <title>" + XmlText(link.description) + "</title>");
            std::string notes;
            for (size_t i = 0; i < link.notes.size(); ++i)
                notes += (i ? "\n" : "") + link.notes[i];
            if (!notes.empty())
                lines.push_back("      <desc>" + XmlText(notes) + "</desc>");
            lines.push_back("    </bookmark>");
        });
        lines.push_back("  </folder>");
    }
    lines.push_back("</xbel>");
    return lines;
}

std::vector<std::string> ZDdocument::ListReportLines() const
{
    return LineFile::SplitLines(ListReportText());
}

std::vector<std::string> ZDdocument::TableReportLines() const
{
    return LineFile::SplitLines(TableReportText());
}

std::vector<std::string> ZDdocument::BookmarkReportLines() const
{
    return LineFile::SplitLines(BookmarkReportText());
}

ZDstatus ZDdocument::WriteListReport(const std::string& path) const
{
    return LineFile::WriteBytesAtomic(Paths::ToQt(path), ListReportText());
}

ZDstatus ZDdocument::WriteTableReport(const std::string& path) const
{
    return LineFile::WriteBytesAtomic(Paths::ToQt(path), TableReportText());
}

ZDstatus ZDdocument::WriteBookmarkReport(const std::string& path) const
{
    return LineFile::WriteBytesAtomic(Paths::ToQt(path), BookmarkReportText());
}

ZDstatus ZDdocument::WriteXbelReport(const std::string& path) const
{
    return LineFile::WriteLinesAtomic(Paths::ToQt(path), XbelReportLines());
}

void ZDdocument::CopyReportImages(const std::string& path) const
{
    const std::string folder = FolderOf(path);
    for (const char* name : {"zendrel_back.jpg", "up.jpg"}) {
        const std::string target = Paths::Join(folder, name);
        // An existing picture is never replaced; a missing source is passed over.
        if (!LineFile::Exists(Paths::ToQt(target)))
            CopyFileBytes(Paths::Join(startDir, name), target);
    }
}

ZDstatus ZDdocument::WriteReport(ReportKind kind, const std::string& path) const
{
    switch (kind) {
    case ReportKind::List:
        return WriteListReport(path);
    case ReportKind::Table:
        if (ZDstatus status = WriteTableReport(path); !status)
            return status;
        CopyReportImages(path);
        return ZDstatus::Ok();
    case ReportKind::Xbel:
        return WriteXbelReport(path);
    case ReportKind::Bookmarks:
        break;
    }
    return WriteBookmarkReport(path);
}
