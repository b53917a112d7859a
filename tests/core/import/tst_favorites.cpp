/*
 * Checks how Internet shortcut text is read and how folders of shortcuts and dropped paths turn
 * into links and categories of a document. The lower layer is tested on strings through IniFile,
 * without a document. The import tests write real files into a work folder, run a DocumentRipper
 * on a fresh TestDocument and then compare the links, categories and modified flag it leaves
 * behind. The test class has no fields, so no test depends on another having run. Within a test
 * the order matters: files and seeded links must exist before the import, because addresses
 * already in the document are not added again.
 */
#include "common/DocumentRipper.h"
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The address is written as given, with no escaping or trimming, so callers can pass blanks or an
// empty string to exercise the reader.
void Shortcut(const QString& path, const std::string& url)
{
    TestSupport::WriteAll(path, "[InternetShortcut]\r\nURL=" + url + "\r\n");
}

// Gives one "category|description|url|visits" row per link, sorted so that a comparison does not
// depend on the order in which folders are listed. The sort goes by character code: "News" comes
// before "default", and an empty description comes last in its category because "|" sorts after
// the letters.
QStringList SortedLinks(const Document& doc)
{
    QStringList rows;
    for (const auto& link : doc.db().links) {
        rows << QString::fromStdString(link->category1 + "|" + link->description + "|" + link->url +
                                       "|" + std::to_string(link->visits));
    }
    rows.sort();
    return rows;
}

} // namespace

