/*
 * Feeds bookmark HTML, plain text and files in several encodings to a ripper bound to a fresh
 * document, then compares the links and categories that result. A typical test runs Prepare,
 * imports through ImportText, ImportHtmlFile or ParseBookmarkLine, and flattens the document into
 * "|"-joined rows, so one string comparison covers several fields. Prepare has to come before the
 * import, because links outside any folder are filed under "default". Other tests check the line
 * splitter and the tag scanner on their own, the latter against the slow reference searches in the
 * anonymous namespace. State shared between tests is limited to the fixed clock, which is set
 * before and released after each run.
 */
#include "common/DocumentRipper.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/import/BookmarkText.h"
#include "core/import/ImportIndex.h"
#include "core/platform/Clock.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <random>

namespace {

// A document as a load leaves it: the default category first.
void Prepare(Document& doc)
{
    // The arguments are code, description, order and export flag, so CategoryRows shows this entry
    // as "default|The Default Category|1|0".
    doc.db().categories.push_back(
        std::make_unique<Category>("default", "The Default Category", 1, 0));
    doc.db().AddBuiltInViews();
}

QStringList LinkRows(const Document& doc, size_t from = 0)
{
    QStringList rows;
    for (size_t i = from; i < doc.db().links.size(); ++i) {
        const Link& link = *doc.db().links[i];
        // The conversion reads the bytes as UTF-8, so a field stored in Windows-1252 would show
        // replacement characters here. Tests with such bytes compare the std::string fields
        // directly.
        rows << QString::fromStdString(link.category1 + "|" + link.url + "|" + link.description +
                                       "|" + std::to_string(link.visits));
    }
    return rows;
}

// Deleted categories stay in the list with a "|deleted" suffix. That lets a test tell a category
// that was added anew from an old one that was switched back on.
QStringList CategoryRows(const Document& doc)
{
    QStringList rows;
    for (const auto& category : doc.db().categories) {
        rows << QString::fromStdString(
            category->code + "|" + category->description + "|" + std::to_string(category->order) +
            "|" + std::to_string(category->exportFlag) + (category->active ? "" : "|deleted"));
    }
    return rows;
}

// Bytes that survive a round trip through UTF-16 are UTF-8.
bool IsUtf8(std::string_view bytes)
{
    // A malformed byte turns into U+FFFD on the way in and comes back as three other bytes: "\xe9"
    // returns as "\xef\xbf\xbd", which no longer equals the input.
    return QString::fromUtf8(bytes).toStdString() == bytes;
}

// No LF follows the last line, so tests built on this also cover a final line that is ended by the
// end of the text alone.
std::string Text(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The plain searches that the one-pass scan of a line's tags stands for.
BookmarkText::LineTags PlainTags(std::string_view line)
{
    using namespace BookmarkText;
    // find gives npos for a marker that is absent, and the scan under test has to report absence
    // with the same value.
    constexpr auto npos = std::string_view::npos;
    LineTags tags;
    tags.folderHeader = line.find("<DT><H3");
    tags.listClose = Contains(line, "</DL><p>") || Contains(line, "</DL><P>");
    // The upper-case marker wins wherever it stands, even behind a lower-case one. The lower-case
    // search is a fallback for lines without any upper-case anchor.
    tags.anchor = line.find(kUpperAnchor);
    if (tags.anchor == npos)
        tags.anchor = line.find(kLowerAnchor);
    // A closing tag counts only behind the anchor, so the first one in "</A><A HREF="u">t</a>" is
    // ignored. Without an anchor, anchorClose keeps its default value.
    if (tags.anchor != npos) {
        // The length of the upper-case marker serves for both spellings, which holds as long as
        // the two constants are equally long.
        const size_t rest = tags.anchor + kUpperAnchor.size();
        // As with the opening marker, upper case is preferred over position: in "<A
        // HREF="u">t</a></A>" the later "</A>" is the one reported.
        tags.anchorClose = line.find("</A>", rest);
        if (tags.anchorClose == npos)
            tags.anchorClose = line.find("</a>", rest);
    }
    return tags;
}

// The end of an anchor's start tag by the plain rule: the first ">" after the address's quote
// that no pair of quotes encloses, else the first ">".
size_t PlainTextStart(std::string_view rest, size_t quote)
{
    // Here quote is the position in rest of the quote that ends the address, or npos. With rest =
    // u" T="a>b">t and quote = 1, the quotes at 5 and 9 enclose the ">" at 7, so the result is 10.
    constexpr auto npos = std::string_view::npos;
    if (quote != npos) {
        bool inside = false;
        for (size_t i = quote + 1; i < rest.size(); ++i) {
            // Counting starts behind the address's closing quote, so the first quote met here
            // opens a value and the next one closes it.
            if (rest[i] == '"') {
                inside = !inside;
            } else if (rest[i] == '>' && !inside) {
                return i;
            }
        }
        // A value left open: no pair of quotes encloses what follows it.
        if (inside)
            return rest.find('>');
    }
    // Reached without a closing quote, or when the quotes are balanced but no ">" stands outside
    // them. The result may then lie inside a quoted value, and is npos if there is no ">" at all.
    return rest.find('>');
}

} // namespace

// Qt Test runs the private slots in turn and calls a slot once per row of its "_data" companion.
// Each run builds its own document and ripper, so rows cannot influence each other through the
// database.
class TestBookmarkImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With the date pinned, the comparison of dateModified with Clock::Today() cannot fail because
    // midnight passed between the import and the check.
    void init() { Clock::SetFixedDate(QDate(2024, 3, 5)); }
    void cleanup() { Clock::SetFixedDate(std::nullopt); }

