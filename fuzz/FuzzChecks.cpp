/*
 * Feeds arbitrary bytes to the program's readers and checks rules that must hold whatever the
 * input is. A check returns an empty string when its rules held and otherwise a text naming the
 * broken one; most readers may refuse input as long as they say why. Accepted databases and
 * options are written and read again, while bookmarks are ripped into a small prepared document
 * that CheckRipped then examines. The files have fixed names in one folder per process, so each
 * input overwrites the one before and checks must not run at the same time within a process.
 */
#include "FuzzChecks.h"

#include "core/document/Document.h"
#include "core/import/BookmarkItem.h"
#include "core/import/ChromiumBookmarks.h"
#include "core/import/FirefoxPlaces.h"
#include "core/import/Ripper.h"
#include "core/import/XbelReader.h"
#include "core/platform/IniFile.h"
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/remote/XbelFile.h"
#include "core/storage/DatabaseFile.h"
#include "core/storage/OptionsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

namespace {

// Database makes sure its input starts with this, and OldDatabase turns away input that has it as
// its first line. Between them they cover the current layout and everything else.
constexpr std::string_view kHeader = "ZENDREL DATABASE 5.0.0";

// One folder per process for the files the readers are given; memory-backed where there is one,
// since every input is written once.
const QString& WorkDir()
{
    // Being static, the object keeps the folder until the process ends; its destructor then
    // removes it.
    static const QTemporaryDir dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        // Without a writable memory-backed folder the system's usual temporary folder is used.
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())
            return QTemporaryDir(shm + QStringLiteral("/zendrel-fuzz-XXXXXX"));
        return QTemporaryDir();
    }();
    static const QString path = dir.path();
    return path;
}

