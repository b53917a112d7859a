#include "core/storage/DatabaseFile.h"

#include "core/document/Document.h"

#include "core/platform/FileCopy.h"
#include "core/platform/LineFile.h"
#include "core/platform/Numbers.h"
#include "core/platform/Paths.h"
#include "core/storage/BaseStore.h"
#include "core/storage/DatabaseReading.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

constexpr const char* kDatabaseHeader = "ZENDREL DATABASE 5.0.0";

QString FileNameOf(const std::string& path)
{
    return QFileInfo(Paths::ToQt(path)).fileName();
}

// The most characters a number takes ("-2147483648"), and a line's end.
constexpr size_t kNumberWidth = 11;
constexpr size_t kLineEnd = 2;

char* EndLine(char* out)
{
    out[0] = '\r';
    out[1] = '\n';
    return out + kLineEnd;
}

// Writes one line (its bytes and CR LF) at `out` and answers where the next begins. A text of
// our own (edited, ripped) may hold a line break, which is written as a blank; a text read from a
// line holds none.
char* PutLine(char* out, std::string_view piece, bool unbroken)
{
    if (!piece.empty())
        std::memcpy(out, piece.data(), piece.size());
    if (!unbroken) {
        for (size_t i = LineFile::FindLineEnd(piece, 0); i < piece.size();
             i = LineFile::FindLineEnd(piece, i + 1))
            out[i] = ' ';
    }
    return EndLine(out + piece.size());
}

char* PutText(char* out, const StoredText& text)
{
    return PutLine(out, text, text.KnownUnbroken());
}

char* PutNumberLine(char* out, int value)
{
    return EndLine(std::to_chars(out, out + kNumberWidth, value).ptr);
}

Status ReadCurrentLayout(LinkDatabase& db, int defaultCategoryExport, std::string_view bytes,
                         const QString& fileName)
{
    DatabaseLineReader in(bytes, fileName, 1);
    db.categories.push_back(db.MakeDefaultCategory(defaultCategoryExport));

    size_t count = 0;
    // A link takes nine lines, each at least its line end: a damaged count reserves no more.
    if (in.Count(count, "the number of links"))
        db.links.reserve(std::min(count, bytes.size() / 9));
    for (size_t i = 0; i < count && !in.Failed(); ++i) {
        std::string_view description;
        std::string_view url;
        std::string_view category1;
        std::string_view category2;
        std::string_view dateModified;
        std::string_view lastAccessed;
        int visits = 0;
        int favorite = 0;
        size_t notes = 0;
        if (!(in.TakeView(description, "a link's description") &&
              in.TakeView(url, "a link's URL") && in.Number(visits, "a link's number of visits") &&
              in.TakeView(category1, "a link's first category") &&
              in.TakeView(category2, "a link's second category") &&
              in.NumberOrEmpty(favorite, "a link's favorite mark") &&
              in.TakeView(dateModified, "a link's date modified") &&
              in.TakeView(lastAccessed, "a link's last visit date") &&
              in.Count(notes, "the number of note lines")))
            break;
        // The texts stay in the file's bytes, which the database keeps.
        auto link = std::make_unique<Link>(
            StoredText::BorrowLine(description), StoredText::BorrowLine(url), visits,
            StoredText::BorrowLine(category1), StoredText::BorrowLine(category2), favorite,
            StoredText::BorrowLine(dateModified), StoredText::BorrowLine(lastAccessed));
        for (size_t k = 0; k < notes; ++k) {
            std::string note;
            if (!in.Take(note, "a note line"))
                break;
            link->AddNote(std::move(note));
        }
        db.links.push_back(std::move(link));
    }

    if (in.Count(count, "the number of categories")) {
        for (size_t i = 0; i < count; ++i) {
            std::string code;
            std::string description;
            int order = 0;
            int exportFlag = 0;
            if (!(in.Take(code, "a category code") &&
                  in.Take(description, "a category description") &&
                  in.Number(order, "a category's order") &&
                  in.Number(exportFlag, "a category's export flag")))
                break;
            db.categories.push_back(std::make_unique<Category>(
                std::move(code), std::move(description), order, exportFlag));
        }
    }

    db.AddBuiltInViews();
    ReadViewsAndRules(in, db);
    // Lines after the last rule are ignored.
    return in.Error();
}

} // namespace