    // Each row pairs input lines with the expected LinkRows. The last field tells how a link was
    // found: links from anchors have 0 visits, links from bare addresses have 2.
    void linesGiveTheirLinks_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("links");
        // The folder rows reuse this one anchor, so the category in front of it is what differs
        // between them.
        const QString a = QStringLiteral("<DT><A HREF=\"http://a.com/\">A</A>");
        QTest::newRow("folded header with a nine-digit date")
            << QStringList{"<DT><H3 FOLDED ADD_DATE=\"974132366\">News</H3>", a}
            << QStringList{"News|http://a.com/|A|0"};
        QTest::newRow("indented plain header")
            << QStringList{"    <DT><H3 ADD_DATE=\"974132366\">News</H3>", a}
            << QStringList{"News|http://a.com/|A|0"};
        // Same folder as in the nine-digit row: the number of digits in the date must not shift
        // where the name is taken from.
        QTest::newRow("ten-digit date")
            << QStringList{"<DT><H3 FOLDED ADD_DATE=\"1034100000\">News</H3>", a}
            << QStringList{"News|http://a.com/|A|0"};
        QTest::newRow("header as browsers write it today")
            << QStringList{"<DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\" "
                           "PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks bar</H3>",
                           a}
            << QStringList{"Bookmarks bar|http://a.com/|A|0"};
        QTest::newRow("folded header without a date, as the bookmark report writes it")
            << QStringList{"<DT><H3 FOLDED>A rather long folder name</H3>", a}
            << QStringList{"A rather long folder name|http://a.com/|A|0"};
        // References in folder names are decoded before the name becomes a category code: &#8211;
        // gives the dash U+2013, and &lt; a real "<".
        QTest::newRow("references in a folder name")
            << QStringList{"<DT><H3>Tom &amp; Jerry &#8211; &lt;old&gt;</H3>", a}
            << QStringList{"Tom & Jerry \u2013 <old>|http://a.com/|A|0"};
        // An empty name is still a folder. The link goes to a category with the empty code, not to
        // "default", and linesGiveTheirLinks checks that this category exists.
        QTest::newRow("header without a name gives the empty code")
            << QStringList{"<DT><H3 ADD_DATE=\"1\"></H3>", a} << QStringList{"|http://a.com/|A|0"};
        // The header opens the folder. The first close removes Inner, so B lands in Outer; the
        // second removes Outer, so C falls back to "default".
        QTest::newRow("</DL><p> closes the innermost folder")
            << QStringList{"<DT><H3>Outer</H3>",
                           "<DL><p>",
                           "<DT><H3>Inner</H3>",
                           "<DL><p>",
                           a,
                           "</DL><p>",
                           "<DT><A HREF=\"http://b.com/\">B</A>",
                           "</DL><p>",
                           "<DT><A HREF=\"http://c.com/\">C</A>"}
            << QStringList{"Inner|http://a.com/|A|0", "Outer|http://b.com/|B|0",
                           "default|http://c.com/|C|0"};
        // Both folders are open when the first close comes, and it takes away Inner before the
        // anchor is read, so A belongs to Outer. The indented second close shows that leading
        // blanks do not matter.
        QTest::newRow("</DL><P> in capitals, as KDE writes it, closes the folder too")
            << QStringList{"<DT><H3>Outer</H3>", "<DL><p>",
                           "<DT><H3>Inner</H3>", "<DL><P>",
                           "</DL><P>",           a,
                           "    </DL><P>",       "<DT><A HREF=\"http://b.com/\">B</A>"}
            << QStringList{"Outer|http://a.com/|A|0", "default|http://b.com/|B|0"};
        QTest::newRow("</DL> without <p> closes nothing")
            << QStringList{"<DT><H3>News</H3>", "</DL>", a}
            << QStringList{"News|http://a.com/|A|0"};
        // A surplus close must leave the empty stack alone; taking an element from an empty vector
        // would be undefined behaviour.
        QTest::newRow("</DL><p> on an empty stack changes nothing")
            << QStringList{"</DL><p>", a} << QStringList{"default|http://a.com/|A|0"};
        // Folder headers are matched in upper case only, while anchors are accepted in both cases.
        // The header is passed over and the link stays in "default".
        QTest::newRow("lower-case header is not a folder")
            << QStringList{"<dt><h3 add_date=\"974132366\">News</h3>", a}
            << QStringList{"default|http://a.com/|A|0"};
        // This fixes the order of work within a line: the header is handled before the anchor,
        // otherwise H would land in "default".
        QTest::newRow("a link on the header line belongs to its folder")
            << QStringList{"<DT><H3>F</H3><A HREF=\"http://h.com/\">H</A>"}
            << QStringList{"F|http://h.com/|H|0"};
        QTest::newRow("anchor with further attributes")
            << QStringList{"<DT><A HREF=\"https://x.org/\" ADD_DATE=\"1700000000\" "
                           "ICON=\"data:image/png;base64,iVBORw0KGgo=\">X Site</A>"}
            << QStringList{"default|https://x.org/|X Site|0"};
        QTest::newRow("lower-case anchor") << QStringList{"<p><a href=\"http://y.org/\">Y</a></p>"}
                                           << QStringList{"default|http://y.org/|Y|0"};
        QTest::newRow("upper-case anchor is taken before a lower-case one before it")
            << QStringList{"<a href=\"http://low.org/\">l</a> <A HREF=\"http://up.org/\">U</A>"}
            << QStringList{"default|http://up.org/|U|0"};
        // The link is kept with an empty description. The "Z" is dropped, since nothing marks
        // where the text would end.
        QTest::newRow("anchor without </A> has no text")
            << QStringList{"<A HREF=\"http://z.org/\">Z"}
            << QStringList{"default|http://z.org/||0"};
        // Without a closing quote the address is empty, but the text is still found: it starts
        // behind the first ">", which gives "Q".
        QTest::newRow("anchor without its closing quote has no URL")
            << QStringList{"<A HREF=\"http://q.org/>Q</A>"} << QStringList{"default||Q|0"};
        // Decimal and hexadecimal references are both decoded: &#38; gives "&" and &#x41; gives
        // "A". What stands for no usable character stays as written, here &#0;, &#xZZ; and the
        // lone "&" at the end.
        QTest::newRow("references in URL and text")
            << QStringList{"<A HREF=\"http://e.org/?a=1&amp;b=2&#38;c=&#x41;\">Caf&#233; "
                           "&lt;b&gt; &quot;q&quot; &apos;s&#39; &nbsp;&#0;&#xZZ;&</A>"}
            << QStringList{"default|http://e.org/?a=1&b=2&c=A|Caf\u00e9 <b> \"q\" 's' "
                           "\u00a0&#0;&#xZZ;&|0"};
        // The second address shows that "file:" is looked for anywhere in the address, not just at
        // its start.
        QTest::newRow("file: links are dropped")
            << QStringList{"<A HREF=\"file:///C:/page.html\">P</A>",
                           "<A HREF=\"http://x.org/get?file:1\">F</A>"}
            << QStringList{};
        // A bare address has no text of its own, so the description is empty and the words around
        // it are discarded.
        QTest::newRow("bare http address ends before the next words")
            << QStringList{"see http://b.com/page and more"}
            << QStringList{"default|http://b.com/page||2"};
        // "URL | TITLE", as tab-saving extensions list their tabs; any other shape as before.
        QTest::newRow("address, bar, title")
            << QStringList{"https://a.example/ | Title A | part two", "http://b.example/x | B"}
            << QStringList{"default|https://a.example/|Title A | part two|2",
                           "default|http://b.example/x|B|2"};
        QTest::newRow("a bar without its blanks, words before the address, or no title")
            << QStringList{"http://c.example/|C", "see http://d.example/ | D",
                           "http://e.example/ |", "http://f.example/  | F", "http://g.example/ | "}
            << QStringList{"default|http://c.example/|C||2", "default|http://d.example/||2",
                           "default|http://e.example/||2", "default|http://f.example/||2",
                           "default|http://g.example/||2"};
        QTest::newRow("bare https address")
            << QStringList{"https://s.com/x"} << QStringList{"default|https://s.com/x||2"};
        // A line gives at most one link. The address that starts first wins, whichever scheme it
        // has, and the second one is not imported.
        QTest::newRow("the first of http and https is taken")
            << QStringList{"https://first.com/ then http://second.com/"}
            << QStringList{"default|https://first.com/||2"};
        QTest::newRow("bare address ends at a quote, bracket or tab")
            << QStringList{"<td>http://c.com/x</td>", "x=\"http://d.com/y\"", "http://e.com/z\tq"}
            << QStringList{"default|http://c.com/x||2", "default|http://d.com/y||2",
                           "default|http://e.com/z||2"};
        // The ">" inside TITLE is enclosed by quotes, so the tag ends at the later one. Cutting at
        // the first ">" would put the rest of the attributes into the description.
        QTest::newRow("a > inside a quoted attribute does not cut the anchor's text")
            << QStringList{"<DT><A HREF=\"http://t.com/\" TITLE=\"a > b\" ADD_DATE=\"1\">Tea "
                           "&gt; coffee</A>",
                           "<a href=\"http://u.com/\" title=\"x>y\">U</a>"}
            << QStringList{"default|http://t.com/|Tea > coffee|0", "default|http://u.com/|U|0"};
        // The quote before "open" has no partner, so the rest of the line would count as enclosed
        // and no end would be found. The first ">" is used instead, which leaves "O" as the text.
        QTest::newRow("an attribute value left open falls back to the first >")
            << QStringList{"<A HREF=\"http://o.com/\" TITLE=\"open>O</A>"}
            << QStringList{"default|http://o.com/|O|0"};
        // The anchor marker needs a double quote. This line is therefore treated as a bare
        // address, which explains the empty description and the 2 visits.
        QTest::newRow("a single-quoted anchor address ends before its quote")
            << QStringList{"<a href='http://s.com/q'>S</a>"}
            << QStringList{"default|http://s.com/q||2"};
        // Brackets are paired within the address. In "Foo_(bar))" the first ")" matches the "(" in
        // the address and stays, while the second has no partner and ends it. The pair in "a[1]/b"
        // is kept for the same reason.
        QTest::newRow("an unpaired closing bracket ends a bare address")
            << QStringList{"(see https://example.com/paren)", "[http://sq.com/x] and",
                           "(http://w.org/wiki/Foo_(bar))", "http://arr.com/a[1]/b"}
            << QStringList{"default|https://example.com/paren||2", "default|http://sq.com/x||2",
                           "default|http://w.org/wiki/Foo_(bar)||2",
                           "default|http://arr.com/a[1]/b||2"};
        // Only punctuation at the end is cut, and as much of it as there is: "/?!" shrinks to "/".
        // The same characters inside stay, as in "a.b;c=d:e".
        QTest::newRow("sentence punctuation after a bare address is not part of it")
            << QStringList{"Go to http://p1.com/x.", "http://p2.com/?!", "http://p3.com/a.b;c=d:e,",
                           "(at http://p4.com/y).", "http://p5.com/z:"}
            << QStringList{"default|http://p1.com/x||2", "default|http://p2.com/||2",
                           "default|http://p3.com/a.b;c=d:e||2", "default|http://p4.com/y||2",
                           "default|http://p5.com/z||2"};
        // The first occurrence wins unchanged: the later text "Again" does not replace "A", and
        // the bare address does not raise the visits to 2.
        QTest::newRow("a repeated URL gives one link")
            << QStringList{a, "<DT><A HREF=\"http://a.com/\">Again</A>", "http://a.com/"}
            << QStringList{"default|http://a.com/|A|0"};
        QTest::newRow("lines without markers give nothing")
            << QStringList{"<html>", "", "<H1>Bookmarks</H1>", "ftp://x.org/"} << QStringList{};
    }
    // Runs each row as one import of the joined lines. Besides the rows it checks the fields
    // LinkRows does not show.
    void linesGiveTheirLinks()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, links);
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        rip.ImportText(Text(lines));
        QCOMPARE(LinkRows(doc), links);
        for (const auto& link : doc.db().links) {
            QVERIFY(link->active);
            QCOMPARE(link->dateModified, Clock::Today());
            QVERIFY(link->category2.empty() && link->lastAccessed.empty() && link->notes.empty());
            QCOMPARE(link->favorite, 0);
            // A link must not name a category that is missing from the database, so the folder's
            // category has to be created along with the link.
            QVERIFY(doc.db().CategoryExists(link->category1));
        }
        // The index belongs to one import. It must be gone afterwards, or it would go stale as
        // soon as the database is edited by other means.
        QVERIFY(!rip.importIndex);
        // Importing text that yields no link must not mark the document as changed.
        QCOMPARE(doc.modified, !links.isEmpty());
    }

    void foldersBecomeCategoriesEvenWithoutLinks()
    {
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        // A deleted category with the same code as one of the folders below, to see whether the
        // import brings it back or adds another.
        doc.db().categories.push_back(std::make_unique<Category>("Old", "Old", 9999, 1));
        doc.db().categories.back()->active = false;
        // Four headers give two new categories: "Empty" once although it comes twice, and a fresh
        // "Old" next to the deleted one. "default" exists and is active, so nothing is added for
        // it.
        rip.ImportText(Text({"<DT><H3>Empty</H3>", "<DL><p>", "</DL><p>", "<DT><H3>Old</H3>",
                             "<DT><H3>default</H3>", "<DT><H3>Empty</H3>"}));
        // New categories are appended in the order the headers come, with order 9999 and export
        // flag 1, and the folder name serves as both code and description.
        QCOMPARE(CategoryRows(doc),
                 (QStringList{"default|The Default Category|1|0", "Old|Old|9999|1|deleted",
                              "Empty|Empty|9999|1", "Old|Old|9999|1"}));
        QVERIFY(doc.db().links.empty());
    }

    void knownUrlsAreSkippedButDeletedOnesComeBack()
    {
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        doc.db().links.push_back(
            std::make_unique<Link>("K", "http://known/", 5, "", "", 0, "", ""));
        doc.db().links.push_back(
            std::make_unique<Link>("D", "http://deleted/", 1, "", "", 0, "", ""));
        // A deleted link does not make its address known. The import appends a new link for it and
        // leaves this entry as it is.
        doc.db().links.back()->active = false;
        // A stored link with an empty address. The third line below has no closing quote and so
        // yields an empty address too, which then counts as known and is skipped.
        doc.db().links.push_back(std::make_unique<Link>("E", "", 0, "", "", 0, "", ""));
        rip.ImportText(Text({"<A HREF=\"http://known/\">k</A>", "<A HREF=\"http://deleted/\">d</A>",
                             "<A HREF=\"no quote>x</A>"}));
        // Starts behind the three seeded links at 0 to 2, so one row means that exactly one of the
        // three lines was imported.
        QCOMPARE(LinkRows(doc, 3), QStringList{"default|http://deleted/|d|0"});
    }

    // A database written on Windows holds "Caf\xe9" and an address with "\xe9" in Windows-1252; the
    // rip reads them in UTF-8. What reads the same is the same, with the index and without.
    // A deleted category that reads the same is not taken up again.
    void rippedTextThatReadsAsStoredTextIsTheSame_data()
    {
        // Chooses between ImportText, which builds an index for the whole text, and separate
        // ParseBookmarkLine calls, which have none and scan the database.
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("one import") << true << false;
        QTest::newRow("line by line") << false << false;
        QTest::newRow("one import, the stored category deleted") << true << true;
        QTest::newRow("line by line, the stored category deleted") << false << true;
    }
    void rippedTextThatReadsAsStoredTextIsTheSame()
    {
        QFETCH(bool, indexed);
        QFETCH(bool, deleted);
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        // "\xe9" is "é" in Windows-1252. The same letter arrives in the ripped lines as the two
        // bytes "\xc3\xa9", so a plain byte comparison would find no match.
        doc.db().categories.push_back(std::make_unique<Category>("Caf\xe9", "", 3, 1));
        doc.db().categories.back()->active = !deleted;
        doc.db().links.push_back(
            std::make_unique<Link>("K", "http://k.example/caf\xe9", 0, "Caf\xe9", "", 0, "", ""));
        const std::vector<std::string> lines = {
            "<DT><H3 ADD_DATE=\"1\">Caf\xc3\xa9</H3>", "<DL><p>",
            "<DT><A HREF=\"http://k.example/caf\xc3\xa9\">known</A>",
            "<DT><A HREF=\"http://n.example/\">new</A>", "</DL><p>"};
        if (indexed) {
            std::string text;
            // The folder stack lives in the ripper, not in the call, so the header's folder is
            // still open for the later lines when they are parsed one at a time.
            for (const std::string& line : lines)
                text += line + "\n";
            rip.ImportText(text);
        } else {
            for (const std::string& line : lines)
                rip.ParseBookmarkLine(line);
        }
        // One seeded link plus "new". The anchor called "known" must be recognised as the stored
        // address in spite of its different bytes.
        QCOMPARE(doc.db().links.size(), size_t(2));
        QCOMPARE(doc.db().links[1]->url, std::string("http://n.example/"));
        // The new link takes over the stored spelling of its category, so link and category agree
        // byte for byte. If the stored category is deleted, a new one is made and the ripped UTF-8
        // spelling is used.
        QCOMPARE(doc.db().links[1]->category1, std::string(deleted ? "Caf\xc3\xa9" : "Caf\xe9"));
        // "default" and the stored category make two; a deleted one is not reused, so the folder
        // adds a third.
        QCOMPARE(doc.db().categories.size(), size_t(deleted ? 3 : 2));
        // The lookup returns the position of the link, or -1 if there is none. The second call
        // adds one letter, to show that a stored address which is a mere prefix does not match.
        QCOMPARE(doc.db().FindLinkByUrl("http://k.example/caf\xc3\xa9"), 0);
        QCOMPARE(doc.db().FindLinkByUrl("http://k.example/caf\xc3\xa9s"), -1);
    }

    void eachFileStartsWithAnEmptyFolderStack()
    {
        // one.htm opens a folder and does not close it, so whatever is read next shows whether the
        // stack was cleared.
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("one.htm"),
                              "<DT><H3 ADD_DATE=\"974132366\">First</H3>\r\n<DL><p>\r\n"
                              "<DT><A HREF=\"http://1.com/\">1</A>\r\n");
        TestSupport::WriteAll(work.QPath("two.htm"), "<A HREF=\"http://2.com/\">2</A>\n");
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        {
            ImportScope scope(rip);
            QVERIFY(rip.ImportHtmlFile(work.Path("one.htm")).ok());
            // A missing file is no error, yet it still clears the stack: "First" was left open by
            // one.htm, and the next check finds nothing.
            QVERIFY(rip.ImportHtmlFile(work.Path("missing.htm")).ok());
            QCOMPARE(rip.folderStack, std::vector<std::string>());
            // The second reading adds no link, as the address is known, but it leaves "First" open
            // again. Otherwise two.htm would start from a stack that is empty anyway and prove
            // nothing.
            QVERIFY(rip.ImportHtmlFile(work.Path("one.htm")).ok());
            QVERIFY(rip.ImportHtmlFile(work.Path("two.htm")).ok());
        }
        QCOMPARE(LinkRows(doc),
                 (QStringList{"First|http://1.com/|1|0", "default|http://2.com/|2|0"}));
        // Text ripped afterwards lands where the last file left the stack: here, nowhere.
        QVERIFY(rip.ImportHtmlFile(work.Path("one.htm")).ok());
        // ImportText does not clear the stack. one.htm has just left "First" open, so this address
        // is filed there.
        rip.ImportText("http://3.com/");
        QCOMPARE(LinkRows(doc, 2), QStringList{"First|http://3.com/||2"});
    }

    void aFolderIsNotADocument()
    {
        TestSupport::WorkFolder work;
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        // A folder's path is treated like a missing file: the status is ok and nothing is read. No
        // category is prepared, since no link may result.
        QVERIFY(rip.ImportHtmlFile(work.path().toStdString()).ok());
        QVERIFY(doc.db().links.empty());
    }

    // The pieces are fed one after another, as if read from a file in blocks, and the lines must
    // not depend on where the cuts fall.
    void linesEndAtCrLfLfCrAndAZeroByte_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF, LF and lone CR")
            << QStringList{"a\r\nb\nc\rd"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("a final end adds no line, two in a row add an empty one")
            << QStringList{"a\n\nb\r\n"} << QStringList{"a", "", "b"};
        QTest::newRow("LF lines, then a lone CR, then CR LF")
            << QStringList{"a\nb\nc\rd\r\ne\nf"} << QStringList{"a", "b", "c", "d", "e", "f"};
        // LF followed by CR is two ends, not one, so "d\n\re" has an empty line in the middle. The
        // two CRs after "e" give another.
        QTest::newRow("CR LF lines, then LF lines and CRs in a row")
            << QStringList{"a\r\nb\r\nc\nd\n\re\r\rf"}
            << QStringList{"a", "b", "c", "d", "", "e", "", "f"};
        // The splitter has to remember that the last piece ended in CR and swallow the LF that
        // opens the next; otherwise an empty line would appear between "a" and "b".
        QTest::newRow("CR LF split between pieces is one end")
            << QStringList{"a\r", "\nb"} << QStringList{"a", "b"};
        QTest::newRow("a line across pieces is whole")
            << QStringList{"ab", "cd", "e\nf"} << QStringList{"abcde", "f"};
        // The zero byte opens the second piece. The unfinished "b" from the first is still
        // delivered, while the rest of this piece and the whole third one are ignored.
        QTest::newRow("a zero byte ends the text")
            << QStringList{QStringLiteral("a\nb"), QString(QChar(0)) + "c\nd", "e"}
            << QStringList{"a", "b"};
    }
    void linesEndAtCrLfLfCrAndAZeroByte()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, lines);
        BookmarkText::LineSplitter splitter;
        QStringList got;
        // The text is copied at once, so the test does not rely on the view staying valid after
        // the callback returns.
        const auto onLine = [&](std::string_view line) {
            got << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        };
        for (const QString& piece : pieces) {
            // These bytes are gone at the end of each pass, so an unfinished line has to be kept
            // by the splitter itself. For "ab", "cd", "e\nf" it gathers "abcde" from three
            // buffers.
            const QByteArray bytes = piece.toUtf8();
            splitter.Feed(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                          onLine);
        }
        // Delivers a last line that has no line end; without it the "d" of the first row would be
        // missing. After a final line end it adds nothing.
        splitter.Finish(onLine);
        QCOMPARE(got, lines);
    }

    // Text passed to ImportText follows another rule than LineSplitter: CRs are dropped wherever
    // they stand, and LF alone ends a line.
    void clipboardTextEndsLinesAtLfOnly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("CR LF and LF end lines")
            << QByteArray("http://a/\r\nhttp://b/\nhttp://c/\n")
            << QStringList{"default|http://a/||2", "default|http://b/||2", "default|http://c/||2"};
        // Dropping the CRs joins both addresses, and since neither a blank nor a quote lies
        // between them, the whole is taken as one address.
        QTest::newRow("lone CRs are left out, the text is one line")
            << QByteArray("http://a/\rhttp://b/\r") << QStringList{"default|http://a/http://b/||2"};
        // All of this is one line once the CRs are gone. The anchor is taken, so the bare address
        // behind it gives no link.
        QTest::newRow("a CR inside an anchor's text is left out")
            << QByteArray("<A HREF=\"http://a/\">A\r</A>\rhttp://b/")
            << QStringList{"default|http://a/|A|0"};
        // The length is given because a QByteArray made from a plain literal would stop at the
        // zero: 10 bytes before it, the zero itself and 10 after it make 21.
        QTest::newRow("a zero byte ends the text")
            << QByteArray("http://a/\n\0http://b/\n", 21) << QStringList{"default|http://a/||2"};
    }
    void clipboardTextEndsLinesAtLfOnly()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, links);
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        rip.ImportText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        QCOMPARE(LinkRows(doc), links);
    }

    // Files as browsers and Windows programs write them; every field comes out as UTF-8.
    void filesInEveryEncodingGiveUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("links");
        // Accented Latin, Japanese and Cyrillic letters together, so no single 8-bit code page
        // could hold the page.
        const QString page = QStringLiteral("<DT><H3 ADD_DATE=\"1\">Caf\u00e9</H3>\r\n<DL><p>\r\n"
                                            "<DT><A HREF=\"http://a.example/\">\u65e5\u672c "
                                            "\u041d\u043e\u0432\u043e\u0441\u0442\u0438</A>\r\n"
                                            "</DL><p>\r\nhttp://b.example/\r\n");
        const QStringList pageLinks = {
            "Caf\u00e9|http://a.example/|\u65e5\u672c \u041d\u043e\u0432\u043e\u0441\u0442\u0438|0",
            "default|http://b.example/||2"};
        QByteArray le("\xff\xfe");
        QByteArray be("\xfe\xff");
        // Writes each UTF-16 unit in both byte orders: "é", U+00E9, becomes E9 00 in the one array
        // and 00 E9 in the other.
        for (const QChar c : page) {
            const char lo = static_cast<char>(c.unicode() & 0xFF);
            const char hi = static_cast<char>(c.unicode() >> 8);
            le.append(lo).append(hi);
            be.append(hi).append(lo);
        }
        QTest::newRow("UTF-16LE with its byte order mark") << le << pageLinks;
        QTest::newRow("UTF-16BE with its byte order mark") << be << pageLinks;
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xef\xbb\xbf") + page.toUtf8() << pageLinks;
        QTest::newRow("UTF-8 mark before a bare address on the first line")
            << QByteArray("\xef\xbb\xbfhttp://first.example/\r\n")
            << QStringList{"default|http://first.example/||2"};
        // In Windows-1252 the bytes 0x96 and 0x80 are a dash and the euro sign, not control
        // characters as in Latin-1. The literal is split before the last "e" because a hex escape
        // takes in all hex digits that follow, so "\xe9e" would be read as one number.
        QTest::newRow("Windows-1252 with a numeric reference beside accented letters")
            << QByteArray("<DT><H3>Th\xe9 \x96 caf\xe9</H3>\r\n"
                          "<A HREF=\"http://c.example/cr\xe8me\">Cr\xe8me &#8212; br\xfbl\xe9"
                          "e \x80</A>\r\n")
            << QStringList{"Th\u00e9 \u2013 caf\u00e9|http://c.example/cr\u00e8me|"
                           "Cr\u00e8me \u2014 br\u00fbl\u00e9e \u20ac|0"};
        // The encoding is settled line by line. Choosing one for the whole file would garble one
        // of these two titles.
        QTest::newRow("a UTF-8 line beside a Windows-1252 line")
            << QByteArray("<A HREF=\"http://u.example/\">\xc3\xa9t\xc3\xa9</A>\r\n"
                          "<A HREF=\"http://w.example/\">\xe9t\xe9</A>\r\n")
            << QStringList{"default|http://u.example/|\u00e9t\u00e9|0",
                           "default|http://w.example/|\u00e9t\u00e9|0"};
        // Names are told apart by case: &Eacute; and &eacute; are different letters, and &yuml;
        // gives U+00FF where &Yuml; gives U+0178.
        QTest::newRow("named references of HTML 4")
            << QByteArray("<A HREF=\"http://n.example/?a=1&amp;b=2\">&Eacute;t&eacute; "
                          "&copy;&nbsp;&hellip; &euro;&mdash;&lsquo;x&rsquo; &alpha;&Omega; "
                          "&thetasym;&rArr;&spades; &yuml;&Yuml;</A>\r\n")
            << QStringList{"default|http://n.example/?a=1&b=2|\u00c9t\u00e9 \u00a9\u00a0\u2026 "
                           "\u20ac\u2014\u2018x\u2019 \u03b1\u03a9 \u03d1\u21d2\u2660 "
                           "\u00ff\u0178|0"};
        // A reference counts only if the whole name up to its ";" is known. "&ampx;" is therefore
        // not read as "&" plus "x;", and "&thetasymx;" not as a longer form of "&thetasym;".
        QTest::newRow("a name without its ';', in other case or not known stays")
            << QByteArray("<A HREF=\"http://s.example/\">&eacute caf&EACUTE; &foo; &ampx; "
                          "&thetasymx; &;</A>\r\n")
            << QStringList{"default|http://s.example/|&eacute caf&EACUTE; &foo; &ampx; "
                           "&thetasymx; &;|0"};
    }
    void filesInEveryEncodingGiveUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, links);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("page.htm"), bytes.toStdString());
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        QVERIFY(rip.ImportHtmlFile(work.Path("page.htm")).ok());
        QCOMPARE(LinkRows(doc), links);
        for (const auto& link : doc.db().links)
            QVERIFY(IsUtf8(link->url) && IsUtf8(link->description));
        // LinkRows shows a category only through its links, so the codes are checked here for all
        // categories, with or without links.
        for (const auto& category : doc.db().categories)
            QVERIFY(IsUtf8(category->code));
    }

    // A UTF-16 file is converted as it is read, piece by piece: a character whose two halves fall
    // into two pieces stays one character.
    void aUtf16FileIsWholeAcrossReadPieces()
    {
        QByteArray bytes("\xff\xfe");
        const QString head = QStringLiteral("<A HREF=\"http://big/\">");
        // The filler puts the pair across the 1 MiB mark. The byte order mark takes 2 bytes, the
        // 22 units of head and the 524264 letters take 1048572, so the first half of the pair
        // stands at 1048574 and the second at 1048576, which is 1 << 20.
        QString title(((1 << 20) - 2) / 2 - head.size() - 1, QLatin1Char('t'));
        // This character lies outside the basic plane, so it adds two QChars to the title, a high
        // and a low surrogate.
        title += QString::fromUcs4(U"\U0001F600");
        const QString text = head + title + QStringLiteral("</A>\r\nhttp://after/\r\n");
        for (const QChar c : text)
            bytes.append(static_cast<char>(c.unicode() & 0xFF))
                .append(static_cast<char>(c.unicode() >> 8));
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("big.htm"), bytes.toStdString());
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        QVERIFY(rip.ImportHtmlFile(work.Path("big.htm")).ok());
        QCOMPARE(doc.db().links.size(), size_t(2));
        // The pair must come out as one four-byte UTF-8 character. Halves converted separately
        // would give replacement characters and a different string.
        QCOMPARE(doc.db().links[0]->description, title.toStdString());
        QCOMPARE(doc.db().links[1]->url, std::string("http://after/"));
    }

    void clipboardTextWithAByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("links");
        // In UTF-16 each of these letters brings a zero byte, which must not be taken for the end
        // of the text, so decoding has to come before that rule is applied. The mark and nine
        // units make the 20 bytes given.
        QTest::newRow("UTF-16LE") << QByteArray("\xff\xfeh\0t\0t\0p\0:\0/\0/\0\xe9\0/\0", 20)
                                  << QStringList{"default|http://\u00e9/||2"};
        QTest::newRow("UTF-16BE") << QByteArray("\xfe\xff\0h\0t\0t\0p\0:\0/\0/\0\xe9\0/", 20)
                                  << QStringList{"default|http://\u00e9/||2"};
        QTest::newRow("UTF-8") << QByteArray("\xef\xbb\xbfhttp://\xc3\xa9/")
                               << QStringList{"default|http://\u00e9/||2"};
    }
    void clipboardTextWithAByteOrderMark()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, links);
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        rip.ImportText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        QCOMPARE(LinkRows(doc), links);
    }

    void aLineLongerThanAReadPieceIsWhole()
    {
        TestSupport::WorkFolder work;
        // Three MiB in one line, so it has to be put together from several reads. The short line
        // before it keeps its start off the beginning of the file.
        const std::string title(3 << 20, 't');
        TestSupport::WriteAll(work.QPath("big.htm"), "x\r\n<A HREF=\"http://big/\">" + title +
                                                         "</A>\r\nhttp://after/\r\n");
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        QVERIFY(rip.ImportHtmlFile(work.Path("big.htm")).ok());
        QCOMPARE(doc.db().links.size(), size_t(2));
        QCOMPARE(doc.db().links[0]->description, title);
        QCOMPARE(doc.db().links[1]->url, std::string("http://after/"));
    }

    // The one pass over a line's "<"s finds what the plain searches find, wherever the markers
    // stand: at the very end, cut short, before or after the anchor, in both cases.
    void theTagScanEqualsThePlainSearches_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Hand-picked edge cases: markers cut short or at the very end, nested and repeated
        // anchors, and quotes that do not pair up.
        const char* lines[] = {
            "",
            "<",
            "<A",
            "</A",
            "</A>",
            "<DT><H",
            "<DT><H3",
            "x<DT><H3",
            "</DL><",
            "</DL><p>",
            "</DL><P",
            "<a href=\"",
            "<A HREF=\"",
            "<A HREF=\"u\">t</a></A>",
            "</A><A HREF=\"u\">t</a>",
            "<a href=\"l\">x</A><A HREF=\"u\">t",
            "<a href=\"l\"></a><A HREF=\"u\"></a>",
            "<<A HREF=\"u\">>t<</A>",
            "<DT><H3>F</H3></DL><p><A HREF=\"u\">t</A>",
            "</DL></DL><P><DT><DT><H3>",
            "<A HREF=\"<A HREF=\"\">t</A>",
            "<A HREF=\"u\" T=\"a>b\">t</A>",
            "<A HREF=\"u\" T=\"open>t</A>",
            "<A HREF=\"u>t</A>",
            "<A HREF=\"u\"\"\">t</A>",
        };
        for (const char* line : lines)
            QTest::newRow(line) << QByteArray(line);
        // Lines of marker pieces in every order.
        const char* pieces[] = {"<",      "<DT>",   "<H3",     "<DT><H3",    "</DL>",      "<p>",
                                "<P>",    "</A>",   "</a>",    "<A HREF=\"", "<a href=\"", "x",
                                "\"",     ">",      "http://", "https://",   "htt",        " ",
                                "http:/", "https:", "h"};
        // The fixed seed gives the same lines in each run, so a failing "random" row can be run
        // again by its name. Another standard library may map the numbers differently and produce
        // other lines.
        std::mt19937 random(17);
        // Both bounds are included, so the upper one is the last index and not the number of
        // pieces.
        std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
        std::uniform_int_distribution<int> count(1, 12);
        for (int n = 0; n < 3000; ++n) {
            QByteArray line;
            for (int k = count(random); k > 0; --k)
                line += pieces[piece(random)];
            QTest::newRow(qPrintable(QStringLiteral("random %1").arg(n))) << line;
        }
    }
    void theTagScanEqualsThePlainSearches()
    {
        using namespace BookmarkText;
        QFETCH(QByteArray, line);
        // The view is built with the explicit size, as the functions under test take views and
        // must stay within them: a marker cut short at the end may not be completed from beyond
        // it.
        const std::string_view text(line.constData(), static_cast<size_t>(line.size()));
        const LineTags got = ScanTags(text);
        const LineTags plain = PlainTags(text);
        QCOMPARE(got.folderHeader, plain.folderHeader);
        QCOMPARE(got.listClose, plain.listClose);
        QCOMPARE(got.anchor, plain.anchor);
        QCOMPARE(got.anchorClose, plain.anchorClose);
        const size_t http = text.find("http://");
        const size_t https = text.find("https://");
        QCOMPARE(FindAddress(text), std::min(http, https));
        // The start of the text has a meaning only behind an anchor. The closing quote may still
        // be missing, and then npos is passed on, which covers the fallback to the first ">".
        if (plain.anchor != std::string_view::npos) {
            const std::string_view rest = text.substr(plain.anchor + kUpperAnchor.size());
            const size_t quote = rest.find('"');
            QCOMPARE(AnchorTextStart(rest, quote), PlainTextStart(rest, quote));
        }
    }

    // The texts of a ripped link stay in the document's buffers unless a reference in them
    // stands for a line break: those are written as blanks, and the database keeps its lines.
    void rippedLineBreaksAreBlankedInTheDatabase()
    {
        TestSupport::WorkFolder work;
        // &#10; stands for LF and &#13; for CR. They are placed in a folder name, an address and a
        // title, the three texts an import stores.
        TestSupport::WriteAll(work.QPath("breaks.htm"),
                              "<DT><H3>Fold&#10;er</H3>\n<DL><p>\n"
                              "<DT><A HREF=\"http://a.com/&#13;x\">Two&#10;lines</A>\n"
                              "<DT><A HREF=\"http://b.com/\">Plain</A>\n</DL><p>\n");
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        QVERIFY(rip.ImportHtmlFile(work.Path("breaks.htm")).ok());
        // In memory the decoded breaks are kept as they are; they are replaced when the database
        // text is written.
        QCOMPARE(LinkRows(doc), (QStringList{"Fold\ner|http://a.com/\rx|Two\nlines|0",
                                             "Fold\ner|http://b.com/|Plain|0"}));
        const std::string text = DatabaseText(doc.db());
        QVERIFY(text.find("Two lines\r\nhttp://a.com/ x\r\n") != std::string::npos);
        QVERIFY(text.find("Plain\r\nhttp://b.com/\r\n") != std::string::npos);
        // The database ends its lines with CR LF, so both characters must occur equally often. A
        // single LF or CR left over from a title, address or folder would upset the balance.
        QCOMPARE(std::count(text.begin(), text.end(), '\n'),
                 std::count(text.begin(), text.end(), '\r'));
        QVERIFY(text.find("Fold er") != std::string::npos);
        QVERIFY(text.find("Fold\n") == std::string::npos);
    }

    // The index of one import must answer exactly as the scans of every link and category do.
    void indexedImportEqualsTheScans()
    {
        // mt19937 yields the same numbers on each platform for a given seed, and plain modulo is
        // used instead of a distribution, so the lines are the same everywhere.
        std::mt19937 random(7);
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i) {
            // Of ten kinds one is a header, one a close, one a bare address and seven are anchors.
            // With 400 possible numbers in 3000 lines, addresses repeat often, and the 30 folder
            // names do too.
            const int kind = static_cast<int>(random() % 10);
            const int n = static_cast<int>(random() % 400);
            if (kind == 0)
                lines.push_back("<DT><H3 ADD_DATE=\"1\">F" + std::to_string(n % 30) + "</H3>");
            else if (kind == 1)
                lines.push_back("</DL><p>");
            else if (kind == 2)
                lines.push_back("http://bare/" + std::to_string(n));
            else
                lines.push_back("<DT><A HREF=\"http://u/" + std::to_string(n) + "\">T</A>");
        }
        // Both documents must start out equal, or the comparison at the end would say nothing
        // about the index.
        auto seed = [](Document& doc) {
            Prepare(doc);
            for (int i = 0; i < 50; ++i) {
                doc.db().links.push_back(std::make_unique<Link>(
                    "s", "http://u/" + std::to_string(i * 3), 0, "", "", 0, "", ""));
                doc.db().links.back()->active = i % 2 == 0;
            }
            // F3 is active and is to be reused, F4 is deleted and is to be added anew, so both
            // outcomes of the category lookup occur.
            doc.db().categories.push_back(std::make_unique<Category>("F3", "F3", 5, 0));
            doc.db().categories.push_back(std::make_unique<Category>("F4", "F4", 5, 0));
            doc.db().categories.back()->active = false;
        };
        Document scanned;
        TestSupport::DocumentRipper scannedRip(scanned);
        seed(scanned);
        // Calling the line parser directly leaves out the index, so each lookup here goes through
        // the scans of the database.
        for (const auto& line : lines)
            scannedRip.ParseBookmarkLine(line);
        Document indexed;
        TestSupport::DocumentRipper indexedRip(indexed);
        seed(indexed);
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        indexedRip.ImportText(text);
        // Guards against an empty comparison: two imports that did nothing would agree as well,
        // and the seed alone accounts for 50 links.
        QVERIFY(scanned.db().links.size() > 300);
        QCOMPARE(LinkRows(indexed), LinkRows(scanned));
        QCOMPARE(CategoryRows(indexed), CategoryRows(scanned));
    }

    // Links and files take their plural independently, so "three of one" pairs "links" with
    // "file". With no new link the number of files is left out.
    void countMessages_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("favorites");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("browser");
        QTest::newRow("none") << 0 << 2 << "No new links found."
                              << "No new links found in Favorites folder."
                              << "No new links found in clipboard."
                              << "No new links found.";
        QTest::newRow("one of one") << 1 << 1 << "1 New link imported from 1 HTML file."
                                    << "1 New link imported from MSIE Favorites folder."
                                    << "1 New link imported from the clipboard."
                                    << "1 New link imported from 1 browser profile.";
        QTest::newRow("two of two") << 2 << 2 << "2 New links imported from 2 HTML files."
                                    << "2 New links imported from MSIE Favorites folder."
                                    << "2 New links imported from the clipboard."
                                    << "2 New links imported from 2 browser profiles.";
        QTest::newRow("three of one") << 3 << 1 << "3 New links imported from 1 HTML file."
                                      << "3 New links imported from MSIE Favorites folder."
                                      << "3 New links imported from the clipboard."
                                      << "3 New links imported from 1 browser profile.";
    }
    void countMessages()
    {
        QFETCH(int, added);
        QFETCH(int, files);
        QFETCH(QString, html);
        QFETCH(QString, favorites);
        QFETCH(QString, clipboard);
        QFETCH(QString, browser);
        // The messages are built by static functions from the counts alone, so no document or
        // ripper is needed.
        QCOMPARE(QString::fromStdString(Ripper::HtmlImportMessage(added, files)), html);
        QCOMPARE(QString::fromStdString(Ripper::FavoritesImportMessage(added)), favorites);
        QCOMPARE(QString::fromStdString(Ripper::ClipboardImportMessage(added)), clipboard);
        QCOMPARE(QString::fromStdString(Ripper::BrowserImportMessage(added, files)), browser);
    }

    // The rip of several files, as both programs run it.
    void ripOfFilesCountsThemAndStopsAtTheFirstThatFails()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(
            work.QPath("one.htm"),
            "<DT><A HREF=\"http://a/\">A</A>\r\n<DT><A HREF=\"http://b/\">B</A>\r\n");
        TestSupport::WriteAll(work.QPath("two.htm"), "<DT><A HREF=\"http://c/\">C</A>\r\n");
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);

        // A missing file is passed over but counts among the files chosen.
        RipResult result = rip.RipHtmlFiles({work.Path("one.htm"), work.Path("missing.htm")});
        QVERIFY(result.status.ok());
        QCOMPARE(result.added, 2);
        QCOMPARE(result.message, Ripper::HtmlImportMessage(2, 2));
        QCOMPARE(result.message, std::string("2 New links imported from 2 HTML files."));
        QVERIFY(rip.importIndex == nullptr);

        // Known links come to nothing new.
        result = rip.RipHtmlFiles({work.Path("one.htm")});
        // added counts the new links of this one rip. It does not carry over the 2 from the call
        // before.
        QCOMPARE(result.added, 0);
        QCOMPARE(result.message, std::string("No new links found."));

        // One that cannot be read ends the rip: the files after it are not read, the links of
        // those before stay, and there is no count message. (This process's memory file opens
        // but fails at its first read.)
        doc.db().links.clear();
        // The links were cleared just before, so those of one.htm are new again. The memory file
        // must exist for this check: a path that does not exist would be passed over like
        // missing.htm, and the rip would go on to two.htm.
        result = rip.RipHtmlFiles({work.Path("one.htm"), "/proc/self/mem", work.Path("two.htm")});
        QVERIFY(!result.status.ok());
        QVERIFY(result.status.message().contains(QStringLiteral("/proc/self/mem")));
        // After a failure added still tells how many links came in before it, so a caller can see
        // that the document was changed although the status is an error.
        QCOMPARE(result.added, 2);
        QVERIFY(result.message.empty());
        QCOMPARE(LinkRows(doc), (QStringList{"default|http://a/|A|0", "default|http://b/|B|0"}));
        QVERIFY(rip.importIndex == nullptr);
    }

    // Empty input and input without links are different cases: the first gives "No data in
    // Clipboard", the second the usual message for zero links.
    void ripOfTextHasItsMessageAndEmptyTextNone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing") << QByteArray() << 0 << "No data in Clipboard";
        // Text that opens with a zero byte counts as empty, whatever follows. The 12 bytes are the
        // zero, the 10 of the line and the literal's own terminator.
        QTest::newRow("ends at once")
            << QByteArray("\0http://a/\n", 12) << 0 << "No data in Clipboard";
        QTest::newRow("two links") << QByteArray("http://a/\nhttp://b/\n") << 2
                                   << QString::fromStdString(Ripper::ClipboardImportMessage(2));
        QTest::newRow("no link") << QByteArray("just words\n") << 0
                                 << QString::fromStdString(Ripper::ClipboardImportMessage(0));
    }
    void ripOfTextHasItsMessageAndEmptyTextNone()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, added);
        QFETCH(QString, message);
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        const RipResult result =
            rip.RipText(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        QVERIFY(result.status.ok());
        QCOMPARE(result.added, added);
        // The document starts without links, so the number reported has to equal the number
        // stored.
        QCOMPARE(static_cast<int>(doc.db().links.size()), added);
        QCOMPARE(QString::fromStdString(result.message), message);
        QCOMPARE(doc.modified, added > 0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestBookmarkImport)
#include "tst_bookmarkimport.moc"