std::string WorkFile(const char* name, std::string_view bytes)
{
    const QString path = WorkDir() + QLatin1Char('/') + QLatin1String(name);
    // A failed write says nothing about the reader under test, so it ends the process instead of
    // being returned as a finding.
    if (!LineFile::WriteBytesAtomic(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return Paths::FromQt(path);
}

std::string Describe(const char* what, std::string_view detail = {})
{
    return detail.empty() ? std::string(what) : std::string(what) + ": " + std::string(detail);
}

// What a database holds as the file a save writes.
std::string SavedBytes(const LinkDatabase& db)
{
    return DatabaseText(db);
}

// A read document is written and read again: the second reading must give the same file, and
// every count must have matched what followed it.
std::string CheckSavedDatabaseReadsBack(const LinkDatabase& db)
{
    // Two saved texts are compared, not the input with a saved text, because the input may be in
    // an older layout that a save does not reproduce.
    const std::string saved = SavedBytes(db);
    LinkDatabase again;
    const auto result = ReadDatabaseFile(WorkFile("again.zdd", saved), again, {});
    if (result.outcome != LoadOutcome::Loaded)
        return Describe("a saved database does not read back",
                        result.status.message().toStdString());
    // The bytes were written a moment ago in the current layout, so a conversion means that writer
    // and reader disagree about it.
    if (result.converted)
        return Describe("a saved database reads as an older layout");
    if (SavedBytes(again) != saved)
        return Describe("a saved database reads back different");
    return {};
}

// Every document a reader fills has the built-in entries a load recreates.
std::string CheckBuiltIns(const LinkDatabase& db)
{
    // The position matters as well as the presence: the default category must be the first entry.
    // The empty test has to come before front().
    if (db.categories.empty() || db.categories.front()->code != db.defaultCategory)
        return Describe("the default category is not first");
    if (db.views.size() < 2 || db.views[0]->name != db.allLinksName ||
        db.views[1]->name != "My Favorites")
        return Describe("the built-in views are missing");
    if (db.rules.empty() || db.rules.front()->viewName != "My Favorites")
        return Describe("the built-in rule is missing");
    return {};
}

std::string ReadDatabase(std::string_view bytes)
{
    LinkDatabase fresh;
    const auto result = ReadDatabaseFile(WorkFile("input.zdd", bytes), fresh, {});
    // WorkFile has either written the file or ended the process, so this outcome can only be the
    // reader's mistake.
    if (result.outcome == LoadOutcome::NotFound)
        return Describe("a written file was not found");
    // Refusing the bytes is allowed, but not without a message.
    if (result.outcome == LoadOutcome::Failed) {
        if (result.status.message().isEmpty())
            return Describe("a failed read gives no message");
        return {};
    }
    if (std::string failure = CheckBuiltIns(fresh); !failure.empty())
        return failure;
    return CheckSavedDatabaseReadsBack(fresh);
}

// After a rip: no URL twice, every link's category exists, and the database saves and reads back.
std::string CheckRipped(const Document& doc)
{
    // URLs are compared byte for byte, so two that differ only in case count as different.
    std::set<std::string> urls;
    std::set<std::string> codes;
    for (const auto& category : doc.db().categories)
        codes.insert(category->code);
    for (const auto& link : doc.db().links) {
        if (!urls.insert(link->url.str()).second)
            return Describe("a rip added a URL twice", link->url);
        // An empty category1 passes; only a code that is set must belong to a category in the
        // database.
        if (!link->category1.empty() && !codes.count(link->category1.str()))
            return Describe("a ripped link names a category that is not there", link->category1);
    }
    return CheckSavedDatabaseReadsBack(doc.db());
}

// A database to rip into: the built-in entries and one known link, so the duplicate test has
// something to find.
void StartRipTarget(Document& doc)
{
    StartNewDatabase(doc, Paths::FromQt(WorkDir() + QStringLiteral("/rip.zdd")), 0);
    // Shortcut spells out this same URL to work out whether a link should be added, so the two
    // must be changed together.
    doc.db().links.push_back(std::make_unique<Link>("Known", "http://known.example/", 0,
                                                    doc.db().defaultCategory, "", 0, "", ""));
}

// The steps of a bookmark tree: every folder closed once, after it opened; a failed read gives
// none and says why. The steps are then ripped.
std::string CheckBookmarkItems(const Status& status, const BookmarkItems& items)
{
    if (!status) {
        if (!items.empty())
            return Describe("a failed read gives steps");
        return status.message().isEmpty() ? Describe("a failed read gives no message")
                                          : std::string();
    }
    int depth = 0;
    // Two nested folders take the depth through 1, 2, 1, 0. The test inside the loop is needed as
    // well as the one after it: a close followed by an open also ends at 0, but is caught when the
    // depth reaches -1.
    for (const BookmarkItem& item : items) {
        if (item.kind == BookmarkItem::Kind::FolderOpen)
            ++depth;
        else if (item.kind == BookmarkItem::Kind::FolderClose && --depth < 0)
            return Describe("a folder closes that never opened");
    }
    if (depth != 0)
        return Describe("a folder is left open");
    Document doc;
    StartRipTarget(doc);
    std::vector<std::string> folderStack;
    Ripper(doc.db(), folderStack).ImportBookmarkItems(items);
    return CheckRipped(doc);
}

} // namespace

namespace FuzzChecks {

// Puts the header line in front of input that lacks it, so that arbitrary bytes get past the first
// line and reach the reading of the body: "abc" becomes the header, a line end and "abc". Only the
// prefix is compared, so a first line that goes on after the header text is read as it stands.
std::string Database(std::string_view bytes)
{
    if (bytes.substr(0, kHeader.size()) == kHeader)
        return ReadDatabase(bytes);
    std::string withHeader(kHeader);
    withHeader += "\r\n";
    withHeader += bytes;
    return ReadDatabase(withHeader);
}

std::string OldDatabase(std::string_view bytes)
{
    // Without a line end this is npos, and the substr below then takes the whole input as the
    // first line. The whole line must equal the header to be skipped, since Database covers that
    // case.
    const size_t end = bytes.find_first_of("\r\n");
    if (bytes.substr(0, end) == kHeader)
        return {};
    return ReadDatabase(bytes);
}

std::string Options(std::string_view bytes)
{
    const std::vector<std::string> lines = LineFile::SplitLines(bytes);
    // Settings are compared through the lines a save would write. A field that Lines leaves out is
    // therefore not covered by this check.
    const auto linesOf = [](const Settings& settings) {
        return OptionsFile::Lines(settings, settings.startTabIndex, settings.viewModeIndex,
                                  settings.defaultCategoryExport);
    };
    Settings settings;
    const Status status = OptionsFile::Parse(lines, QStringLiteral("zdoptions.dat"), settings);
    if (!status)
        return status.message().isEmpty() ? Describe("a failed read gives no message")
                                          : std::string();
    // What is written reads back as the same options.
    const std::vector<std::string> written = linesOf(settings);
    Settings again;
    if (!OptionsFile::Parse(written, QStringLiteral("zdoptions.dat"), again))
        return Describe("written options do not read back");
    if (linesOf(again) != written)
        return Describe("written options read back different");
    return {};
}

std::string WindowParams(std::string_view bytes)
{
    WorkFile("wparams.dat", bytes);
    // The same file WorkFile has just written; the second half of the check writes over it.
    const std::string path = Paths::Join(Paths::FromQt(WorkDir()), "wparams.dat");
    WindowPlace place;
    bool found = false;
    const Status status = WindowParamsFile::Read(path, place, found);
    if (!status) {
        // A caller may look at found alone, so it must stay false when the read fails.
        if (found)
            return Describe("a failed read gave a place");
        return status.message().isEmpty() ? Describe("a failed read gives no message")
                                          : std::string();
    }
    if (!found)
        return {};
    // The place read is the place written.
    const QRect read = SaturatedRect(place);
    // Both readings go through SaturatedRect before they are compared, so the rectangles must
    // match, not the raw fields of the two places.
    if (!WindowParamsFile::Write(path, read))
        return Describe("the window parameters cannot be written");
    WindowPlace again;
    bool foundAgain = false;
    if (!WindowParamsFile::Read(path, again, foundAgain) || !foundAgain ||
        SaturatedRect(again) != read)
        return Describe("written window parameters read back different");
    return {};
}

std::string BookmarkFile(std::string_view bytes)
{
    Document doc;
    StartRipTarget(doc);
    std::vector<std::string> folderStack;
    const Status status =
        Ripper(doc.db(), folderStack).ImportHtmlFile(WorkFile("input.htm", bytes));
    // Any bytes count as a page, so unlike the other readers this one has no input it may refuse.
    if (!status)
        return Describe("a written page cannot be read", status.message().toStdString());
    return CheckRipped(doc);
}

std::string Text(std::string_view bytes)
{
    Document doc;
    StartRipTarget(doc);
    std::vector<std::string> folderStack;
    Ripper(doc.db(), folderStack).ImportText(bytes);
    return CheckRipped(doc);
}

std::string Shortcut(std::string_view bytes)
{
    // "<FAIL>" is the default handed back when the key is missing, which keeps that case apart
    // from a key with an empty value.
    const std::string url = IniFile::ReadStringFromText(bytes, "InternetShortcut", "URL", "<FAIL>");
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    if (url != "<FAIL>" && !url.empty() && (blank(url.front()) || blank(url.back())))
        return Describe("a value keeps its blanks", url);
    if (url.find_first_of("\r\n") != std::string::npos)
        return Describe("a value holds a line end", url);

    Document doc;
    StartRipTarget(doc);
    const size_t before = doc.db().links.size();
    std::vector<std::string> folderStack;
    Ripper(doc.db(), folderStack).ImportShortcutFile(WorkFile("input.url", bytes), "Favs");
    if (doc.db().links.size() > before + 1)
        return Describe("one shortcut gave more than one link");
    // Only when the count has grown is the last link the shortcut's own; otherwise back() would be
    // a link that was there before.
    if (doc.db().links.size() > before && !Text::IsValidUtf8(doc.db().links.back()->url))
        return Describe("a shortcut's URL is not stored as UTF-8", doc.db().links.back()->url);
    // Plain ASCII without the Unicode section: the file's value is the link's URL as it stands.
    const bool plain =
        Text::IsAscii(bytes) && QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                        .toLower()
                                        .indexOf("shortcut.w") < 0;
    if (plain) {
        const bool expected = url != "<FAIL>" && url != "http://known.example/";
        if ((doc.db().links.size() > before) != expected)
            return Describe("the shortcut file and its text give different links", url);
        if (expected && doc.db().links.back()->url != url)
            return Describe("the link's URL is not the shortcut's", doc.db().links.back()->url);
    }
    return CheckRipped(doc);
}

std::string Xbel(std::string_view bytes)
{
    BookmarkItems items;
    // The parser takes the bytes themselves, so no work file is needed.
    const Status status = XbelReader::Parse(bytes, QStringLiteral("input.xbel"), items);
    return CheckBookmarkItems(status, items);
}

std::string Chromium(std::string_view bytes)
{
    BookmarkItems items;
    const Status status = ChromiumBookmarks::Parse(bytes, QStringLiteral("Bookmarks"), items);
    return CheckBookmarkItems(status, items);
}

std::string Places(std::string_view bytes)
{
    // A fresh file each time: SQLite may leave a log beside it.
    const QString path = WorkDir() + QStringLiteral("/places.sqlite");
    // SQLite would treat a leftover log or journal as part of the new database, and the result
    // would then depend on an earlier input. Removing a file that is not there merely returns
    // false.
    for (const char* extra : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(extra));
    WorkFile("places.sqlite", bytes);
    BookmarkItems items;
    const Status status =
        FirefoxPlaces::ReadPlacesInPlace(path, QStringLiteral("places.sqlite"), items);
    return CheckBookmarkItems(status, items);
}

std::string RemoteXbel(std::string_view bytes)
{
    XbelFile file;
    if (Status status = XbelFile::Parse(std::string(bytes), QStringLiteral("input.xbel"), file);
        !status) {
        // The message must name the file by the name passed in and give a line number.
        if (!status.message().startsWith(QStringLiteral("input.xbel, line ")))
            return "an error that names no line: " + status.message().toStdString();
        return {};
    }
    LinkDatabase db;
    file.ToDatabase(db);
    // A database taken from the file and not changed must give back the very same bytes, including
    // whatever the database itself has no place for.
    if (const std::string same = file.WithLinks(db); same != bytes) {
        // Both ends are given, so texts of different length are handled: "abcd" against "abXd"
        // stops at byte 2, and a text that is the start of the other stops at its own length.
        const auto [at, ignored] =
            std::mismatch(same.begin(), same.end(), bytes.begin(), bytes.end());
        return "written back unchanged, the file differs from byte " +
               std::to_string(at - same.begin());
    }
    std::string category = db.defaultCategory;
    // Runs at most once. It switches off the first link and keeps its category for the new one, so
    // a single write covers a removal and an addition. A file without links keeps the default
    // category.
    for (const auto& link : db.links) {
        category = link->category1.str();
        link->active = false;
        break;
    }
    db.links.push_back(
        std::make_unique<Link>("New", "https://fuzz.example/new", 0, category, "", 0, "", ""));
    const std::string written = file.WithLinks(db);
    XbelFile again;
    if (Status status = XbelFile::Parse(written, QStringLiteral("written.xbel"), again); !status)
        return "the written file does not read: " + status.message().toStdString();
    LinkDatabase read;
    again.ToDatabase(read);
    // With three active links at the start, one is switched off and one added, so three must be
    // read back; an empty file must give one.
    if (read.links.size() != static_cast<size_t>(db.ActiveLinkCount()))
        return "the written file holds " + std::to_string(read.links.size()) + " links, not " +
               std::to_string(db.ActiveLinkCount());
    // The highest id must rise even though a bookmark was taken out in the same write, so the new
    // one cannot be given an id already used in the file.
    if (again.HighestId() <= file.HighestId() || !again.HasHighestIdComment())
        return "the new bookmark's id is not above the highest";
    return {};
}

} // namespace FuzzChecks