// Qt Test finds the tests as private slots and calls a slot named X_data first, then X once for
// each row it added. Renaming one of a pair without the other breaks that link.
class TestFavorites : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void profileStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "[InternetShortcut]\r\nURL=http://a/\r\n"
                               << "http://a/";
        QTest::newRow("section and key in other case, blanks around")
            << "[ internetshortcut ]\n  url =  http://a/  \n"
            << "http://a/";
        // A result of <FAIL> means the key was not found, since that is the default passed in by
        // profileStrings.
        QTest::newRow("key of another section is not taken")
            << "[Other]\nURL=http://x/\n[InternetShortcut]\nIconIndex=0\n"
            << "<FAIL>";
        // The search ends with the first matching section, so the address in the second one is
        // never reached and the default comes back.
        QTest::newRow("the first section of the name is read")
            << "[InternetShortcut]\nIDList=\n[InternetShortcut]\nURL=http://late/\n"
            << "<FAIL>";
        QTest::newRow("the first key of the name wins")
            << "[InternetShortcut]\nURL=http://1/\nURL=http://2/\n"
            << "http://1/";
        // An empty string must stay distinct from the default: a present but empty key is still a
        // find.
        QTest::newRow("an empty value is a value") << "[InternetShortcut]\nURL=\n"
                                                   << "";
        QTest::newRow("the value keeps its equals signs")
            << "[InternetShortcut]\nURL=http://q/?a=b\n"
            << "http://q/?a=b";
        QTest::newRow("comments and lines without a key are passed over")
            << "; note\n[InternetShortcut]\n;URL=http://c/\nnoise\nURL=http://d/\n"
            << "http://d/";
        QTest::newRow("no section") << "URL=http://a/\n"
                                    << "<FAIL>";
        QTest::newRow("one pair of quotes around the value is removed")
            << "[InternetShortcut]\nURL= \"\"http://q/\"\" \n"
            << "\"http://q/\"";
        QTest::newRow("a quote on one side only stays") << "[InternetShortcut]\nURL=\"http://q/\n"
                                                        << "\"http://q/";
        QTest::newRow("quotes inside the value stay")
            << "[InternetShortcut]\nURL=http://q/?a=\"b\"&c\n"
            << "http://q/?a=\"b\"&c";
    }
    void profileStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(QString::fromStdString(IniFile::ReadStringFromText(
                     text.toStdString(), "InternetShortcut", "URL", "<FAIL>")),
                 value);
    }

    // Shortcut files as Windows writes them, each in a Favorites folder of its own.
    void shortcutFilesAsWindowsWritesThem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("url");
        const auto utf16le = [](const QString& text) {
            QByteArray bytes("\xff\xfe");
            for (const QChar c : text) {
                bytes += static_cast<char>(c.unicode() & 0xFF);
                bytes += static_cast<char>(c.unicode() >> 8);
            }
            return bytes;
        };
        QTest::newRow("UTF-16LE with its byte order mark")
            << utf16le(QStringLiteral("[InternetShortcut]\r\nURL=http://w.example/caf\u00e9\r\n"))
            << QStringLiteral("http://w.example/caf\u00e9");
        QTest::newRow("UTF-8 byte order mark")
            << QByteArray("\xef\xbb\xbf[InternetShortcut]\r\nURL=http://bom.example/\r\n")
            << QStringLiteral("http://bom.example/");
        QTest::newRow("quoted address")
            << QByteArray("[InternetShortcut]\r\nURL=\"http://quoted.example/a b\"\r\n")
            << QStringLiteral("http://quoted.example/a b");
        // The plain section holds only question marks for the three characters that the code page
        // could not express. The base64 run ZeVnLIqe carries 48 bits, which are the UTF-16 units
        // 65e5, 672c and 8a9e.
        QTest::newRow("the UTF-7 address of the .W section is taken")
            << QByteArray("[InternetShortcut]\r\nURL=http://ja.example/???\r\n"
                          "[InternetShortcut.W]\r\nURL=http://ja.example/+ZeVnLIqe-\r\n")
            << QStringLiteral("http://ja.example/\u65e5\u672c\u8a9e");
        QTest::newRow("an empty .W address is passed over")
            << QByteArray("[InternetShortcut]\r\nURL=http://plain.example/\r\n"
                          "[InternetShortcut.W]\r\nURL=\r\n")
            << QStringLiteral("http://plain.example/");
        // The null QString marks a row that must produce no link at all; the test asks isNull, so
        // an empty but non-null address would not mean the same.
        QTest::newRow("a .W section alone is no shortcut")
            << QByteArray("[InternetShortcut.W]\r\nURL=http://w.example/\r\n") << QString();
        // A lone e9 byte followed by a line end is not valid UTF-8, so it has to be read as a code
        // page character. The link then holds c3 a9.
        QTest::newRow("an address in the code page is stored as UTF-8")
            << QByteArray("[InternetShortcut]\r\nURL=http://cp.example/caf\xe9\r\n")
            << QStringLiteral("http://cp.example/caf\u00e9");
    }
    void shortcutFilesAsWindowsWritesThem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, url);
        TestSupport::WorkFolder work;
        QVERIFY(QDir(work.path()).mkpath("Favs"));
        TestSupport::WriteAll(work.QPath("Favs/Site.url"), bytes.toStdString());
        TestSupport::TestDocument doc;
        TestSupport::DocumentRipper rip(doc);
        rip.ImportFavoritesFolder(Paths::FromQt(work.QPath("Favs")), "default");
        if (url.isNull()) {
            QVERIFY(doc.db().links.empty());
            return;
        }
        QCOMPARE(doc.db().links.size(), size_t(1));
        QCOMPARE(doc.db().links[0]->url, url.toStdString());
        QCOMPARE(doc.db().links[0]->description, std::string("Site"));
    }

    void missingFileGivesTheDefault()
    {
        TestSupport::WorkFolder work;
        QCOMPARE(IniFile::ReadString(work.QPath("none.url"), "InternetShortcut", "URL", "<FAIL>"),
                 std::string("<FAIL>"));
        // A folder given as the path must also yield the default, just as a missing file does.
        QCOMPARE(IniFile::ReadString(work.path(), "InternetShortcut", "URL", "<FAIL>"),
                 std::string("<FAIL>"));
    }

    void treeBecomesLinksAndCategories()
    {
        TestSupport::WorkFolder work;
        QDir root(work.path());
        QVERIFY(root.mkpath("Favs/News/Deep") && root.mkpath("Favs/.hidden") &&
                root.mkpath("Favs/Locked"));
        const QString favs = work.QPath("Favs");
        Shortcut(favs + "/A.url", "http://a/");
        Shortcut(favs + "/News/B.url", "http://b/");
        Shortcut(favs + "/News/Deep/C.url", "  http://c/  ");
        Shortcut(favs + "/.hidden/H.url", "http://hidden/");
        Shortcut(favs + "/Locked/L.url", "http://locked/");
        // Only write permission is taken away; the folder can still be listed. The expected rows
        // nevertheless contain neither its link nor a category for it. L.url has to be written
        // before this call, as no file can be created in the folder afterwards.
        QFile::setPermissions(favs + "/Locked", QFile::ReadOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup);
        // The extension is not checked: any file with the right section and key becomes a link.
        TestSupport::WriteAll(favs + "/readme.txt", "[internetshortcut]\nurl=http://readme/\n");
        Shortcut(favs + "/Empty.url", "");
        // The description is the file name less its last four characters, whatever they are.
        // "readme.txt" gives "readme", while "a.ur" is exactly four long and gives an empty
        // description.
        Shortcut(favs + "/a.ur", "http://four/");
        Shortcut(favs + "/Known.url", "http://known/");
        TestSupport::WriteAll(favs + "/Icon.url", "[Other]\nURL=http://other/\n");

        TestSupport::TestDocument doc;
        TestSupport::DocumentRipper rip(doc);
        doc.db().categories.push_back(
            std::make_unique<Category>("default", "The Default Category", 1, 0));
        // Holds the same address as Known.url, so that file must not add a second link.
        doc.db().links.push_back(
            std::make_unique<Link>("K", "http://known/", 0, "", "", 0, "", ""));
        rip.ImportFavoritesFolder(Paths::FromQt(favs), "default");
        // Removes the seeded link so that only imported ones are compared. This relies on the
        // import appending behind it, which keeps the seed at the front.
        doc.db().links.erase(doc.db().links.begin());
        // Write permission comes back before the first comparison, because a failing QCOMPARE
        // leaves the function at once and the files in a folder without it could not be deleted.
        QFile::setPermissions(favs + "/Locked",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // A nested folder is filed under its own name alone, "Deep" and not "News/Deep". Hidden
        // folders and files lacking the section leave no row.
        QCOMPARE(SortedLinks(doc),
                 (QStringList{"Deep|C|http://c/|0", "News|B|http://b/|0", "default|A|http://a/|0",
                              "default|Empty||0", "default|readme|http://readme/|0",
                              "default||http://four/|0"}));
        QStringList categories;
        for (const auto& category : doc.db().categories) {
            categories << QString::fromStdString(category->code + "|" + category->description +
                                                 "|" + std::to_string(category->order) + "|" +
                                                 std::to_string(category->exportFlag));
        }
        categories.sort();
        // New categories get order 9999 and export flag 1, while the existing "default" keeps its
        // own 1 and 0.
        QCOMPARE(categories, (QStringList{"Deep|Deep|9999|1", "News|News|9999|1",
                                          "default|The Default Category|1|0"}));
        QVERIFY(doc.modified);
    }

    void favoritesFolderIsAnExistingFolder()
    {
        TestSupport::WorkFolder work;
        QVERIFY(QDir(work.path()).mkdir("Favs"));
        TestSupport::WriteAll(work.QPath("file"), "x");
        QVERIFY(Ripper::IsFavoritesFolder(work.Path("Favs")));
        QVERIFY(!Ripper::IsFavoritesFolder(work.Path("file")));
        QVERIFY(!Ripper::IsFavoritesFolder(work.Path("missing")));
        QVERIFY(!Ripper::IsFavoritesFolder(""));
        // Probing the paths must leave the current directory at the work folder.
        QCOMPARE(QDir::currentPath(), work.path());
    }

    void ripOfFavoritesCountsItsLinks()
    {
        TestSupport::WorkFolder work;
        QVERIFY(QDir(work.path()).mkpath("Favs/News"));
        Shortcut(work.QPath("Favs/A.url"), "http://a/");
        Shortcut(work.QPath("Favs/News/B.url"), "http://b/");
        TestSupport::TestDocument doc;
        TestSupport::DocumentRipper rip(doc);
        doc.db().categories.push_back(std::make_unique<Category>("default", "", 1, 0));
        RipResult result = rip.RipFavorites(work.Path("Favs"));
        QVERIFY(result.status.ok());
        QCOMPARE(result.added, 2);
        QCOMPARE(result.message, Ripper::FavoritesImportMessage(2));
        QCOMPARE(SortedLinks(doc), (QStringList{"News|B|http://b/|0", "default|A|http://a/|0"}));

        // A second run over the same folder finds both addresses in the document already, so it
        // adds nothing and the message reports zero.
        result = rip.RipFavorites(work.Path("Favs"));
        QCOMPARE(result.added, 0);
        QCOMPARE(result.message, Ripper::FavoritesImportMessage(0));
    }

    // The only shortcut is a duplicate, so its folder must not leave an empty category behind, nor
    // may the document be marked as modified.
    void onlyFoldersThatGaveALinkBecomeCategories()
    {
        TestSupport::WorkFolder work;
        QDir(work.path()).mkpath("Favs/Known");
        Shortcut(work.QPath("Favs/Known/K.url"), "http://known/");
        TestSupport::TestDocument doc;
        TestSupport::DocumentRipper rip(doc);
        doc.db().links.push_back(
            std::make_unique<Link>("K", "http://known/", 0, "", "", 0, "", ""));
        rip.ImportFavoritesFolder(Paths::FromQt(work.QPath("Favs")), "default");
        QCOMPARE(doc.db().links.size(), size_t(1));
        QVERIFY(doc.db().categories.empty());
        QVERIFY(!doc.modified);
    }

    void dropsGoWhereTheModeSays_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("category");
        QTest::newRow("category mode, a category tab") << 0 << "News"
                                                       << "News";
        QTest::newRow("category mode, the all-links tab") << 0 << "All Links"
                                                          << "";
        // In this mode the tab name is not used as a category; the links go to "default".
        QTest::newRow("views mode") << 1 << "My Favorites"
                                    << "default";
    }
    void dropsGoWhereTheModeSays()
    {
        QFETCH(int, mode);
        QFETCH(QString, tab);
        QFETCH(QString, category);
        TestSupport::TestDocument doc;
        TestSupport::DocumentRipper rip(doc);
        // Mode and tab must be set before ShownScope is called below, since the drop category is
        // worked out from them.
        doc.settings.viewModeIndex = mode;
        doc.currentTab = tab.toStdString();
        doc.db().links.push_back(
            std::make_unique<Link>("k", "/data/known.txt", 0, "", "", 0, "", ""));
        // Three paths go in and one is already known, so two are added behind the seed, at indexes
        // 1 and 2. Each takes its full path as both address and description.
        const int added = rip.ImportDroppedFiles({"/data/a b.txt", "/data/known.txt", "/data/dir"},
                                                 DropCategory(doc.db(), doc.ShownScope()));
        QCOMPARE(added, 2);
        QCOMPARE(doc.db().links.size(), size_t(3));
        for (size_t i : {size_t(1), size_t(2)}) {
            QCOMPARE(doc.db().links[i]->url, doc.db().links[i]->description);
            QCOMPARE(QString::fromStdString(doc.db().links[i]->category1.str()), category);
            QCOMPARE(doc.db().links[i]->visits, 0);
        }
        QCOMPARE(doc.db().links[1]->url, std::string("/data/a b.txt"));
        // Dropping files only writes the category code into the links; no category entry is
        // created, even for "News".
        QVERIFY(doc.db().categories.empty());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below is
// required because a Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFavorites)
#include "tst_favorites.moc"
