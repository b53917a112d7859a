#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/export/Reports.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/views/ListFilter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

using Lines = std::vector<std::string>;
Q_DECLARE_METATYPE(Lines)

namespace {

void AddCategory(Document& doc, const std::string& code, int exportFlag, bool active = true)
{
    doc.db().categories.push_back(std::make_unique<Category>(code, "about " + code, 1, exportFlag));
    doc.db().categories.back()->active = active;
}

void AddLink(Document& doc, const std::string& description, const std::string& url,
             const std::string& cat1, const std::string& cat2, bool active = true)
{
    doc.db().links.push_back(
        std::make_unique<Link>(description, url, 0, cat1, cat2, 0, "1/1/24", "1/1/24"));
    doc.db().links.back()->active = active;
}

// Exported: news, tech, A&B. Not exported: default (flag 0), empty (no link), gone (inactive).
void FillSample(Document& doc)
{
    AddCategory(doc, "default", 0);
    AddCategory(doc, "news", 1);
    AddCategory(doc, "empty", 1);
    AddCategory(doc, "tech", 1);
    AddCategory(doc, "gone", 1, false);
    AddCategory(doc, "A&B", 1);
    AddLink(doc, "News site", "http://n.example/", "news", "");
    AddLink(doc, "Both", "http://b.example/?a=1&b=2", "news", "tech");
    AddLink(doc, "Same twice", "http://s.example/", "tech", "tech");
    AddLink(doc, "Deleted", "http://d.example/", "news", "", false);
    AddLink(doc, "Only default", "http://o.example/", "default", "");
    AddLink(doc, "<b>Bold</b> & \"q\"", "http://x.example/\"><script>", "A&B", "gone");
}

const std::string kCharset =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">";

const Lines kBookmarkHead = {"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
                             "<!-- This is an automatically generated file.",
                             "It will be read and overwritten.",
                             "Do Not Edit! -->",
                             kCharset,
                             "<TITLE>Bookmarks for Zendrel</TITLE>",
                             "<H1>Bookmarks for Zendrel</H1>",
                             "",
                             "<DL><p>"};

const Lines kListHead = {"<HTML>",
                         "<HEAD>",
                         kCharset,
                         "<TITLE>",
                         "Zendrel Database - List Export",
                         "</TITLE>",
                         "</HEAD>",
                         "<body background=\"zendrel_back.jpg\">",
                         "<H1>",
                         "<BR>",
                         "<CENTER>Zendrel Database - List Export",
                         "</H1>",
                         "<!-- Reference Page created by ZENDREL --> ",
                         "</CENTER>"};

const Lines kFoot = {"<center>", "<i>File Exported on 3/14/24</i>", "</center>", "</BODY>",
                     "</HTML>"};

const Lines kTableHead = {
    "<HTML>",
    "<HEAD>",
    kCharset,
    "<TITLE>",
    "Zendrel Database - Table Export",
    "</TITLE>",
    "  <STYLE TYPE=\"text/css\"> TD { font-size: 11px; font-family: verdana, arial; }  BODY { "
    "font-size: 11px; font-family: verdana, arial; } </STYLE></HEAD>",
    "<body>",
    "<a name=\"the_top\">",
    "<H1>",
    "<BR>",
    "<CENTER>Zendrel Database - Table Export",
    "</H1>",
    "<!-- Reference Page created by ZENDREL -->",
    "<CENTER>",
    "<TABLE BORDER=6 NOWRAP>",
    "<TR>"};

const Lines kTableMiddle = {"</TR>",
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
                            "</TR>"};

Lines Concat(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Lines TableRow(const std::string& code, const Lines& links)
{
    return Concat(
        {{"<TR ALIGN=LEFT>", "<TH VALIGN=TOP>", "<a href=\"#the_top\"><IMG SRC=\"up.jpg\"></a>",
          "<a name=\"" + code + "\">" + code + "</a>", "</TH>", "<TH>"},
         links,
         {"</TH>", "</TR>"}});
}

const std::string kNews = "<A HREF=\"http://n.example/\">News site</A>";
const std::string kBoth = "<A HREF=\"http://b.example/?a=1&amp;b=2\">Both</A>";
const std::string kSame = "<A HREF=\"http://s.example/\">Same twice</A>";
const std::string kBold = "<A HREF=\"http://x.example/&quot;&gt;&lt;script&gt;\">"
                          "&lt;b&gt;Bold&lt;/b&gt; &amp; &quot;q&quot;</A>";

void WriteFile(const QString& path, const std::string& bytes)
{
    TestSupport::WriteAll(path, bytes);
}

} // namespace

class TestReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetFixedDate(QDate(2024, 3, 14));
    }
    void cleanupTestCase() { Clock::SetFixedDate(std::nullopt); }

    void bookmarkReportListsEachExportedCategoryWithItsLinks()
    {
        TestSupport::TestDocument doc;
        FillSample(doc);
        const Lines expected =
            Concat({kBookmarkHead,
                    {"    <DT><H3 FOLDED>news</H3>", "<DD>", "    <DL><p>", "        <DT>" + kNews,
                     "<DD>", "        <DT>" + kBoth, "<DD>", "    </DL><p>"},
                    {"    <DT><H3 FOLDED>tech</H3>", "<DD>", "    <DL><p>", "        <DT>" + kBoth,
                     "<DD>", "        <DT>" + kSame, "<DD>", "    </DL><p>"},
                    {"    <DT><H3 FOLDED>A&amp;B</H3>", "<DD>", "    <DL><p>",
                     "        <DT>" + kBold, "<DD>", "    </DL><p>"},
                    {"</DL><p>"}});
        QCOMPARE(Reports::BookmarkLines({doc.db()}), expected);
    }

    void listReportListsEachExportedCategoryWithItsLinks()
    {
        TestSupport::TestDocument doc;
        FillSample(doc);
        const Lines expected =
            Concat({kListHead,
                    {"<H3>news</H3><p>", kNews + "<p>", kBoth + "<p>", "<H3>tech</H3><p>",
                     kBoth + "<p>", kSame + "<p>", "<H3>A&amp;B</H3><p>", kBold + "<p>"},
                    kFoot});
        QCOMPARE(Reports::ListLines({doc.db()}), expected);
    }

    void tableReportHasContentsAndOneRowPerCategory()
    {
        TestSupport::TestDocument doc;
        FillSample(doc);
        const Lines expected =
            Concat({kTableHead,
                    {"<TH><a href=\"#news\">news</a></TH>", "<TH><a href=\"#tech\">tech</a></TH>",
                     "<TH><a href=\"#A&amp;B\">A&amp;B</a></TH>", "</TR>", "<TR>"},
                    kTableMiddle,
                    TableRow("news", {kNews + "<p>", kBoth + "<p>"}),
                    TableRow("tech", {kBoth + "<p>", kSame + "<p>"}),
                    TableRow("A&amp;B", {kBold + "<p>"}),
                    {"</TABLE>"},
                    kFoot});
        QCOMPARE(Reports::TableLines({doc.db()}), expected);
    }

    void noExportedCategoryGivesOnlyTheFrame()
    {
        TestSupport::TestDocument doc;
        AddCategory(doc, "default", 0);
        AddCategory(doc, "unused", 1);
        AddLink(doc, "Only default", "http://o.example/", "default", "");
        QCOMPARE(Reports::BookmarkLines({doc.db()}), Concat({kBookmarkHead, {"</DL><p>"}}));
        QCOMPARE(Reports::ListLines({doc.db()}), Concat({kListHead, kFoot}));
        QCOMPARE(Reports::TableLines({doc.db()}),
                 Concat({kTableHead, kTableMiddle, {"</TABLE>"}, kFoot}));
    }

    void contentsHoldThreeCategoriesPerRow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Lines>("contentsEnd");
        QTest::newRow("three: an empty last row")
            << 3 << Lines{"<TH><a href=\"#c3\">c3</a></TH>", "</TR>", "<TR>", "</TR>"};
        QTest::newRow("four: the fourth opens the second row")
            << 4 << Lines{"</TR>", "<TR>", "<TH><a href=\"#c4\">c4</a></TH>", "</TR>"};
    }
    void contentsHoldThreeCategoriesPerRow()
    {
        QFETCH(int, count);
        QFETCH(Lines, contentsEnd);
        TestSupport::TestDocument doc;
        for (int i = 1; i <= count; ++i) {
            const std::string code = "c" + std::to_string(i);
            AddCategory(doc, code, 1);
            AddLink(doc, "link " + code, "http://" + code + ".example/", code, "");
        }
        const Lines lines = Reports::TableLines({doc.db()});
        const auto tableEnd = std::find(lines.begin(), lines.end(), "</TABLE>");
        QVERIFY(tableEnd != lines.end());
        const Lines tail(tableEnd - static_cast<long>(contentsEnd.size()), tableEnd);
        QCOMPARE(tail, contentsEnd);
        QCOMPARE(std::count(lines.begin(), tableEnd, std::string("<TR>")),
                 static_cast<long>(1 + count / 3));
    }

    // The list report shows the scope most plainly: the lines between head and foot.
    void currentViewScopeTakesWhatTheListShows_data()
    {
        QTest::addColumn<int>("viewMode");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("search");
        QTest::addColumn<Lines>("body");
        QTest::newRow("category tab: every heading, only that category's links")
            << 0 << "tech"
            << "" << Lines{"<H3>news</H3><p>", kBoth + "<p>", "<H3>tech</H3><p>",
                           kBoth + "<p>",      kSame + "<p>", "<H3>A&amp;B</H3><p>"};
        QTest::newRow("quick search overrides the tab")
            << 0 << "tech"
            << "SITE"
            << Lines{"<H3>news</H3><p>", kNews + "<p>", "<H3>tech</H3><p>", "<H3>A&amp;B</H3><p>"};
        QTest::newRow("a view's rules")
            << 1 << "Visited"
            << ""
            << Lines{"<H3>news</H3><p>", "<H3>tech</H3><p>", kSame + "<p>", "<H3>A&amp;B</H3><p>"};
    }
    void currentViewScopeTakesWhatTheListShows()
    {
        QFETCH(int, viewMode);
        QFETCH(QString, tab);
        QFETCH(QString, search);
        QFETCH(Lines, body);
        TestSupport::TestDocument doc;
        FillSample(doc);
        doc.db().links[2]->visits = 7;
        doc.db().views.push_back(std::make_unique<View>("Visited"));
        doc.db().rules.push_back(std::make_unique<Rule>("Visited", "# of Visits Exceed", "3"));
        const ListScope scope{search.toStdString(), viewMode != 0, tab.toStdString()};
        QCOMPARE(Reports::ListLines({doc.db(), &scope}), Concat({kListHead, body, kFoot}));
        QCOMPARE(Reports::ListLines({doc.db()}).size(), kListHead.size() + 8 + kFoot.size());
    }

    // A database written on Windows (Windows-1252) that has since taken links ripped from browsers
    // (UTF-8): each field is written as the window shows it, so the whole report is UTF-8.
    void reportsOfMixedEncodingsAreUtf8Throughout()
    {
        TestSupport::TestDocument doc;
        AddCategory(doc, "Caf\xe9", 1); // Windows-1252
        AddCategory(doc, "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8", 1); // UTF-8
        AddLink(doc,
                "Cr\xe8me \x96 br\xfbl\xe9"
                "e \x80",
                "http://c.example/\xe9", "Caf\xe9", "");
        AddLink(doc, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "http://j.example/",
                "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8", "Caf\xe9");
        const std::string cafe = "Caf\xc3\xa9";
        const std::string creme = "<A HREF=\"http://c.example/\xc3\xa9\">Cr\xc3\xa8me \xe2\x80\x93 "
                                  "br\xc3\xbbl\xc3\xa9"
                                  "e \xe2\x82\xac</A>";
        const std::string japanese =
            "<A HREF=\"http://j.example/\">\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e</A>";
        const Lines bookmarks = Reports::BookmarkLines({doc.db()});
        const Lines list = Reports::ListLines({doc.db()});
        const Lines table = Reports::TableLines({doc.db()});
        for (const Lines* report : {&bookmarks, &list, &table})
            QVERIFY(Text::IsValidUtf8(TestSupport::CrLf(*report)));
        QCOMPARE(list,
                 Concat({kListHead,
                         {"<H3>" + cafe + "</H3><p>", creme + "<p>", japanese + "<p>",
                          "<H3>\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8</H3><p>",
                          japanese + "<p>"},
                         kFoot}));
        QVERIFY(std::find(bookmarks.begin(), bookmarks.end(),
                          "    <DT><H3 FOLDED>" + cafe + "</H3>") != bookmarks.end());
        QVERIFY(std::find(table.begin(), table.end(),
                          "<a name=\"" + cafe + "\">" + cafe + "</a>") != table.end());
        QVERIFY(std::find(table.begin(), table.end(),
                          "<TH><a href=\"#" + cafe + "\">" + cafe + "</a></TH>") != table.end());
    }

    // A text edited in the window may hold line breaks: each becomes a space, so a link stays
    // one line of the report, escaped as any other text.
    void lineBreaksInTextsBecomeSpaces()
    {
        TestSupport::TestDocument doc;
        AddCategory(doc, "a\nb", 1);
        AddLink(doc, "one\r\ntwo & \"three\"\r", "http://l.example/\n?x=<y>", "a\nb", "");
        const std::string anchor =
            "<A HREF=\"http://l.example/ ?x=&lt;y&gt;\">one  two &amp; &quot;three&quot; </A>";
        const Lines bookmarks = Reports::BookmarkLines({doc.db()});
        QCOMPARE(bookmarks,
                 Concat({kBookmarkHead,
                         {"    <DT><H3 FOLDED>a b</H3>", "<DD>", "    <DL><p>",
                          "        <DT>" + anchor, "<DD>", "    </DL><p>", "</DL><p>"}}));
        QCOMPARE(Reports::ListLines({doc.db()}),
                 Concat({kListHead, {"<H3>a b</H3><p>", anchor + "<p>"}, kFoot}));
        const Lines table = Reports::TableLines({doc.db()});
        QVERIFY(std::find(table.begin(), table.end(), "<a name=\"a b\">a b</a>") != table.end());
        QVERIFY(std::find(table.begin(), table.end(), anchor + "<p>") != table.end());
    }

    // Fields are escaped sixteen bytes at a time, the last few as one short piece: each byte that
    // is replaced or checked, and each sequence of several bytes, at the places where those
    // pieces begin and end, in a text that ends right after it and in one that goes on. Each
    // field must come out as the plain escape of the text the window shows.
    void fieldsAreEscapedWhereverTheirBytesFall_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray plain = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (int length = 0; length <= 40; ++length)
            QTest::addRow("plain, %d bytes", length) << plain.left(length);
        const std::pair<const char*, QByteArray> marks[] = {
            {"&", "&"},
            {"<", "<"},
            {">", ">"},
            {"quote", "\""},
            {"CR", "\r"},
            {"LF", "\n"},
            {"CR LF", "\r\n"},
            {"two-byte UTF-8", "\xc3\xa9"},
            {"three-byte UTF-8", "\xe2\x82\xac"},
            {"four-byte UTF-8", "\xf0\x9f\x98\x80"},
            {"Windows-1252", "\xe9"},
            {"Windows-1252 in 0x80-0x9F", "\x80\x96"},
            {"cut-off UTF-8", "\xe2\x82"},
            {"overlong UTF-8", "\xc0\xaf"},
            {"UTF-8 surrogate", "\xed\xa0\x80"},
        };
        for (const auto& [name, mark] : marks) {
            for (const int at : {0, 1, 3, 7, 8, 14, 15, 16, 17, 31, 32}) {
                const QByteArray before = plain.left(at);
                QTest::addRow("%s at %d, last", name, at) << before + mark;
                QTest::addRow("%s at %d, then more", name, at)
                    << before + mark + plain.mid(at, 40 - at);
            }
        }
        QTest::newRow("UTF-8, then a Windows-1252 byte: all Windows-1252")
            << QByteArray("&\xc3\xa9 <b> \xe9 \"x\" and more text past sixteen bytes");
        QTest::newRow("quotes only") << QByteArray(100, '"');
        QTest::newRow("long, marks throughout")
            << (plain + "&<>\"\r\n\xc3\xa9\xe2\x82\xac").repeated(40);
        QTest::newRow("long Windows-1252") << (plain + "&\xe9\x80<").repeated(40);
    }
    void fieldsAreEscapedWhereverTheirBytesFall()
    {
        QFETCH(QByteArray, text);
        const std::string bytes = text.toStdString();
        const std::string escaped = Text::OneLine(Reports::HtmlEscape(Text::ToUtf8(bytes)));
        TestSupport::TestDocument doc;
        AddCategory(doc, bytes, 1);
        AddLink(doc, bytes, bytes, bytes, "");
        const Lines lines = Reports::BookmarkLines({doc.db()});
        QCOMPARE(lines, Concat({kBookmarkHead,
                                {"    <DT><H3 FOLDED>" + escaped + "</H3>", "<DD>", "    <DL><p>",
                                 "        <DT><A HREF=\"" + escaped + "\">" + escaped + "</A>",
                                 "<DD>", "    </DL><p>", "</DL><p>"}}));
    }

    // An XBEL file is UTF-8 throughout, and keeps every character XML can hold: those beyond
    // U+FFFF too.
    void xbelTextsKeepEveryCharacterXmlCanHold()
    {
        TestSupport::TestDocument doc;
        AddCategory(doc, "Caf\xe9", 1); // Windows-1252
        AddLink(doc, "smile \xf0\x9f\x98\x80 & <tag>\t\x01\xef\xbf\xbe end",
                "http://e.example/?a=1&b=\"2\"", "Caf\xe9", "");
        doc.db().links.back()->AddNote("one");
        doc.db().links.back()->AddNote("two\x7f");
        const Lines expected = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language "
            "1.0//EN//XML\" \"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">",
            "<xbel version=\"1.0\">",
            "  <title>Bookmarks for Zendrel</title>",
            "  <folder>",
            "    <title>Caf\xc3\xa9</title>",
            "    <bookmark href=\"http://e.example/?a=1&amp;b=&quot;2&quot;\">",
            "      <title>smile \xf0\x9f\x98\x80 &amp; &lt;tag&gt;&#9; end</title>",
            "      <desc>one&#10;two\x7f</desc>",
            "    </bookmark>",
            "  </folder>",
            "</xbel>"};
        QCOMPARE(Reports::XbelLines({doc.db()}), expected);
    }

    // Two categories of one code each list the links of that code.
    void categoriesOfOneCodeListTheSameLinks()
    {
        TestSupport::TestDocument doc;
        AddCategory(doc, "news", 1);
        AddCategory(doc, "tech", 1);
        AddCategory(doc, "news", 1);
        AddLink(doc, "News site", "http://n.example/", "news", "");
        AddLink(doc, "Same twice", "http://s.example/", "tech", "tech");
        QCOMPARE(Reports::ListLines({doc.db()}),
                 Concat({kListHead,
                         {"<H3>news</H3><p>", kNews + "<p>", "<H3>tech</H3><p>", kSame + "<p>",
                          "<H3>news</H3><p>", kNews + "<p>"},
                         kFoot}));
    }

    // A large report is built in parts, by several threads, and written to its file piece by
    // piece: the categories still come in their order, each with its links in theirs, and the
    // file holds exactly the report's text, a text larger than a piece included.
    void largeReportsKeepTheirOrderAndFilesHoldTheWholeText()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        for (int c = 0; c < 12; ++c)
            AddCategory(doc, "c" + std::to_string(c), c == 5 ? 0 : 1);
        for (int i = 0; i < 50000; ++i) {
            const std::string n = std::to_string(i);
            AddLink(
                doc, "Link " + n, "http://l.example/" + std::string(100 + i % 50, 'p') + "?n=" + n,
                "c" + std::to_string(i * 7 % 11), i % 3 ? "" : "c" + std::to_string(i / 3 % 12));
        }
        AddLink(doc, std::string(600 * 1000, 'd'), "http://big.example/", "c3", "");
        // The report as the plain rules give it: each exported category with an active link, and
        // under it each of its links in scope.
        const auto plainReport = [&doc](const ListScope* scope) {
            Lines lines = kBookmarkHead;
            for (const auto& category : doc.db().categories) {
                if (category->exportFlag != 1)
                    continue;
                lines.insert(lines.end(), {"    <DT><H3 FOLDED>" + category->code + "</H3>", "<DD>",
                                           "    <DL><p>"});
                for (size_t i = 0; i < doc.db().links.size(); ++i) {
                    const Link& link = *doc.db().links[i];
                    if ((link.category1 == category->code || link.category2 == category->code) &&
                        (!scope || IsLinkShown(doc.db(), static_cast<int>(i), *scope))) {
                        lines.push_back("        <DT><A HREF=\"" + std::string(link.url) + "\">" +
                                        std::string(link.description) + "</A>");
                        lines.push_back("<DD>");
                    }
                }
                lines.push_back("    </DL><p>");
            }
            lines.push_back("</DL><p>");
            return lines;
        };
        QVERIFY(Reports::BookmarkLines({doc.db()}) == plainReport(nullptr));
        const ListScope search{"LINK 1", false, "All Links"};
        QVERIFY(Reports::BookmarkLines({doc.db(), &search}) == plainReport(&search));

        const std::string path = work.Path(QStringLiteral("big.htm"));
        for (const auto kind :
             {Reports::Kind::Bookmarks, Reports::Kind::List, Reports::Kind::Table}) {
            QVERIFY(Reports::Write(kind, path, {doc.db()}, doc.startDir).ok());
            const std::string text = kind == Reports::Kind::Bookmarks
                                         ? Reports::BookmarkText({doc.db()})
                                     : kind == Reports::Kind::List ? Reports::ListText({doc.db()})
                                                                   : Reports::TableText({doc.db()});
            QVERIFY(text.size() > 4 * 1000 * 1000);
            QVERIFY(TestSupport::ReadAll(Paths::ToQt(path)) == text);
        }
    }

    void writersWriteCrLfLinesAndReplaceTheFile()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillSample(doc);
        const QString path = work.QPath(QStringLiteral("bookmark.htm"));
        WriteFile(path, std::string(5000, 'x'));
        QVERIFY(Reports::WriteBookmarks(Paths::FromQt(path), {doc.db()}).ok());
        QCOMPARE(TestSupport::ReadAll(path), TestSupport::CrLf(Reports::BookmarkLines({doc.db()})));
        QVERIFY(Reports::WriteList(work.Path(QStringLiteral("List.htm")), {doc.db()}).ok());
        QCOMPARE(TestSupport::Lines(work.QPath(QStringLiteral("List.htm"))),
                 Reports::ListLines({doc.db()}));
        QVERIFY(Reports::WriteTable(work.Path(QStringLiteral("Table.htm")), {doc.db()}).ok());
        QCOMPARE(TestSupport::Lines(work.QPath(QStringLiteral("Table.htm"))),
                 Reports::TableLines({doc.db()}));
    }

    // The report by kind as both programs write it: the kind's writer, and the table's pictures.
    void reportOfEachKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("list") << int(Reports::Kind::List) << false;
        QTest::newRow("table") << int(Reports::Kind::Table) << true;
        QTest::newRow("bookmarks") << int(Reports::Kind::Bookmarks) << false;
    }
    void reportOfEachKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, pictures);
        TestSupport::WorkFolder work;
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("out")));
        WriteFile(work.QPath(QStringLiteral("zendrel_back.jpg")), "back");
        WriteFile(work.QPath(QStringLiteral("up.jpg")), "arrow");
        TestSupport::TestDocument doc;
        FillSample(doc);
        doc.startDir = Paths::FromQt(work.path());
        const auto reportKind = static_cast<Reports::Kind>(kind);
        const std::vector<std::string> expected =
            reportKind == Reports::Kind::List    ? Reports::ListLines({doc.db()})
            : reportKind == Reports::Kind::Table ? Reports::TableLines({doc.db()})
                                                 : Reports::BookmarkLines({doc.db()});

        QVERIFY(Reports::Write(reportKind, work.Path(QStringLiteral("out/report.htm")), {doc.db()},
                               doc.startDir)
                    .ok());
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("out/report.htm"))),
                 TestSupport::CrLf(expected));
        QCOMPARE(QFile::exists(work.QPath(QStringLiteral("out/zendrel_back.jpg"))), pictures);
        QCOMPARE(QFile::exists(work.QPath(QStringLiteral("out/up.jpg"))), pictures);

        // A report that cannot be written gives its error and brings no pictures.
        const Status status = Reports::Write(
            reportKind, work.Path(QStringLiteral("missing/report.htm")), {doc.db()}, doc.startDir);
        QVERIFY(!status.ok());
        QVERIFY(status.message().contains(QStringLiteral("report.htm")));
        QVERIFY(!QFile::exists(work.QPath(QStringLiteral("missing"))));
    }

    void writerFailsWhenTheFileCannotBeCreated()
    {
        TestSupport::WorkFolder work;
        TestSupport::TestDocument doc;
        FillSample(doc);
        const std::string path = work.Path(QStringLiteral("no such folder/List.htm"));
        const Status status = Reports::WriteList(path, {doc.db()});
        QVERIFY(!status.ok());
        QVERIFY(status.message().contains(QStringLiteral("List.htm")));
        QVERIFY(!QFile::exists(Paths::ToQt(path)));
    }

    void picturesAreCopiedOnlyWhereMissing()
    {
        TestSupport::WorkFolder work;
        QDir(work.path()).mkdir(QStringLiteral("out"));
        TestSupport::TestDocument doc;
        doc.startDir = Paths::FromQt(work.path());
        const std::string back(1000, 'b');
        WriteFile(work.QPath(QStringLiteral("zendrel_back.jpg")), back);
        WriteFile(work.QPath(QStringLiteral("up.jpg")), "new arrow");
        WriteFile(work.QPath(QStringLiteral("out/up.jpg")), "old arrow");

        Reports::CopyPictures(work.Path(QStringLiteral("out/Table.htm")), doc.startDir);
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("out/zendrel_back.jpg"))), back);
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("out/up.jpg"))),
                 std::string("old arrow"));

        // Saved into startDir itself: both are there, nothing changes.
        Reports::CopyPictures(work.Path(QStringLiteral("Table.htm")), doc.startDir);
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("up.jpg"))),
                 std::string("new arrow"));
    }

    void missingPicturesArePassedOver()
    {
        TestSupport::WorkFolder work;
        QDir(work.path()).mkdir(QStringLiteral("pictures"));
        QDir(work.path()).mkdir(QStringLiteral("out"));
        TestSupport::TestDocument doc;
        doc.startDir = Paths::FromQt(work.QPath(QStringLiteral("pictures")));
        WriteFile(work.QPath(QStringLiteral("pictures/up.jpg")), "arrow");
        Reports::CopyPictures(work.Path(QStringLiteral("out/Table.htm")), doc.startDir);
        QVERIFY(!QFile::exists(work.QPath(QStringLiteral("out/zendrel_back.jpg"))));
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("out/up.jpg"))),
                 std::string("arrow"));
    }
};

QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
