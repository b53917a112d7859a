/*
 * Checks that bookmarks read straight from Firefox and Chromium profiles end up in a Document just
 * as the same bookmarks do when ripped from the browser's HTML export. A test builds its input in
 * a temporary work folder, rips it into a prepared Document, and compares links and categories
 * flattened to strings, so that a failure shows the differing row. Other tests cover how profiles
 * are found on disk, small files with one peculiarity, limits on reading, and input that cannot be
 * read. The row order matters throughout: it records the order of import, which also decides which
 * of two bookmarks with one URL is kept.
 */
#include "common/DocumentRipper.h"
#include "common/PlacesWriter.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/import/BrowserProfiles.h"
#include "core/import/ChromiumBookmarks.h"
#include "core/import/FirefoxPlaces.h"
#include "core/platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using TestSupport::WriteAll;

// A document as a load leaves it: the default category first, and one link of its own.
void Prepare(Document& doc)
{
    // The arguments are code, description, order and export flag, the sequence CategoryRows
    // prints: this one reads "default|The Default Category|1|0".
    doc.db().categories.push_back(
        std::make_unique<Category>("default", "The Default Category", 1, 0));
    doc.db().AddBuiltInViews();
    doc.db().links.push_back(std::make_unique<Link>("Known", "https://known.example/", 3, "default",
                                                    "", 0, "1/1/2024", ""));
}

// One string per link, in stored order: category, URL, description, visits, then a "|note:" part
// for each note. No expected row has such a part, so a rip that attached a note to a link would
// fail the comparison.
QStringList LinkRows(const Document& doc)
{
    QStringList rows;
    for (const auto& link : doc.db().links) {
        QString row =
            QString::fromStdString(link->category1 + "|" + link->url + "|" + link->description +
                                   "|" + std::to_string(link->visits));
        for (const std::string& note : link->notes)
            row += QStringLiteral("|note:") + QString::fromStdString(note);
        rows << row;
    }
    return rows;
}

// One string per category, in stored order: code, description, order, export flag. Comparing these
// after two rips shows also whether both made the same categories in the same sequence, which
// LinkRows cannot tell for a category without links.
QStringList CategoryRows(const Document& doc)
{
    QStringList rows;
    for (const auto& category : doc.db().categories) {
        rows << QString::fromStdString(category->code + "|" + category->description + "|" +
                                       std::to_string(category->order) + "|" +
                                       std::to_string(category->exportFlag));
    }
    return rows;
}

// Creates the missing folders first, since opening a file for writing does not make its parent
// folder. Tests can therefore name deep profile paths directly.
void Write(const QString& path, const std::string& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteAll(path, bytes);
}

// The rip of bookmark files, as a user who exported them from the browser would do it.
void RipHtml(Document& doc, const QStringList& files)
{
    // One ripper serves the whole list, so several files count as one rip in the given order. A
    // failing QVERIFY returns from this helper only; the calling test is marked as failed but goes
    // on to its next line.
    TestSupport::DocumentRipper rip(doc);
    for (const QString& file : files)
        QVERIFY(rip.ImportHtmlFile(file.toStdString()));
}

// A Firefox profile's bookmarks: folders nested in the menu, a separator, a query, a local file,
// a tag, an empty folder, a URL twice, an untitled bookmark, the mobile root. The toolbar's
// last bookmark is written after the checkpoint, so it lies in the -wal file only.
void WriteFirefoxBookmarks(PlacesWriter& places)
{
    using Root = PlacesWriter::Root;
    // The sequence of the calls below is part of the fixture: the expected rows of
    // firefoxProfileRipsAsItsExport follow it folder by folder. Moving a call changes the expected
    // list and the HTML fixture that is compared with it.
    const int64_t menu = places.RootId(Root::Menu);
    places.Bookmark(menu, "Menu link", "http://menu.example/");
    const int64_t mozilla = places.Folder(menu, "Mozilla Firefox");
    places.Bookmark(mozilla, "Get Help", "https://support.mozilla.org/products/firefox");
    // A null title, not an empty one; the rip is expected to give the link an empty description.
    places.Bookmark(mozilla, std::nullopt, "https://untitled.example/");
    places.Separator(menu);
    const int64_t news = places.Folder(menu, "News");
    // A folder two levels down. Its link is expected under "Local" alone: the innermost folder
    // names the category, and "News" is not joined to it.
    const int64_t local = places.Folder(news, "Local");
    places.Bookmark(local, "Town paper", "https://town.example/?a=1&b=2");
    places.Bookmark(news, "World", "https://world.example/");
    // A saved query rather than a page, so it is expected neither among the links nor in the count
    // of the items read.
    places.Bookmark(menu, "Recently Bookmarked", "place:sort=12&maxResults=10");
    places.Bookmark(menu, "A local file", "file:///home/u/notes.html");
    const int64_t tag = places.Folder(places.RootId(Root::Tags), "reading");
    places.Bookmark(tag, std::nullopt, "https://world.example/");
    const int64_t toolbar = places.RootId(Root::Toolbar);
    places.Bookmark(toolbar, "Caf\xc3\xa9 & Bar", "https://cafe.example/");
    places.Folder(toolbar, "Empty");
    const int64_t unfiled = places.RootId(Root::Unfiled);
    // The URL of the very first bookmark under another title and root. The rip keeps the first, so
    // the expected list has "Menu link" in the default category and no "Menu link again".
    places.Bookmark(unfiled, "Menu link again", "http://menu.example/");
    places.Bookmark(unfiled, "Unfiled one", "https://unfiled.example/");
    places.Bookmark(places.RootId(Root::Mobile), "Phone", "https://phone.example/");
    // Moves what the log holds so far into the main file. It has to stay directly before the last
    // bookmark: any bookmark added after it is missing from a copy of places.sqlite alone, which
    // the test relies on.
    places.Checkpoint();
    places.Bookmark(toolbar, "Latest", "https://latest.example/");
}