void ReadViewsAndRules(DatabaseLineReader& in, LinkDatabase& db)
{
    size_t count = 0;
    if (in.Count(count, "the number of views")) {
        for (size_t i = 0; i < count; ++i) {
            std::string name;
            if (!in.Take(name, "a view name"))
                break;
            db.views.push_back(std::make_unique<View>(std::move(name)));
        }
    }
    if (in.Count(count, "the number of rules")) {
        for (size_t i = 0; i < count; ++i) {
            std::string view;
            std::string code;
            std::string value;
            if (!(in.Take(view, "a rule's view name") && in.Take(code, "a rule code") &&
                  in.Take(value, "a rule value")))
                break;
            db.rules.push_back(
                std::make_unique<Rule>(std::move(view), std::move(code), std::move(value)));
        }
    }
}

std::string DatabaseText(const LinkDatabase& db)
{
    // A first pass finds the number of active links and a size the text cannot exceed (a number
    // takes at most 11 characters, every line 2 more for its end); the second writes straight into
    // a buffer of that size.
    int linkCount = 0;
    size_t bound =
        std::string_view(kDatabaseHeader).size() + kLineEnd + 4 * (kNumberWidth + kLineEnd);
    for (const auto& link : db.links) {
        if (!link->active)
            continue;
        ++linkCount;
        bound += link->description.size() + link->url.size() + link->category1.size() +
                 link->category2.size() + link->dateModified.size() + link->lastAccessed.size() +
                 3 * kNumberWidth + 9 * kLineEnd;
        for (const std::string& note : link->notes)
            bound += note.size() + kLineEnd;
    }
    for (size_t i = 1; i < db.categories.size(); ++i)
        bound += db.categories[i]->code.size() + db.categories[i]->description.size() +
                 2 * kNumberWidth + 4 * kLineEnd;
    for (size_t i = 2; i < db.views.size(); ++i)
        bound += db.views[i]->name.size() + kLineEnd;
    for (size_t i = 1; i < db.rules.size(); ++i)
        bound += db.rules[i]->viewName.size() + db.rules[i]->ruleCode.size() +
                 db.rules[i]->value.size() + 3 * kLineEnd;

    std::string text;
    text.resize(bound);
    char* const begin = text.data();
    // The write position is a plain local passed through each step, never captured, so it stays
    // in a register although the steps write bytes.
    char* out = begin;

    out = PutLine(out, kDatabaseHeader, true);
    out = PutNumberLine(out, linkCount);
    for (const auto& link : db.links) {
        if (!link->active)
            continue;
        out = PutText(out, link->description);
        out = PutText(out, link->url);
        out = PutNumberLine(out, link->visits);
        out = PutText(out, link->category1);
        out = PutText(out, link->category2);
        out = PutNumberLine(out, link->favorite);
        out = PutText(out, link->dateModified);
        out = PutText(out, link->lastAccessed);
        out = PutNumberLine(out, static_cast<int>(link->notes.size()));
        for (const std::string& note : link->notes)
            out = PutLine(out, note, false);
    }

    // The built-in entries (default category, the all-links view and "My Favorites" with its
    // rule) are recreated by every load and never stored.
    int count = 0;
    for (size_t i = 1; i < db.categories.size(); ++i)
        count += db.categories[i]->active ? 1 : 0;
    out = PutNumberLine(out, count);
    for (size_t i = 1; i < db.categories.size(); ++i) {
        const Category& category = *db.categories[i];
        if (!category.active)
            continue;
        out = PutLine(out, category.code, false);
        out = PutLine(out, category.description, false);
        out = PutNumberLine(out, category.order);
        out = PutNumberLine(out, category.exportFlag);
    }

    count = 0;
    for (size_t i = 2; i < db.views.size(); ++i)
        count += db.views[i]->active ? 1 : 0;
    out = PutNumberLine(out, count);
    for (size_t i = 2; i < db.views.size(); ++i) {
        if (db.views[i]->active)
            out = PutLine(out, db.views[i]->name, false);
    }

    count = 0;
    for (size_t i = 1; i < db.rules.size(); ++i)
        count += db.rules[i]->active ? 1 : 0;
    out = PutNumberLine(out, count);
    for (size_t i = 1; i < db.rules.size(); ++i) {
        const Rule& rule = *db.rules[i];
        if (!rule.active)
            continue;
        out = PutLine(out, rule.viewName, false);
        out = PutLine(out, rule.ruleCode, false);
        out = PutLine(out, rule.value, false);
    }
    text.resize(static_cast<size_t>(out - begin));
    return text;
}

