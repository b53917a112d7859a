/*
 * Round-trip tests of XbelFile, which turns the bytes of a bookmark file into links in a
 * LinkDatabase and writes a changed database back into those bytes. The path is the same in most
 * tests: Parse reads the bytes, ToDatabase fills a database, the test changes it or leaves it, and
 * WithLinks gives the new bytes, which are compared directly or parsed again. WithLinks is called
 * on the file the database came from, because that file supplies the bytes and ids to keep. The
 * helpers list a file's items by id, find a link by URL and read the number in the highestId
 * comment. The last test feeds in malformed files and checks the line named in the error.
 */
#include "common/TestSupport.h"
#include "core/remote/XbelFile.h"

#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

namespace {

std::string FixtureBytes()
{
    return TestSupport::ReadAll(TestSupport::Fixture(QStringLiteral("floccus.xbel")));
}

// Parses bytes that a test expects to be good. It returns a value, so QVERIFY, which leaves by a
// plain return, cannot be used here; a parse error ends the whole run through qFatal with the
// parser's message instead.
XbelFile Parsed(const std::string& bytes)
{
    XbelFile file;
    const Status status = XbelFile::Parse(bytes, QStringLiteral("test.xbel"), file);
    if (!status)
        qFatal("%s", qPrintable(status.message()));
    return file;
}

// Every folder and bookmark of the file by id, with the bytes of its element.
void CollectIds(const XbelFile& file, const XbelFile::Node& folder,
                std::multimap<std::string, std::string>& out)
{
    // Walks depth first. A folder's entry spans everything inside it, so its text differs as soon
    // as something below it has changed, while an untouched sibling still compares equal.
    for (const XbelFile::Node& child : folder.children) {
        if (child.kind == XbelFile::Node::Kind::Other)
            continue;
        // start and end are offsets into the file's bytes, with end just past the element: 10 and
        // 25 would give the 15 bytes from 10 to 24.
        out.emplace(child.id, file.Bytes().substr(child.start, child.end - child.start));
        CollectIds(file, child, out);
    }
}

// A multimap, so that two items sharing an id both stay in the result and a test can notice the
// duplicate; a plain map would hide it. The root itself is not listed, just what lies below it.
std::multimap<std::string, std::string> Ids(const XbelFile& file)
{
    std::multimap<std::string, std::string> ids;
    CollectIds(file, file.Root(), ids);
    return ids;
}

// Gives a borrowed pointer, or null when FindLinkByUrl answers with a negative index. The database
// owns the link, so the pointer must not outlive it or the link's place in db.links.
Link* ByUrl(LinkDatabase& db, std::string_view url)
{
    const int at = db.FindLinkByUrl(url);
    return at < 0 ? nullptr : db.links[static_cast<size_t>(at)].get();
}

// Reads the number out of the comment's text itself, apart from what the parser makes of it:
// "highestId :23:" gives 23, and bytes without such a comment give -1. Comparing it with
// HighestId() checks the writer and the parser against each other.
long long CommentNumber(const std::string& bytes)
{
    static const QRegularExpression comment(
        QStringLiteral("<!--- highestId :(\\d+): for Floccus bookmark sync browser extension -->"));
    const QRegularExpressionMatch match = comment.match(QString::fromStdString(bytes));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

// QTest runs the private slots one by one and calls a slot named with _data first to fill the
// table for its namesake. No slot relies on what another one left behind.
class TestXbelFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Read as links and written back unchanged, the file keeps every byte; the links are the
    // bookmarks with their innermost folder as category, as a rip names them.
    void readsAsLinksAndWritesBackUnchanged()
    {
        const std::string bytes = FixtureBytes();
        const XbelFile file = Parsed(bytes);
        QCOMPARE(file.HighestId(), 23);
        LinkDatabase db;
        file.ToDatabase(db);
        // The database is untouched since ToDatabase, so WithLinks must find nothing to change and
        // give the input back byte for byte, including spacing and the way characters are escaped.
        QCOMPARE(file.WithLinks(db), bytes);

        QCOMPARE(db.links.size(), size_t(9));
        struct Expected
        {
            const char* url;
            const char* description;
            const char* category;
        };
        // Seven of the nine links; the other two, edit-me and move-me, are used by
        // writesBackOnlyWhatChanged. Text is compared after decoding, so "&" stands for itself,
        // but percent signs in a URL stay as written. Links outside any folder get the category
        // "default".
        const Expected expected[] = {
            {"https://top.example/", "Top & first", "default"},
            {"https://news.example/", "News", "Toolbar"},
            {"https://weather.example/?a=1&b=2", "Weather", "Toolbar"},
            {"https://caf%C3%A9.example/", "Caf\xC3\xA9 <3>", "Inner"},
            {"https://delete-me.example/", "Delete me", "Toolbar"},
            {"https://bare.example/", "", "Reading"},
            {"https://bottom.example/", "Bottom", "default"},
        };
        for (const Expected& row : expected) {
            const Link* link = ByUrl(db, row.url);
            QVERIFY2(link, row.url);
            // The fields are compared as string views, so a mismatch in content fails here, where
            // comparing two char pointers could depend on their addresses.
            QCOMPARE(link->description, std::string_view(row.description));
            QCOMPARE(link->category1, std::string_view(row.category));
        }
        QVERIFY(ByUrl(db, "https://news.example/")->notes ==
                std::vector<std::string>{"Read daily"});
        for (const char* code : {"Toolbar", "Inner", "Reading"})
            QVERIFY2(db.CategoryExists(code), code);
    }

    // Files of other shapes, read as links and written back unchanged, keep every byte too.
    void otherShapesWriteBackUnchanged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("links");
        // The folder's title equals the category given to bookmarks outside any folder. Both
        // places look the same in the database, yet the bookmark has to stay inside its folder.
        QTest::newRow("a folder named as the default category")
            << QByteArray("<xbel><folder><title>default</title>"
                          "<bookmark href=\"https://a.example/\"/></folder></xbel>")
            << 1;
        // There is an id but no highestId comment. With no change to write, no comment may be
        // added either.
        QTest::newRow("ids without the comment")
            << QByteArray("<xbel>\n<bookmark href=\"https://a.example/\" id=\"9\"/>\n</xbel>\n")
            << 1;
        // The comment says 1 although the bookmark has id 7. An unchanged file keeps even this
        // number; raising it is part of writing a change.
        QTest::newRow("a comment below an id")
            << QByteArray("<xbel><!--- highestId :1: for Floccus bookmark sync browser extension "
                          "-->\n<bookmark href=\"https://a.example/\" id=\"7\"/></xbel>")
            << 1;
        // The title decodes to "a <b> & c" and the address to one ending in "x=1". Writing these
        // values afresh would choose other escapes, so the bytes survive just when the old text is
        // kept.
        QTest::newRow("CDATA and references")
            << QByteArray("<xbel><bookmark href=\"https://a.example/?x=&#x31;\"><title><![CDATA[a "
                          "<b>]]> &amp; c</title></bookmark></xbel>")
            << 1;
        // The root closes itself and has no inside to write into; zero links must leave it in that
        // form.
        QTest::newRow("a closed root") << QByteArray("<?xml version=\"1.0\"?>\n<xbel/>\n") << 0;
        // Two bookmarks share a URL and differ in folder and title. Both must become links of
        // their own, and both must find their own element again when the file is written.
        QTest::newRow("the same URL twice")
            << QByteArray("<xbel><folder><title>A</title><bookmark href=\"https://a.example/\"/>"
                          "</folder><bookmark href=\"https://a.example/\"><title>t</title>"
                          "</bookmark></xbel>")
            << 2;
    }
    void otherShapesWriteBackUnchanged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, links);
        const XbelFile file = Parsed(bytes.toStdString());
        LinkDatabase db;
        file.ToDatabase(db);
        QCOMPARE(db.links.size(), size_t(links));
        QCOMPARE(QByteArray::fromStdString(file.WithLinks(db)), bytes);
    }

    // One link added, one edited, one deleted and one moved on this side: the untouched items
    // keep their bytes, every id stays unique, new ones go above the highest, and the comment is
    // raised to it. Read again, the file gives the database's links.
    void writesBackOnlyWhatChanged()
    {
        const std::string bytes = FixtureBytes();
        const XbelFile before = Parsed(bytes);
        LinkDatabase db;
        before.ToDatabase(db);

        bool made = false;
        NewLinkFields added;
        added.url = "https://added.example/?q=a&b";
        added.description = "Added <here>";
        added.category1 = "Inner";
        db.AddLinkRecord(added, made);
        // No folder of the file is called "Fresh", so this link needs a new folder as well as a
        // new bookmark, and both take an id.
        NewLinkFields elsewhere;
        elsewhere.url = "https://fresh.example/";
        elsewhere.description = "In a new folder";
        elsewhere.category1 = "Fresh";
        db.AddLinkRecord(elsewhere, made);
        Link* edited = ByUrl(db, "https://edit-me.example/");
        edited->description = "Edited";
        edited->AddNote("a note");
        // A move is a change of category and nothing else; the writer has to work out from it that
        // the element belongs in another folder.
        ByUrl(db, "https://move-me.example/")->category1 = "Inner";
        // A deleted link stays in db.links with active off. That is why the checks further down
        // count active links and skip the inactive ones.
        ByUrl(db, "https://delete-me.example/")->active = false;

        const std::string written = before.WithLinks(db);
        const XbelFile after = Parsed(written);
        const auto oldIds = Ids(before);
        const auto newIds = Ids(after);

        // Untouched folders' and bookmarks' bytes, the separator, the info and the comment of a
        // person are all still there as they were.
        for (const char* id : {"3", "5", "6", "7", "9", "14", "15"}) {
            // Looks up the old bytes of an item that should be untouched. An id that CollectIds
            // did not gather is passed over here; the separator with id 6 is checked by its text
            // in the next loop.
            const auto found = oldIds.find(id);
            if (found != oldIds.end())
                QVERIFY2(written.find(found->second) != std::string::npos, id);
        }
        for (const char* kept :
             {"<separator id=\"6\"/>",
              "<info><metadata owner=\"http://example.org/x\"><kept "
              "flag=\"1\"/></metadata></info>",
              "<!-- a note of a person -->", "<folder id=\"12\">\n  <title>Reading</title>"})
            QVERIFY2(written.find(kept) != std::string::npos, kept);
        // Everything before the comment must be equal byte for byte, so that raising the number
        // does not disturb the head of the file.
        QCOMPARE(written.substr(0, bytes.find("<!--- highestId")),
                 bytes.substr(0, bytes.find("<!--- highestId")));

        // Ids: unique, the old ones kept by the items that stayed, the deleted one gone.
        std::set<std::string> unique;
        long long top = 0;
        for (const auto& [id, element] : newIds) {
            // insert reports false for an id seen before, which is how a duplicate in the multimap
            // comes to light. The id must also be a number, since stoll throws on empty or other
            // text.
            QVERIFY2(unique.insert(id).second, id.c_str());
            top = std::max(top, std::stoll(id));
        }
        QVERIFY(!newIds.count("11"));
        QVERIFY(newIds.find("10")->second.find("<title>Edited</title>") != std::string::npos);
        QVERIFY(newIds.find("10")->second.find("<desc>a note</desc>") != std::string::npos);
        // The added attribute is nothing this test sets, so finding it in item 13 shows that the
        // writer carries over attributes along with the item.
        QVERIFY(newIds.find("13")->second.find("added=\"1700000002000\"") != std::string::npos);
        // Three sources must agree: the number in the comment, the parser's HighestId and the
        // largest id met in the walk above.
        QCOMPARE(CommentNumber(written), top);
        QCOMPARE(after.HighestId(), top);
        QCOMPARE(top, 26); // two bookmarks and one folder above 23

        // Read again: the database's links, in their folders.
        LinkDatabase again;
        after.ToDatabase(again);
        QCOMPARE(again.links.size(), size_t(db.ActiveLinkCount()));
        for (const auto& link : db.links) {
            if (!link->active)
                continue;
            const Link* read = ByUrl(again, link->url);
            QVERIFY2(read, link->url.str().c_str());
            QCOMPARE(read->description, link->description);
            QCOMPARE(read->category1, link->category1);
            QVERIFY(read->notes == link->notes);
        }
        QVERIFY(!ByUrl(again, "https://delete-me.example/"));

        // Written again with no change, the new file stays as it is.
        QCOMPARE(after.WithLinks(again), written);
    }

    // A new remote starts from a file of the browsers' shape; its ids count from 1.
    void freshFileTakesLinks()
    {
        LinkDatabase db;
        // An empty file gives no links, but it is read into the database first, as an existing
        // remote would be, before links are added.
        XbelFile::Fresh().ToDatabase(db);
        QCOMPARE(db.links.size(), size_t(0));
        bool made = false;
        NewLinkFields fields;
        fields.url = "https://one.example/";
        fields.description = "One";
        db.AddLinkRecord(fields, made);
        // The same fields object is used again, so the second link also carries the description
        // "One"; just its URL and category differ. The first had no category set and ends up in
        // "default".
        fields.url = "https://two.example/";
        fields.category1 = "Sub";
        db.AddLinkRecord(fields, made);
        const std::string written = XbelFile::Fresh().WithLinks(db);
        const XbelFile file = Parsed(written);
        // Two bookmarks and the folder "Sub" take the ids 1 to 3. The link in "default" sits
        // directly under the existing file's structure and adds no folder, or the count would be
        // 4.
        QCOMPARE(CommentNumber(written), 3);
        QCOMPARE(Ids(file).size(), size_t(3));
        LinkDatabase again;
        file.ToDatabase(again);
        QCOMPARE(again.links.size(), size_t(2));
        QCOMPARE(ByUrl(again, "https://two.example/")->category1, std::string_view("Sub"));
        QCOMPARE(ByUrl(again, "https://one.example/")->category1, std::string_view("default"));
    }

    // A database written on Windows holds Windows-1252; the file gets UTF-8, and no control
    // character XML cannot hold.
    void writesUtf8AndLeavesOutControlCharacters()
    {
        LinkDatabase db;
        XbelFile::Fresh().ToDatabase(db);
        // The byte E9 is an e with an acute accent in Windows-1252 and becomes C3 A9 in UTF-8. The
        // byte 01 after the blank is dropped, so the title ends as "menu" with a single blank
        // before it.
        db.links.push_back(std::make_unique<Link>("Caf\xE9 \x01menu", "https://cafe.example/?a=1&b",
                                                  0, "default", "", 0, "", ""));
        const std::string written = XbelFile::Fresh().WithLinks(db);
        QVERIFY2(written.find("<bookmark href=\"https://cafe.example/?a=1&amp;b\" id=\"1\">"
                              "<title>Caf\xC3\xA9 menu</title></bookmark>") != std::string::npos,
                 written.c_str());
        LinkDatabase again;
        Parsed(written).ToDatabase(again);
        QCOMPARE(again.links.at(0)->description, std::string_view("Caf\xC3\xA9 menu"));
    }

    void refusesBrokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("where");
        QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?>\n") << "line 2";
        QTest::newRow("other root")
            << QByteArray("<?xml version=\"1.0\"?>\n<html></html>") << "line 2";
        QTest::newRow("unclosed") << QByteArray("<xbel>\n<folder><title>a</title>\n</xbel>")
                                  << "line 3";
        QTest::newRow("stray end") << QByteArray("<xbel>\n\n</folder></xbel>") << "line 3";
        QTest::newRow("open tag") << QByteArray("<xbel>\n<bookmark href=\"x></xbel>") << "line 2";
        QTest::newRow("after root") << QByteArray("<xbel></xbel>\n<xbel/>") << "line 2";
    }
    void refusesBrokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, where);
        XbelFile file;
        const Status status = XbelFile::Parse(bytes.toStdString(), QStringLiteral("b.xbel"), file);
        QVERIFY(!status);
        QVERIFY2(status.message().startsWith(QStringLiteral("b.xbel, ") + where),
                 qPrintable(status.message()));
    }
};

// Needs no display, since this main sets up no GUI application. The moc file is included below it
// because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestXbelFile)
#include "tst_xbelfile.moc"