// One string per profile: browser, name, cleaned path, and "places" or "json" for the format.
// Cleaning the path removes doubled separators and "." parts, so that only a different folder
// makes a different row.
QStringList ProfileRows(const std::vector<BrowserProfile>& profiles)
{
    QStringList rows;
    for (const BrowserProfile& profile : profiles)
        rows << profile.browser + QLatin1Char('|') + profile.name + QLatin1Char('|') +
                    QDir::cleanPath(profile.path) + QLatin1Char('|') +
                    (profile.format == BrowserProfile::Format::FirefoxPlaces ? "places" : "json");
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the slot with the same name plus
// "_data" where there is one. QFETCH takes the columns by name and type, so both must agree with
// the addColumn calls.
class TestBrowserImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, so that the rips see the same day whenever the
    // suite is run.
    void init() { Clock::SetFixedDate(QDate(2024, 3, 5)); }
    // Runs after a failed row as well, so the fixed date does not outlast the test that needed it.
    void cleanup() { Clock::SetFixedDate(std::nullopt); }

    // The rip of a profile in use (locked, its last bookmark only in the log) gives what the rip
    // of the browser's own export gives.
    void firefoxProfileRipsAsItsExport()
    {
        TestSupport::WorkFolder work;
        const QString places = work.QPath(QStringLiteral("profile/places.sqlite"));
        QDir().mkpath(work.QPath(QStringLiteral("profile")));
        // The writer must stay open to the end of this test. It holds the lock that makes reading
        // in place fail, and SQLite would normally write the log back and delete it when the last
        // connection closes, leaving nothing of what is tested here.
        PlacesWriter writer(places);
        WriteFirefoxBookmarks(writer);
        // Proves that the last bookmark is still in the log; with an empty log the rip would pass
        // without having read one.
        QVERIFY(QFileInfo(places + QStringLiteral("-wal")).size() > 0);

        // The fixture is what it claims: the file alone lacks the last bookmark, and the locked
        // database cannot be read where it lies.
        const QString fileOnly = work.QPath(QStringLiteral("fileonly.sqlite"));
        // Copies the main file without its -wal companion, so that the copy shows only what was
        // there at the checkpoint.
        QVERIFY(QFile::copy(places, fileOnly));
        BookmarkItems items;
        QVERIFY(FirefoxPlaces::ReadPlacesInPlace(fileOnly, fileOnly, items));
        // Twelve bookmarks were written before the checkpoint. Without the query and the tag's
        // entry ten are left; the repeated URL and the local file still count here, as those are
        // dropped only when the items are filed in a document.
        QCOMPARE(CountLinks(items), 10);
        QVERIFY(!FirefoxPlaces::ReadPlacesInPlace(places, places, items));

        Document fromProfile;
        TestSupport::DocumentRipper fromProfileRip(fromProfile);
        Prepare(fromProfile);
        // The format is left at its default, which stands for a Firefox profile. The path names
        // the profile's folder, not the database in it.
        BrowserProfile profile;
        profile.path = work.QPath(QStringLiteral("profile"));
        QVERIFY(fromProfileRip.ImportBrowserProfile(profile));

        const QStringList expected = {
            "default|https://known.example/|Known|3",
            "default|http://menu.example/|Menu link|0",
            "Mozilla Firefox|https://support.mozilla.org/products/firefox|Get Help|0",
            "Mozilla Firefox|https://untitled.example/||0",
            "Local|https://town.example/?a=1&b=2|Town paper|0",
            "News|https://world.example/|World|0",
            "Bookmarks Toolbar|https://cafe.example/|Caf\u00e9 & Bar|0",
            "Bookmarks Toolbar|https://latest.example/|Latest|0",
            "Other Bookmarks|https://unfiled.example/|Unfiled one|0",
            "Mobile Bookmarks|https://phone.example/|Phone|0"};
        QCOMPARE(LinkRows(fromProfile), expected);

        Document fromExport;
        Prepare(fromExport);
        // What the browser's "Export Bookmarks to HTML" writes for them, by hand; the mobile
        // bookmarks, which the export leaves out, as a last folder; the query is no bookmark.
        RipHtml(fromExport, {TestSupport::Fixture(QStringLiteral("firefox_bookmarks.html"))});
        // The profile's rows were compared with the literal list above, so agreement here holds
        // the export to that list too, and two equally wrong rips cannot pass.
        QCOMPARE(LinkRows(fromProfile), LinkRows(fromExport));
        QCOMPARE(CategoryRows(fromProfile), CategoryRows(fromExport));
        // A folder without links still becomes a category, with its name as code and description,
        // order 9999 and export flag 1. LinkRows could not show it.
        QVERIFY(CategoryRows(fromProfile).contains("Empty|Empty|9999|1"));
        // A rip that added links must mark the document as changed; the counterpart is
        // unreadableProfileChangesNothing, where the flag must stay false.
        QVERIFY(fromProfile.modified);
        // The original is untouched by the rip: its log still holds the last bookmark.
        QVERIFY(QFileInfo(places + QStringLiteral("-wal")).size() > 0);
    }

    void chromiumBookmarksRipAsTheirExport()
    {
        TestSupport::WorkFolder work;
        // Folders nested in the bar and in "other", a URL twice.
        Write(
            work.QPath(QStringLiteral("Default/Bookmarks")),
            TestSupport::ReadAll(TestSupport::Fixture(QStringLiteral("chromium_Bookmarks.json"))));
        Document fromProfile;
        TestSupport::DocumentRipper fromProfileRip(fromProfile);
        Prepare(fromProfile);
        BrowserProfile profile;
        profile.browser = QStringLiteral("chromium");
        // The format has to be set here, because a default profile is read as a Firefox one.
        profile.format = BrowserProfile::Format::ChromiumJson;
        profile.path = work.QPath(QStringLiteral("Default"));
        QVERIFY(fromProfileRip.ImportBrowserProfile(profile));
        // The bar's own links go to "Bookmarks bar", but "Other page" and "Phone page" land in the
        // default category, unlike in Firefox, whose other and mobile bookmarks get categories.
        // "After Qt" returning to "Dev" after a "Qt" link shows that leaving a nested folder
        // restores the outer one. "Qt <docs> & more" must arrive with its special characters
        // whether it comes from JSON or HTML.
        const QStringList expected = {"default|https://known.example/|Known|3",
                                      "Bookmarks bar|https://start.example/|Start page|0",
                                      "Qt|https://doc.qt.io/qt-6/|Qt <docs> & more|0",
                                      "Dev|https://after.example/|After Qt|0",
                                      "default|https://other.example/|Other page|0",
                                      "Reading|https://read.example/1|Article|0",
                                      "default|https://phone.example/|Phone page|0"};
        QCOMPARE(LinkRows(fromProfile), expected);

        Document fromExport;
        Prepare(fromExport);
        // What the browser's "Export bookmarks" writes for that file, by hand.
        RipHtml(fromExport, {TestSupport::Fixture(QStringLiteral("chromium_bookmarks.html"))});
        QCOMPARE(LinkRows(fromProfile), LinkRows(fromExport));
        QCOMPARE(CategoryRows(fromProfile), CategoryRows(fromExport));
    }

    void profilesAreFoundWhereTheBrowsersKeepThem_data()
    {
        // Says whether the search is given a configuration folder of its own or an empty one. The
        // same tree is on disk for both rows, so the differences in the expected lists come from
        // this argument alone.
        QTest::addColumn<bool>("ownConfigFolder");
        QTest::addColumn<QStringList>("expected");
        // "@" stands for the work folder, whose path is known only when the test runs. The list is
        // shared by both rows because the Firefox folders lie under the home folder whatever the
        // configuration folder is. "work" precedes "default-release" as its section comes first in
        // profiles.ini, although it is numbered Profile1.
        const QStringList firefox = {
            "firefox|work|@/elsewhere/work.profile|places",
            "firefox|default-release|@/home/.mozilla/firefox/abcd1234.default-release|places",
            "firefox|noname.folder|@/home/.mozilla/firefox/noname.folder|places",
            "firefox|snap|@/home/snap/firefox/common/.mozilla/firefox/snap.default|places",
            "firefox|flat|@/home/.var/app/org.mozilla.firefox/.mozilla/firefox/flat.default|"
            "places"};
        const QStringList brave = {"brave|Default|@/home/.var/app/com.brave.Browser/config/"
                                   "BraveSoftware/Brave-Browser/Default|json"};
        // Profile 3 precedes Profile 10, so folders are ordered by number and not as text, where
        // "10" would come before "3". Names come from Local State where it has one; Profile 10 is
        // not listed there and keeps its folder's name. The tree under xdg is not found in this
        // row.
        QTest::newRow("configuration in the home folder")
            << false
            << firefox +
                   QStringList{"chromium|Default|@/home/snap/chromium/common/chromium/Default|json",
                               "chrome|Person 1|@/home/.config/google-chrome/Default|json",
                               "chrome|Work|@/home/.config/google-chrome/Profile 3|json",
                               "chrome|Profile 10|@/home/.config/google-chrome/Profile "
                               "10|json"} +
                   brave;
        // With a configuration folder given, Chromium is found there and home/.config is not
        // searched, so the three Chrome profiles vanish. The snap and Flatpak folders are still
        // found below the home folder.
        QTest::newRow("XDG_CONFIG_HOME elsewhere")
            << true
            << firefox +
                   QStringList{
                       "chromium|Default|@/xdg/chromium/Default|json",
                       "chromium|Default|@/home/snap/chromium/common/chromium/Default|json"} +
                   brave;
    }

    void profilesAreFoundWhereTheBrowsersKeepThem()
    {
        QFETCH(bool, ownConfigFolder);
        QFETCH(QStringList, expected);
        TestSupport::WorkFolder work;
        // The temporary folder may be reached through a symbolic link. Resolving it once gives the
        // paths written into profiles.ini and the expected rows the same form as resolved paths in
        // the result.
        const QString root = QFileInfo(work.path()).canonicalFilePath();
        const QString home = root + QStringLiteral("/home");
        const QString firefox = home + QStringLiteral("/.mozilla/firefox");
        // Each section tests one rule. Profile1 has an absolute path, Profile0 has CRLF line ends,
        // Profile2 has a folder without a database and is left out, Profile3 repeats the folder of
        // Profile0 and is dropped in favour of the first, and Profile4 has no name and takes its
        // folder's. The Install and General sections are no profiles.
        Write(firefox + QStringLiteral("/profiles.ini"),
              "[Install4F96D1932A9F858E]\nDefault=abcd1234.default-release\nLocked=1\n\n"
              "[Profile1]\nName=work\nIsRelative=0\nPath=" +
                  root.toStdString() +
                  "/elsewhere/work.profile\n\n"
                  "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\n"
                  "Path=abcd1234.default-release\r\nDefault=1\r\n\r\n"
                  "[Profile2]\nName=never-started\nIsRelative=1\nPath=zzzz.never\n\n"
                  "[Profile3]\nName=same folder again\nIsRelative=1\n"
                  "Path=abcd1234.default-release\n\n"
                  "[Profile4]\nIsRelative=1\nPath=noname.folder\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n");
        // The folder exists but has no places.sqlite, so what excludes this profile is the missing
        // database and not a missing folder.
        QDir().mkpath(firefox + QStringLiteral("/zzzz.never"));
        const QStringList placesFiles = {
            firefox + QStringLiteral("/abcd1234.default-release/places.sqlite"),
            firefox + QStringLiteral("/noname.folder/places.sqlite"),
            root + QStringLiteral("/elsewhere/work.profile/places.sqlite"),
            home + QStringLiteral("/snap/firefox/common/.mozilla/firefox/snap.default/"
                                  "places.sqlite"),
            home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox/flat.default/"
                                  "places.sqlite")};
        // Empty files are enough: the search is expected to list a profile because its file is
        // there, without opening it as a database.
        for (const QString& places : placesFiles)
            Write(places, "");
        // This relative path is resolved against the folder of its own profiles.ini, not against
        // the one in the home folder.
        Write(home + QStringLiteral("/snap/firefox/common/.mozilla/firefox/profiles.ini"),
              "[Profile0]\nName=snap\nIsRelative=1\nPath=snap.default\n");
        Write(home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini"),
              "[Profile0]\nName=flat\nIsRelative=1\nPath=flat.default\n");

        const QString chrome = home + QStringLiteral("/.config/google-chrome");
        // Written out of order, so the creation order does not match the expected one. "System
        // Profile" has a Bookmarks file like the others and yet appears in neither expected list:
        // the search must leave it out by its name.
        for (const char* folder : {"Profile 10", "Default", "Profile 3", "System Profile"})
            Write(chrome + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/Bookmarks"),
                  "{}");
        QDir().mkpath(chrome + QStringLiteral("/Profile 4")); // never used: no Bookmarks file
        // Names only two of the folders, so that both the lookup and the fallback to the folder's
        // name are tested.
        Write(chrome + QStringLiteral("/Local State"),
              R"({"profile":{"info_cache":{"Default":{"name":"Person 1"},
                  "Profile 3":{"name":"Work"}}}})");
        Write(home + QStringLiteral("/.var/app/com.brave.Browser/config/BraveSoftware/"
                                    "Brave-Browser/Default/Bookmarks"),
              "{}");
        // Present in both rows, but found only when the search is given the xdg folder.
        Write(root + QStringLiteral("/xdg/chromium/Default/Bookmarks"), "{}");
        Write(home + QStringLiteral("/snap/chromium/common/chromium/Default/Bookmarks"), "{}");

        // An empty QString means that no configuration folder is set; the search then uses .config
        // in the home folder.
        const std::vector<BrowserProfile> found = BrowserProfiles::Find(
            home, ownConfigFolder ? root + QStringLiteral("/xdg") : QString());
        // Changes the test's own copy fetched from the row, and must come before the comparison,
        // as found paths start with the real root.
        expected.replaceInStrings(QStringLiteral("@"), root);
        QCOMPARE(ProfileRows(found), expected);
    }

    // Small files of either format, each with one thing the rip must get right.
    void smallFilesRip_data()
    {
        QTest::addColumn<bool>("xbel");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expected");
        // The mark's three bytes stand before the XML declaration, which must otherwise be the
        // very start of the file; the reader has to accept them and still find the folder.
        QTest::newRow("XBEL after a UTF-8 byte order mark")
            << true
            << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<xbel><folder><title>F</title>"
                          "<bookmark href=\"https://a.example/\"><title>A</title></bookmark>"
                          "</folder></xbel>\n")
            << QStringList{"F|https://a.example/|A|0"};
        // An empty href and a missing one are both passed over without ending the read: the good
        // bookmark after them must arrive.
        QTest::newRow("XBEL bookmark without an address")
            << true
            << QByteArray("<xbel><bookmark href=\"\"><title>E</title></bookmark><bookmark><title>"
                          "N</title></bookmark><bookmark href=\"https://b.example/\"><title>B"
                          "</title></bookmark></xbel>")
            << QStringList{"default|https://b.example/|B|0"};
        // The same rule for JSON: an empty url drops that entry only. The "other" root has no name
        // here and its link goes to the default category.
        QTest::newRow("Chromium bookmark without an address")
            << false
            << QByteArray("{\"roots\": {\"other\": {\"children\": [{\"type\": \"url\", \"name\": "
                          "\"E\", \"url\": \"\"}, {\"type\": \"url\", \"name\": \"B\", \"url\": "
                          "\"https://b.example/\"}]}}}")
            << QStringList{"default|https://b.example/|B|0"};
        // Without a "name" for the root, the category must still be called "Bookmarks bar", and
        // not be empty or the default one.
        QTest::newRow("Chromium bar without a name")
            << false
            << QByteArray("{\"roots\": {\"bookmark_bar\": {\"children\": [{\"type\": \"url\", "
                          "\"name\": \"A\", \"url\": \"https://a.example/\"}]}}}")
            << QStringList{"Bookmarks bar|https://a.example/|A|0"};
    }

    void smallFilesRip()
    {
        QFETCH(bool, xbel);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        TestSupport::WorkFolder work;
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        BrowserProfile profile;
        profile.format = BrowserProfile::Format::ChromiumJson;
        profile.path = work.QPath(QStringLiteral("profile"));
        // An XBEL file may lie anywhere, as it goes through ImportHtmlFile, which takes this
        // format too. The JSON must lie where the profile expects its bookmarks file, since the
        // import is given the profile and not a file.
        const QString file =
            xbel ? work.QPath(QStringLiteral("small.xbel")) : profile.BookmarksFile();
        Write(file, content.toStdString());
        QVERIFY(xbel ? rip.ImportHtmlFile(file.toStdString()) : rip.ImportBrowserProfile(profile));
        // Skips the link that Prepare added and compares only what the rip brought in.
        QCOMPARE(LinkRows(doc).mid(1), expected);
    }

    // A database written on Windows holds the category "Caf\xe9"; a folder "Caf\u00e9" of any
    // source files its links there, as the HTML rip does, and makes no second category.
    void folderThatReadsAsAStoredCodeIsThatCategory_data()
    {
        // Selects the branch of the test that writes the input; a value other than "xbel" or
        // "firefox" falls through to the Chromium branch.
        QTest::addColumn<QString>("source");
        QTest::newRow("XBEL file") << QStringLiteral("xbel");
        QTest::newRow("Firefox profile") << QStringLiteral("firefox");
        QTest::newRow("Chromium profile") << QStringLiteral("chromium");
    }

    void folderThatReadsAsAStoredCodeIsThatCategory()
    {
        QFETCH(QString, source);
        TestSupport::WorkFolder work;
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        // The single byte E9 is the letter in the Windows code page, while the sources below carry
        // it as the two UTF-8 bytes C3 A9. Comparing bytes would find no match and create a second
        // category, so the rip has to compare what the codes read as.
        doc.db().categories.push_back(std::make_unique<Category>("Caf\xe9", "Coffee", 3, 1));
        BrowserProfile profile;
        profile.path = work.QPath(QStringLiteral("profile"));
        if (source == "xbel") {
            const QString file = work.QPath(QStringLiteral("cafe.xbel"));
            Write(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
                        "<folder><title>Caf\xc3\xa9</title>\n<bookmark href=\"https://n.example/\">"
                        "<title>N</title></bookmark>\n</folder>\n</xbel>\n");
            QVERIFY(rip.ImportHtmlFile(file.toStdString()));
        } else if (source == "firefox") {
            {
                // The inner block destroys the writer before the import, so that this test reads a
                // closed database; the locked case has its own test.
                PlacesWriter writer(profile.BookmarksFile());
                writer.Bookmark(
                    writer.Folder(writer.RootId(PlacesWriter::Root::Menu), "Caf\xc3\xa9"), "N",
                    "https://n.example/");
            }
            QVERIFY(rip.ImportBrowserProfile(profile));
        } else {
            profile.format = BrowserProfile::Format::ChromiumJson;
            Write(profile.BookmarksFile(),
                  "{\"roots\": {\"other\": {\"children\": [{\"type\": \"folder\", \"name\": "
                  "\"Caf\xc3\xa9\", \"children\": [{\"type\": \"url\", \"name\": \"N\", "
                  "\"url\": \"https://n.example/\"}]}]}}}");
            QVERIFY(rip.ImportBrowserProfile(profile));
        }
        // The known link and the ripped one, so the index 1 used below is the ripped link.
        QCOMPARE(doc.db().links.size(), size_t(2));
        QCOMPARE(doc.db().links[1]->url, std::string("https://n.example/"));
        // The link takes the stored code byte for byte, not the UTF-8 spelling of the folder;
        // otherwise it would refer to a category that does not exist.
        QCOMPARE(doc.db().links[1]->category1, std::string("Caf\xe9"));
        // Only the default category and the stored one: the folder made none of its own.
        QCOMPARE(doc.db().categories.size(), size_t(2));
    }

    // A damaged tree is read in the browser's order and ends: children by their positions, not
    // their ids; a root that is a child of the menu it holds is not walked into.
    void placesTreeIsReadInOrderAndEnds_data()
    {
        // SQL run on the finished database, or empty to leave it as it was written.
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QStringList>("expected");
        const QStringList inOrder = {"default|https://a.example/|A|0",
                                     "default|https://b.example/|B|0",
                                     "default|https://c.example/|C|0"};
        QTest::newRow("as written") << QByteArray() << inOrder;
        // Subtracting from 10 reverses the order while the ids stay: positions 0, 1, 2 would
        // become 10, 9, 8, so C is read first. A reader that sorted by id would still give A, B,
        // C.
        QTest::newRow("positions against ids")
            << QByteArray("UPDATE moz_bookmarks SET position = 10 - position WHERE parent = "
                          "(SELECT id FROM moz_bookmarks WHERE guid = 'menu________')")
            << QStringList{inOrder[2], inOrder[1], inOrder[0]};
        // The menu is a child of the root, and this makes the root a child of the menu. A walk
        // that followed each child folder would go round for ever; the expected result is the
        // three links, once each.
        QTest::newRow("root and menu each other's parent")
            << QByteArray("UPDATE moz_bookmarks SET parent = (SELECT id FROM moz_bookmarks WHERE "
                          "guid = 'menu________') WHERE guid = 'root________'")
            << inOrder;
    }

    void placesTreeIsReadInOrderAndEnds()
    {
        QFETCH(QByteArray, change);
        QFETCH(QStringList, expected);
        TestSupport::WorkFolder work;
        const QString file = work.QPath(QStringLiteral("profile/places.sqlite"));
        {
            // The block closes the writer before the SQL below changes the same file through a
            // call of its own.
            PlacesWriter writer(file);
            const int64_t menu = writer.RootId(PlacesWriter::Root::Menu);
            for (const char* name : {"A", "B", "C"})
                writer.Bookmark(menu, name,
                                "https://" + QByteArray(name).toLower().toStdString() +
                                    ".example/");
        }
        if (!change.isEmpty())
            PlacesWriter::Execute(file, change.constData());
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        BrowserProfile profile;
        profile.path = work.QPath(QStringLiteral("profile"));
        QVERIFY(rip.ImportBrowserProfile(profile));
        QCOMPARE(LinkRows(doc).mid(1), expected);
        // Neither the menu nor the root that has become its child may turn up as a category.
        QCOMPARE(CategoryRows(doc), QStringList{"default|The Default Category|1|0"});
    }

    // A read stops, with its reason, past its number of rows or its time.
    void placesReadHasLimits_data()
    {
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("what");
        // Each row puts the other limit out of reach, so that the message can come from one cause
        // only: 2000 bookmarks exceed 7 rows but should not take 20 seconds.
        QTest::newRow("rows") << qint64(7) << 20000 << QStringLiteral(": more than 7 bookmarks");
        // A limit of 0 ms is exceeded by a read that takes any time at all, so the row does not
        // depend on the machine's speed; a million rows are far more than the 2000 written.
        QTest::newRow("time") << qint64(1000000) << 0
                              << QStringLiteral(": reading the bookmarks took longer than 0 ms");
    }

    void placesReadHasLimits()
    {
        QFETCH(qint64, rows);
        QFETCH(int, milliseconds);
        QFETCH(QString, what);
        TestSupport::WorkFolder work;
        const QString file = work.QPath(QStringLiteral("places.sqlite"));
        {
            PlacesWriter writer(file);
            // One transaction for the 2000 insertions; otherwise SQLite would commit each of them
            // separately, which is far slower.
            writer.Begin();
            for (int i = 0; i < 2000; ++i)
                writer.Bookmark(writer.RootId(PlacesWriter::Root::Menu), "Link",
                                "https://many.example/" + std::to_string(i));
            writer.Commit();
        }
        BookmarkItems items;
        // The default limits must admit this file. It also shows that the failure below comes from
        // the limits and not from the database.
        QVERIFY(FirefoxPlaces::ReadPlacesInPlace(file, file, items));
        QCOMPARE(CountLinks(items), 2000);
        FirefoxPlaces::Limits limits;
        limits.rows = rows;
        limits.milliseconds = milliseconds;
        // Receives the list still holding 2000 links from the read before, so the check for an
        // empty list at the end proves that a stopped read leaves neither old nor partial items
        // behind.
        const Status status = FirefoxPlaces::ReadPlacesInPlace(file, file, items, limits);
        QVERIFY(!status);
        // The whole message is compared: the file's path followed directly by the reason, with the
        // limit's own number in it.
        QCOMPARE(status.message(), file + what);
        QVERIFY(items.empty());
    }

    // Two profiles of profiles.ini ripped together give what their two exports give.
    void twoProfilesRipAsTwoExports()
    {
        TestSupport::WorkFolder work;
        const QString home = work.QPath(QStringLiteral("home"));
        const QString firefox = home + QStringLiteral("/.mozilla/firefox");
        Write(firefox + QStringLiteral("/profiles.ini"),
              "[Profile0]\nName=default-release\nIsRelative=1\nPath=one.default-release\n\n"
              "[Profile1]\nName=work\nIsRelative=1\nPath=two.work\n");
        using Root = PlacesWriter::Root;
        {
            PlacesWriter one(firefox + QStringLiteral("/one.default-release/places.sqlite"));
            one.Bookmark(one.RootId(Root::Menu), "Home page", "https://home.example/");
            // Both profiles have a folder "Daily" with the same weather page, one in the toolbar
            // and one in the menu. The folders must become one category, and the page must be kept
            // once, with the first profile's title.
            one.Bookmark(one.Folder(one.RootId(Root::Toolbar), "Daily"), "Weather",
                         "https://weather.example/");
        }
        {
            PlacesWriter two(firefox + QStringLiteral("/two.work/places.sqlite"));
            const int64_t projects = two.Folder(two.RootId(Root::Menu), "Daily");
            two.Bookmark(projects, "Weather twice", "https://weather.example/");
            two.Bookmark(projects, "Tracker", "https://tracker.example/");
        }
        // The order found here has to match the order of the two HTML files below, because the
        // first of two equal URLs decides the title that stays.
        const std::vector<BrowserProfile> profiles = BrowserProfiles::Find(home, QString());
        QCOMPARE(profiles.size(), size_t(2));
        Document fromProfiles;
        // One ripper for both profiles, as RipHtml uses one for both files; the comparison is
        // between two rips of equal extent.
        TestSupport::DocumentRipper fromProfilesRip(fromProfiles);
        Prepare(fromProfiles);
        for (const BrowserProfile& profile : profiles)
            QVERIFY(fromProfilesRip.ImportBrowserProfile(profile));

        const char* header = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n"
                             "<H1>Bookmarks Menu</H1>\n\n<DL><p>\n";
        // Holds the same bookmarks as the first database, in the same order. The toolbar is marked
        // by its PERSONAL_TOOLBAR_FOLDER attribute, and "Daily" is nested in it.
        Write(work.QPath(QStringLiteral("one.html")),
              std::string(header) +
                  "    <DT><A HREF=\"https://home.example/\" ADD_DATE=\"1700000000\">Home "
                  "page</A>\n"
                  "    <DT><H3 ADD_DATE=\"1700000000\" PERSONAL_TOOLBAR_FOLDER=\"true\">Bookmarks "
                  "Toolbar</H3>\n    <DL><p>\n"
                  "        <DT><H3 ADD_DATE=\"1700000000\">Daily</H3>\n        <DL><p>\n"
                  "            <DT><A HREF=\"https://weather.example/\">Weather</A>\n"
                  "        </DL><p>\n    </DL><p>\n</DL>\n");
        // Here "Daily" lies directly in the menu, as in the second database.
        Write(work.QPath(QStringLiteral("two.html")),
              std::string(header) +
                  "    <DT><H3 ADD_DATE=\"1700000000\">Daily</H3>\n    <DL><p>\n"
                  "        <DT><A HREF=\"https://weather.example/\">Weather twice</A>\n"
                  "        <DT><A HREF=\"https://tracker.example/\">Tracker</A>\n"
                  "    </DL><p>\n</DL>\n");
        Document fromExports;
        Prepare(fromExports);
        RipHtml(fromExports,
                {work.QPath(QStringLiteral("one.html")), work.QPath(QStringLiteral("two.html"))});
        QCOMPARE(LinkRows(fromProfiles), LinkRows(fromExports));
        QCOMPARE(CategoryRows(fromProfiles), CategoryRows(fromExports));
        // Known link, home page, weather and tracker: five would mean that the weather page was
        // kept twice. The count also rules out that both documents agree only because nothing was
        // imported.
        QCOMPARE(fromProfiles.db().links.size(), size_t(4));
    }

    // One rip of several profiles: the one that cannot be read is skipped with its error, the
    // others are ripped, and the message counts the profiles read.
    void ripGoesOnPastAnUnreadableProfile()
    {
        TestSupport::WorkFolder work;
        // Three profiles with the unreadable one in the middle, so that the test shows both that
        // earlier links are kept and that the rip goes on afterwards.
        std::vector<BrowserProfile> profiles(3);
        for (int i = 0; i < 3; ++i) {
            profiles[i].format = BrowserProfile::Format::ChromiumJson;
            profiles[i].path = work.QPath(QStringLiteral("p%1").arg(i));
        }
        const auto bookmarks = [](const char* url) {
            return std::string("{\"roots\": {\"other\": {\"children\": [{\"type\": \"url\", "
                               "\"name\": \"N\", \"url\": \"") +
                   url + "\"}]}}}";
        };
        Write(profiles[0].BookmarksFile(), bookmarks("https://one.example/"));
        // Valid JSON that breaks off after the key, so the parse fails for this profile only.
        Write(profiles[1].BookmarksFile(), "{\"roots\": ");
        Write(profiles[2].BookmarksFile(), bookmarks("https://three.example/"));
        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        const RipResult result = rip.RipBrowserProfiles(profiles);
        // A skipped profile does not make the whole rip a failure; its error is reported in the
        // skipped list instead.
        QVERIFY(result.status);
        QCOMPARE(result.added, 2);
        // Says 2 profiles though 3 were given, since only those that could be read are counted.
        QCOMPARE(result.message, std::string("2 New links imported from 2 browser profiles."));
        QCOMPARE(result.skipped.size(), size_t(1));
        QVERIFY(result.skipped[0].message().startsWith(
            QDir::toNativeSeparators(profiles[1].BookmarksFile())));
        QCOMPARE(LinkRows(doc).mid(1), (QStringList{"default|https://one.example/|N|0",
                                                    "default|https://three.example/|N|0"}));

        // An empty list, unlike a list with one bad profile, is an error of the rip itself.
        const RipResult none = rip.RipBrowserProfiles({});
        QVERIFY(!none.status);
        QCOMPARE(none.status.message(), QStringLiteral("No browser profile found."));
    }

    // A profile that cannot be read says which file and what is wrong, and adds nothing.
    void unreadableProfileChangesNothing_data()
    {
        QTest::addColumn<bool>("firefox");
        // Either the bytes of the file or one of the keywords "schema:other", "schema:noroots",
        // "schema:view" and "damaged", for which the test builds a database. A new keyword needs a
        // branch in the test; without one it is written to the file as plain text.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("what");
        QByteArray noise(8192, '\0');
        // A formula instead of a random generator, so each run gets the same bytes. They begin 13,
        // 151, whereas an SQLite file begins with the text "SQLite format 3".
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = static_cast<char>((i * 7919 + 13) % 251);
        QTest::newRow("places.sqlite of random bytes")
            << true << noise << QStringLiteral("file is not a database");
        QTest::newRow("places.sqlite of another program")
            << true << QByteArray("schema:other") << QStringLiteral("known layout");
        QTest::newRow("places.sqlite without the roots")
            << true << QByteArray("schema:noroots")
            << QStringLiteral("known layout (no bookmarks menu)");
        // The view never runs out of rows, so the reader has to refuse it by its kind before
        // selecting from it; a reader that only looked for the name and columns would accept it.
        QTest::newRow("places.sqlite of an endless view in place of its table")
            << true << QByteArray("schema:view")
            << QStringLiteral("known layout (moz_bookmarks is a view, not a table)");
        QTest::newRow("places.sqlite damaged inside")
            << true << QByteArray("damaged") << QStringLiteral("malformed");
        // The first 700 bytes of the fixture that chromiumBookmarksRipAsTheirExport reads whole,
        // so the cut is what makes it unreadable.
        QTest::newRow("Bookmarks cut short")
            << false
            << QByteArray::fromStdString(TestSupport::ReadAll(TestSupport::Fixture(
                                             QStringLiteral("chromium_Bookmarks.json"))))
                   .left(700)
            << QStringLiteral("not a valid bookmarks file:");
        // Well-formed JSON, so it passes the parser and has to be refused for its content, with a
        // different message.
        QTest::newRow("Bookmarks without roots")
            << false << QByteArray(R"({"version": 1, "children": []})")
            << QStringLiteral("it has no \"roots\" object");
        QTest::newRow("Bookmarks of plain text")
            << false << QByteArray("Bookmarks\n") << QStringLiteral("not a valid bookmarks file:");
    }

    void unreadableProfileChangesNothing()
    {
        QFETCH(bool, firefox);
        QFETCH(QByteArray, content);
        QFETCH(QString, what);
        TestSupport::WorkFolder work;
        BrowserProfile profile;
        profile.path = work.QPath(QStringLiteral("profile"));
        profile.format =
            firefox ? BrowserProfile::Format::FirefoxPlaces : BrowserProfile::Format::ChromiumJson;
        const QString file = profile.BookmarksFile();
        // Needed before the SQL branches, because SQLite can create a database file but not the
        // folder it lies in.
        QDir().mkpath(profile.path);
        if (content == "schema:other") {
            PlacesWriter::Execute(file, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)");
        } else if (content == "schema:noroots") {
            // Creates a complete database and closes it at once; deleting the rows then leaves the
            // right tables with no roots in them, which separates this case from the foreign
            // schema above.
            PlacesWriter(file).Close();
            PlacesWriter::Execute(file, "DELETE FROM moz_bookmarks");
        } else if (content == "schema:view") {
            PlacesWriter(file).Close();
            // Starts with a row that carries the root's guid, and each further row is a child of
            // the one before: id 2 has parent 1, id 3 has parent 2, without an end condition. The
            // columns have the names the real table uses.
            PlacesWriter::Execute(
                file, "DROP TABLE moz_bookmarks; CREATE VIEW moz_bookmarks AS WITH RECURSIVE "
                      "r(id, type, fk, parent, position, title, guid) AS (SELECT 1, 2, NULL, 0, 0, "
                      "'', 'root________' UNION ALL SELECT id + 1, 2, NULL, id, 0, 'x', 'g' || id "
                      "FROM r) SELECT * FROM r");
        } else if (content == "damaged") {
            {
                // Enough links to spread the table over many pages. The writer is closed at the
                // end of the block, so that the data is in the main file when it is overwritten.
                PlacesWriter writer(file);
                writer.Begin();
                for (int i = 0; i < 3000; ++i)
                    writer.Bookmark(writer.RootId(PlacesWriter::Root::Menu), "Link",
                                    "https://damaged.example/" + std::to_string(i));
                writer.Commit();
            }
            // Spoil the pages of the tables, keep the header and the schema page.
            QFile spoil(file);
            // Opening for reading and writing keeps the contents; opening for writing alone would
            // empty the file.
            QVERIFY(spoil.open(QIODevice::ReadWrite));
            // Guards the arithmetic below: with more than 65536 bytes, leaving out 32768 at the
            // start and 4096 at the end still overwrites over 28672 bytes.
            QVERIFY(spoil.size() > 64 * 1024);
            // The first 32768 bytes stay intact, so the file still opens as a database with a
            // known layout and the damage shows only while its rows are read.
            spoil.seek(8 * 4096);
            spoil.write(QByteArray(static_cast<int>(spoil.size()) - 8 * 4096 - 4096, '\xA5'));
        } else {
            Write(file, content.toStdString());
        }

        Document doc;
        TestSupport::DocumentRipper rip(doc);
        Prepare(doc);
        // Taken after Prepare and before the import, so the later comparison covers the known link
        // and the default category as well as additions.
        const QStringList linksBefore = LinkRows(doc);
        const QStringList categoriesBefore = CategoryRows(doc);
        const Status status = rip.ImportBrowserProfile(profile);
        QVERIFY(!status);
        // The message must start with the file's path in the platform's own notation, then a
        // colon, and contain the reason after it.
        QVERIFY2(status.message().startsWith(QDir::toNativeSeparators(file) + QStringLiteral(": ")),
                 qPrintable(status.message()));
        QVERIFY2(status.message().contains(what), qPrintable(status.message()));
        QCOMPARE(LinkRows(doc), linksBefore);
        QCOMPARE(CategoryRows(doc), categoriesBefore);
        // Prepare fills the lists directly without setting this flag, so a true value here could
        // only come from the failed import.
        QVERIFY(!doc.modified);
    }
};

// Supplies a main function with an application object that needs no display. The moc file is
// included after it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestBrowserImport)
#include "tst_browserimport.moc"