std::string SaveBackupPath(const std::string& path)
{
    return path + ".bak";
}

namespace {

Status NoBackup(const Status& status)
{
    return Status::Error(QStringLiteral("The database was not saved, because its backup could not "
                                        "be written: %1")
                             .arg(status.message()));
}

} // namespace

Status SaveDatabase(Document& doc)
{
    const std::string& dbPath = doc.dbPath;
    const QString target = Paths::ToQt(dbPath);
    const QString backupPath = Paths::ToQt(SaveBackupPath(dbPath));
    // The file as it was is copied beside its backup, the new file written in full beside it, and
    // only then do the two take their names, the backup first: a write that fails (a full disk)
    // leaves both the file and its backup as they were, and without a backup the save does not
    // go on. A file saved the first time must leave room for the names its later saves make.
    LineFile::PendingCopy backup;
    const bool replaces = LineFile::Exists(target);
    if (replaces) {
        if (Status status = backup.Make(target, backupPath); !status)
            return NoBackup(status);
    } else if (Status status = LineFile::CheckNameBeside(backupPath); !status) {
        return status;
    }
    const std::string bytes = DatabaseText(doc.db());
    LineFile::AtomicFile file(target);
    file.Write(bytes);
    Status status = file.Finish();
    if (status && replaces) {
        if (Status kept = backup.Keep(); !kept)
            return NoBackup(kept);
    }
    if (status)
        status = file.Commit();
    if (status) {
        doc.dbFileDigest = FileDigest(bytes);
        doc.SetModified(false);
        // The save is done. What the base store keeps only helps a later merge, and one it
        // cannot write leaves that merge a union at worst, which loses nothing: it never fails
        // the save.
        (void)BaseStore::RememberWrite(dbPath, bytes);
    }
    return status;
}

QByteArray FileDigest(std::string_view bytes)
{
    // Only ever compared within one run, never stored: the size and a fast 64-bit hash tell one
    // version of a file from another, at a small part of the cost of a load.
    QByteArray digest;
    const std::array<quint64, 2> parts{
        static_cast<quint64>(bytes.size()),
        static_cast<quint64>(qHashBits(bytes.data(), bytes.size(), 0x5a656e6472656c31u))};
    digest.append(reinterpret_cast<const char*>(parts.data()),
                  static_cast<qsizetype>(sizeof(parts)));
    return digest;
}

bool DiskDigest(const std::string& path, QByteArray& digest)
{
    digest.clear();
    const QString qpath = Paths::ToQt(path);
    if (!LineFile::Exists(qpath))
        return false;
    std::string bytes;
    // A file that cannot be read now is not known to be the one read or written: its digest
    // stays empty, which matches no file's.
    if (LineFile::ReadBytes(qpath, bytes))
        digest = FileDigest(bytes);
    return true;
}

bool DatabaseFileChanged(const Document& doc)
{
    QByteArray digest;
    return DiskDigest(doc.dbPath, digest) && digest != doc.dbFileDigest;
}

std::string BackupPath(const std::string& folder)
{
    return Paths::Join(folder, "zendrel4X_Backup.zdd");
}

