/*
 * Bookmarks in XBEL are tested both ways: read into a document by ImportHtmlFile, and written from
 * one by the Reports functions. Each test fills a Document of its own through Prepare and compares
 * flat rows made by LinkRows and CategoryCodes, or the written lines themselves. The last test
 * joins both ways, writing one document and reading the file into a second. The date is fixed for
 * the length of each test, so that results cannot vary with the day.
 */
#include "common/DocumentRipper.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/export/Reports.h"
#include "core/platform/Clock.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QTest>

namespace {

// Puts "default" in the first place, which the round trip counts on when it takes
// categories.front(). Its last argument is 0, so the category is not exported until a test sets
// exportFlag.
void Prepare(Document& doc)
{
    doc.db().categories.push_back(
        std::make_unique<Category>("default", "The Default Category", 1, 0));
    doc.db().AddBuiltInViews();
}

// Texts as shown, so a Windows-1252 text and its UTF-8 form compare equal.
QStringList LinkRows(const Document& doc)
{
    QStringList rows;
    for (const auto& link : doc.db().links) {
        if (!link->active)
            continue;
        // A row is category1|url|description and then |note: for each note, so a link under News
        // ends in |Front page|note:first|note:second & last. category2 is not part of the row.
        QString row = Text::ToQString(link->category1) + QLatin1Char('|') +
                      Text::ToQString(link->url) + QLatin1Char('|') +
                      Text::ToQString(link->description);
        for (const std::string& note : link->notes)
            row += QStringLiteral("|note:") + Text::ToQString(note);
        rows << row;
    }
    return rows;
}

QStringList CategoryCodes(const Document& doc)
{
    QStringList codes;
    for (const auto& category : doc.db().categories) {
        if (category->active)
            codes << Text::ToQString(category->code);
    }
    return codes;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

} // namespace

// QTest calls a slot whose name ends in _data first and then runs the slot of the same name once
// for each row, with QFETCH taking the columns by name.
class TestXbel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around each test and each data row, also when a check fails, so
    // the fixed date does not reach the next test.
    void init() { Clock::SetFixedDate(QDate(2024, 3, 5)); }
    void cleanup() { Clock::SetFixedDate(std::nullopt); }

    // The HTML rip reads an XBEL file as XML: folders nested, the category by the innermost,
    // desc as notes, references decoded, aliases and separators passed over.
    void nestedFileIsRipped()
    {
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        QVERIFY(
            rip.ImportHtmlFile(TestSupport::Fixture(QStringLiteral("nested.xbel")).toStdString()));
        // "After inner" comes out under "Outer & more" again, so closing the inner folder must
        // bring back the one round it. A bookmark without a title keeps an empty description,
        // which leaves the last row ending in a bar.
        const QStringList expected = {"default|https://top.example/|Top",
                                      "Outer & more|https://outer.example/?a=1&b=2|Outer "
                                      "link|note:First line|note:Second line",
                                      "Inner|https://inner.example/|Caf\u00e9 <3>",
                                      "Outer & more|https://after.example/|After inner",
                                      "default|https://untitled.example/|"};
        QCOMPARE(LinkRows(doc), expected);
        QCOMPARE(CategoryCodes(doc), (QStringList{"default", "Outer & more", "Inner", "Empty"}));
        QCOMPARE(Ripper::HtmlImportMessage(static_cast<int>(doc.db().links.size()), 1),
                 std::string("5 New links imported from 1 HTML file."));
    }

    void brokenFileNamesItsLineAndAddsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        QTest::newRow("cut short")
            << QByteArray("<xbel version=\"1.0\">\n<folder><title>A</title>\n"
                          "<bookmark href=\"https://a.example/\">\n")
            << QStringLiteral("line 4");
        QTest::newRow("mismatched tag")
            << QByteArray("<?xml version=\"1.0\"?>\n<xbel>\n<bookmark href=\"https://a.example/\">"
                          "<title>A</title></bookmark>\n<folder><title>B</title></bookmark>\n"
                          "</xbel>\n")
            << QStringLiteral("line 4");
        QTest::newRow("bad reference")
            << QByteArray("<xbel>\n<bookmark href=\"https://a.example/?a&b\"/>\n</xbel>\n")
            << QStringLiteral("line 2");
    }

    void brokenFileNamesItsLineAndAddsNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        TestSupport::WorkFolder work;
        const QString path = work.QPath(QStringLiteral("broken.xbel"));
        TestSupport::WriteAll(path, content.toStdString());
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        const Status status = rip.ImportHtmlFile(path.toStdString());
        QVERIFY(!status);
        QVERIFY2(status.message().startsWith(QDir::toNativeSeparators(path) + QStringLiteral(", ") +
                                             where + QStringLiteral(": not a valid XBEL file: ")),
                 qPrintable(status.message()));
        QVERIFY(doc.db().links.empty());
        // Only the category from Prepare may be left: folders opened before the error, such as A
        // in the first row, must not stay as categories.
        QCOMPARE(CategoryCodes(doc), QStringList{"default"});
        QVERIFY(!doc.modified);
    }

    // The exported categories as folders with their links; markup, line ends and control
    // characters cannot break the XML; a text of a Windows database is written as UTF-8.
    void reportIsXbel()
    {
        Document doc;
        Prepare(doc);
        doc.db().categories.push_back(std::make_unique<Category>("A&B <x>", "A", 1, 1));
        doc.db().categories.push_back(std::make_unique<Category>("Hidden", "H", 2, 0));
        // The control character at the end, 0x01, cannot stand in XML 1.0 even as a reference, so
        // the title is written without it.
        doc.db().links.push_back(std::make_unique<Link>(
            "Say \"hi\"\x01", "https://a.example/?q=1&r=2", 0, "A&B <x>", "", 0, "", ""));
        // Both notes go into one desc, joined by a line break written as character reference 10,
        // and the tab as reference 9, so the element stays on one output line.
        doc.db().links.back()->AddNote("line one");
        doc.db().links.back()->AddNote("line\ttwo");
        // Its first category is not exported but its second is, so the link must still appear in
        // that folder. The byte E9 comes out as C3 A9.
        doc.db().links.push_back(std::make_unique<Link>("Caf\xe9", "https://b.example/", 0,
                                                        "Hidden", "A&B <x>", 0, "", ""));
        doc.db().links.push_back(std::make_unique<Link>("Hidden only", "https://c.example/", 0,
                                                        "Hidden", "", 0, "", ""));
        const std::vector<std::string> expected = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
            "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language "
            "1.0//EN//XML\" \"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">",
            "<xbel version=\"1.0\">",
            "  <title>Bookmarks for Zendrel</title>",
            "  <folder>",
            "    <title>A&amp;B &lt;x&gt;</title>",
            "    <bookmark href=\"https://a.example/?q=1&amp;r=2\">",
            "      <title>Say &quot;hi&quot;</title>",
            "      <desc>line one&#10;line&#9;two</desc>",
            "    </bookmark>",
            "    <bookmark href=\"https://b.example/\">",
            "      <title>Caf\xc3\xa9</title>",
            "    </bookmark>",
            "  </folder>",
            "</xbel>"};
        QCOMPARE(Joined(Reports::XbelLines({doc.db()})), Joined(expected));
    }

    // Written and read back: the same links in the same categories, the notes too.
    void roundTripKeepsLinksAndCategories()
    {
        TestSupport::WorkFolder work;
        Document doc;
        Prepare(doc);
        // Prepare leaves "default" unexported, and without this the loose link would not reach the
        // file.
        doc.db().categories.front()->exportFlag = 1;
        for (const char* code : {"News", "Tom & Jerry <cartoons>", "Caf\xe9s", "Empty"})
            doc.db().categories.push_back(std::make_unique<Category>(code, code, 1, 1));
        // The samples include texts that escaping or decoding could change: quotes in a URL,
        // percent codes that must stay as they are, blanks at both ends, bytes of Windows-1252.
        const struct
        {
            const char* description;
            const char* url;
            const char* category;
        } links[] = {
            {"Front page", "https://news.example/", "News"},
            {"Loose link", "https://loose.example/", "default"},
            {"\"Quoted\" & <tagged>", "https://toons.example/?a=1&b=\"2\"",
             "Tom & Jerry <cartoons>"},
            {"Cr\xe8me br\xfbl\xe9", "https://cafe.example/cr%C3%A8me", "Caf\xe9s"},
            {"  spaced  ", "https://news.example/2", "News"},
        };
        for (const auto& link : links)
            doc.db().links.push_back(std::make_unique<Link>(link.description, link.url, 0,
                                                            link.category, "", 0, "", ""));
        doc.db().links[0]->AddNote("first");
        doc.db().links[0]->AddNote("second & last");
        const QString path = work.QPath(QStringLiteral("out.xbel"));
        QVERIFY(Reports::WriteXbel(path.toStdString(), {doc.db()}));

        Document back;
        TestSupport::DocumentRipper backRip(back);
        Prepare(back);
        QVERIFY(backRip.ImportHtmlFile(path.toStdString()));
        // Each link under its category, in the order of the categories.
        const QStringList expected = {
            "default|https://loose.example/|Loose link",
            "News|https://news.example/|Front page|note:first|note:second & last",
            "News|https://news.example/2|  spaced  ",
            "Tom & Jerry <cartoons>|https://toons.example/?a=1&b=\"2\"|\"Quoted\" & <tagged>",
            "Caf\u00e9s|https://cafe.example/cr%C3%A8me|Cr\u00e8me br\u00fbl\u00e9"};
        QCOMPARE(LinkRows(back), expected);
        // The report groups links by category, so "Loose link", second in the original, comes back
        // first. Sorted rows compare the content apart from that order, notes included.
        QStringList sorted = LinkRows(back);
        QStringList original = LinkRows(doc);
        sorted.sort();
        original.sort();
        QCOMPARE(sorted, original);
        // An exported category without links is not written, as in every report.
        QCOMPARE(CategoryCodes(back),
                 (QStringList{"default", "News", "Tom & Jerry <cartoons>", "Caf\u00e9s"}));
    }
};

QTEST_GUILESS_MAIN(TestXbel)
#include "tst_xbel.moc"