LoadResult ReadDatabaseFile(const std::string& path, LinkDatabase& fresh,
                            const DatabaseReadOptions& options)
{
    LoadResult result;
    const QString qpath = Paths::ToQt(path);
    if (!LineFile::Exists(qpath))
        return result;
    // The links read borrow their texts from these bytes: the database keeps them.
    LargeBlock buffer;
    result.status = LineFile::ReadBytes(qpath, buffer);
    const std::string_view bytes = buffer.view();
    if (result.status)
        result.digest = FileDigest(bytes);
    if (result.status && bytes.empty()) {
        // An empty file has no first line to tell its layout: it fails there, before any
        // conversion could replace the backup of an older database with it.
        DatabaseLineReader in(bytes, FileNameOf(path));
        std::string header;
        in.Take(header, "the database header");
        result.status = in.Error();
    } else if (result.status) {
        const std::string_view first(bytes.data(), LineFile::FindLineEnd(bytes, 0));
        if (first == kDatabaseHeader) {
            result.status =
                ReadCurrentLayout(fresh, options.defaultCategoryExport, bytes, FileNameOf(path));
            fresh.linkTextBuffers.push_back(std::move(buffer));
        } else {
            // Any other first line means an older layout; the file itself stays as it is until
            // the next save, and a failed backup does not stop the conversion.
            if (options.makeBackup)
                CopyFileBytes(path, BackupPath(options.backupFolder));
            result.status =
                OldDatabase::Read(fresh, options.defaultCategoryExport, bytes, FileNameOf(path));
            result.converted = true;
        }
    }
    result.outcome = result.status ? LoadOutcome::Loaded : LoadOutcome::Failed;
    if (!result.status)
        result.converted = false;
    return result;
}

void AdoptDatabase(Document& doc, LinkDatabase&& fresh, const std::string& path,
                   const LoadResult& read)
{
    doc.Adopt(std::move(fresh), path, read.digest);
    if (read.converted)
        doc.SetModified(true);
}

namespace {

// A database just read is told to the base store: the bytes read where they are in the current
// layout, else the text a save would write. As for a save, a base that cannot be written does not
// fail the read.
void RememberRead(const std::string& path, const LinkDatabase& fresh, const LoadResult& read)
{
    if (!read.converted && !fresh.linkTextBuffers.empty())
        (void)BaseStore::RememberRead(path, fresh.linkTextBuffers.front().view());
    else
        (void)BaseStore::RememberRead(path, DatabaseText(fresh));
}

// A database to read into, with the built-in names of the open one.
LinkDatabase FreshLike(const LinkDatabase& open)
{
    LinkDatabase fresh;
    fresh.defaultCategory = open.defaultCategory;
    fresh.allLinksName = open.allLinksName;
    return fresh;
}

} // namespace

LoadResult LoadDatabase(Document& doc, const DatabaseReadOptions& options)
{
    LinkDatabase fresh = FreshLike(doc.db());
    const std::string path = doc.dbPath;
    LoadResult result = ReadDatabaseFile(path, fresh, options);
    if (result.outcome == LoadOutcome::Loaded) {
        RememberRead(path, fresh, result);
        AdoptDatabase(doc, std::move(fresh), path, result);
    }
    return result;
}

LoadResult OpenDatabase(Document& doc, const std::string& path, const DatabaseReadOptions& options)
{
    LinkDatabase fresh = FreshLike(doc.db());
    LoadResult result = ReadDatabaseFile(path, fresh, options);
    if (result.outcome == LoadOutcome::Loaded) {
        RememberRead(path, fresh, result);
        Q_EMIT doc.aboutToOpen();
        AdoptDatabase(doc, std::move(fresh), path, result);
    }
    return result;
}

void StartNewDatabase(Document& doc, const std::string& path, int defaultCategoryExport)
{
    LinkDatabase fresh = FreshLike(doc.db());
    fresh.categories.push_back(fresh.MakeDefaultCategory(defaultCategoryExport));
    fresh.AddBuiltInViews();
    doc.Adopt(std::move(fresh), path, {});
}
