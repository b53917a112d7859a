/*
 * Syncs the open document with one file on a WebDAV server, in rounds of looking at the lock,
 * fetching, merging, saving locally and writing back. RemoteState carries the last agreed bytes
 * and the pending mark from one run to the next, while Round sends the requests of one sync and
 * fills the shared report with times and log lines. SyncWithRemote drives both, and its order
 * matters: the local save and the pending mark come before the first write to the server, so a
 * failure there leaves the merge on this disk. A lost race for the lock or the file starts a new
 * round.
 */
#include "core/remote/RemoteSync.h"

#include "core/document/Document.h"
#include "core/platform/Paths.h"
#include "core/remote/WebDavClient.h"
#include "core/remote/XbelFile.h"
#include "core/storage/DatabaseFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Added to errors that come after the local save and the pending mark, when both halves of this
// sentence hold. The leading blank parts it from the message before it.
const QString kOwed = QStringLiteral(" The merge is saved here and is sent at the next sync.");

// What this machine knows of one database's remote: the URL, the ETag and bytes it last agreed
// with (the base of the next merge), and whether a PUT is still owed.
struct RemoteState
{
    QString url;
    QString user;
    QByteArray etag;
    bool pending = false;
    // Told apart from an empty base: a base file of no bytes still counts as one, while a missing
    // file means that no common state is known.
    bool hasBase = false;
    QByteArray base;

    QString stateFile;
    QString baseFile;

    // Files that are missing or cannot be opened are no error: the fields keep their defaults,
    // which is the state of a database that was never synced.
    static RemoteState Load(const QString& folder, const std::string& dbPath)
    {
        RemoteState state;
        const QString absolute = QFileInfo(Paths::ToQt(dbPath)).absoluteFilePath();
        // The name is made from the absolute path, so two databases called links.db in different
        // folders get different state files. The first 16 hex digits are 8 bytes of the hash; the
        // file name in front is there for people who look into the folder.
        const QByteArray key =
            QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
        const QString stem = QDir(folder).filePath(QFileInfo(absolute).fileName() +
                                                   QLatin1Char('-') + QString::fromLatin1(key));
        state.stateFile = stem + QStringLiteral(".state");
        state.baseFile = stem + QStringLiteral(".base");
        QFile file(state.stateFile);
        if (!file.open(QIODevice::ReadOnly))
            return state;
        // Each line is split at its first blank, so a value may hold blanks itself. Unknown keys
        // and the empty piece after the last line end are passed over.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype blank = line.indexOf(' ');
            const QByteArray key_ = line.left(blank);
            const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
            if (key_ == "url")
                state.url = QString::fromUtf8(value);
            else if (key_ == "user")
                state.user = QString::fromUtf8(value);
            else if (key_ == "etag")
                state.etag = value;
            else if (key_ == "pending")
                state.pending = value == "1";
        }
        QFile base(state.baseFile);
        if (base.open(QIODevice::ReadOnly)) {
            state.base = base.readAll();
            state.hasBase = true;
        }
        return state;
    }

    // A failure is returned at once. QSaveFile puts the new file in place only at commit, so an
    // interrupted write leaves the former file whole.
    Status Save(bool withBase) const
    {
        QDir().mkpath(QFileInfo(stateFile).absolutePath());
        // The base goes first: when it cannot be written, the state file is not touched and goes
        // on saying that a PUT is pending. Without withBase only the state is written, as the two
        // sides have not agreed on new bytes yet.
        if (withBase) {
            QSaveFile base(baseFile);
            if (!base.open(QIODevice::WriteOnly) || base.write(this->base) != this->base.size() ||
                !base.commit())
                return Status::Error(QStringLiteral("Cannot write %1.").arg(baseFile));
        }
        QSaveFile file(stateFile);
        const QByteArray text = "url " + url.toUtf8() + "\nuser " + user.toUtf8() + "\netag " +
                                etag + "\npending " + (pending ? "1" : "0") + "\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
            return Status::Error(QStringLiteral("Cannot write %1.").arg(stateFile));
        return Status::Ok();
    }
};

// Waits in an event loop of its own, so timers and repaints go on, but clicks and keys are held
// back and cannot change the document in the middle of a sync. The report is given the time asked
// for, not a measured one.
void Pause(int ms, SyncReport& report)
{
    report.waitedMs += ms;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A URL that ends in a slash has no file name; the whole address is shown then, which Qt writes
// without its password.
QString FileName(const QUrl& url)
{
    const QString name = url.fileName();
    return name.isEmpty() ? url.toDisplayString() : name;
}

// Makes one line of the log, such as "PUT links.xbel: 412". Status 0 means that no HTTP answer
// came, so the transport error stands in place of the number.
QString Answer(const QByteArray& method, const QUrl& url, const RemoteReply& reply)
{
    QString text = QStringLiteral("%1 %2: ").arg(QString::fromLatin1(method), FileName(url));
    if (reply.status == 0)
        return text + reply.transportError;
    text += QString::number(reply.status);
    if (!reply.etag.isEmpty())
        text += QStringLiteral(", ETag %1 (%2)")
                    .arg(QString::fromLatin1(reply.etag),
                         reply.WeakEtag() ? QStringLiteral("weak") : QStringLiteral("strong"));
    return text;
}

// The remote's bytes as a database (with the built-in entries a load makes).
Status ReadRemote(RemoteKind kind, const QByteArray& bytes, const QUrl& url, LinkDatabase& db,
                  XbelFile* xbel)
{
    const QString shown = QStringLiteral("%1 on %2").arg(FileName(url), ServerName(url));
    // The parsed file is handed back through xbel because the new body is later made from it; the
    // caller passes null for the base, of which only the links and categories are needed.
    if (kind == RemoteKind::Xbel) {
        XbelFile file;
        if (Status status = XbelFile::Parse(bytes.toStdString(), shown, file); !status)
            return status;
        file.ToDatabase(db);
        if (xbel)
            *xbel = std::move(file);
        return Status::Ok();
    }
    // ReadDatabaseFile takes a path, so the bytes go through a file in a folder that is removed
    // with its content on return, on the error paths too.
    QTemporaryDir folder;
    if (!folder.isValid())
        return Status::Error(QStringLiteral("Cannot make a temporary folder."));
    const QString path = folder.filePath(FileName(url));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return Status::Error(QStringLiteral("Cannot write %1.").arg(path));
    // Closing writes out what is still buffered; without it the read by path below could find a
    // shorter file.
    file.close();
    const LoadResult read = ReadDatabaseFile(Paths::FromQt(path), db, {});
    if (read.outcome != LoadOutcome::Loaded)
        return Status::Error(read.status.message().isEmpty()
                                 ? QStringLiteral("%1 cannot be read.").arg(shown)
                                 : QStringLiteral("%1: %2").arg(shown, read.status.message()));
    return Status::Ok();
}

// What an XBEL file cannot hold (a link's visits, second category, favorite mark and dates, a
// category's description, order and export mark, the default category itself) it cannot have
// changed either: those fields of the links and categories mine holds too are taken from mine,
// in theirs and in the base alike, so that the merge sees them unchanged on the remote's side.
void TakeWhatXbelCannotHold(const LinkDatabase& mine, LinkDatabase& db)
{
    // Mine's links by URL, those of one URL chained in their order; the n-th link of a URL in
    // db takes the n-th of mine. No list per URL: one index and one chain.
    constexpr size_t kNone = static_cast<size_t>(-1);
    // With links of one URL at 0, 2 and 5 in mine, next is 0, last is 5, after[0] is 2, after[2]
    // is 5 and after[5] stays kNone, the end of the chain.
    struct Chain
    {
        size_t next = kNone; // the first of mine not yet taken
        size_t last = kNone;
    };
    // The keys are views into the URLs of mine's links, so mine must stay unchanged as long as
    // this map is in use.
    std::unordered_map<std::string_view, Chain> mineByUrl;
    mineByUrl.reserve(mine.links.size());
    std::vector<size_t> after(mine.links.size(), kNone);
    for (size_t i = 0; i < mine.links.size(); ++i) {
        const Link& link = *mine.links[i];
        // An inactive link must not take a place in the chain, or the n-th link of db would be
        // paired with the wrong one of mine.
        if (!link.active)
            continue;
        Chain& chain = mineByUrl[link.url.view()];
        if (chain.last == kNone)
            chain.next = i;
        else
            after[chain.last] = i;
        chain.last = i;
    }
    for (const auto& link : db.links) {
        // A link whose URL mine lacks, or one beyond the number mine holds of that URL, keeps the
        // values it was read with.
        const auto found = mineByUrl.find(link->url.view());
        if (found == mineByUrl.end() || found->second.next == kNone)
            continue;
        const Link& held = *mine.links[found->second.next];
        // The link of mine is used up here. In the example above, three links of that URL in db
        // take 0, 2 and 5, and a fourth finds kNone.
        found->second.next = after[found->second.next];
        link->visits = held.visits;
        link->category2 = held.category2;
        link->favorite = held.favorite;
        link->dateModified = held.dateModified;
        link->lastAccessed = held.lastAccessed;
    }
    for (const auto& category : db.categories) {
        // Categories are paired by their code, not by name or place, and the first active one of
        // mine with that code is taken. A category without a partner stays as it was read.
        for (const auto& held : mine.categories) {
            if (held->active && held->code == category->code) {
                category->description = held->description;
                category->order = held->order;
                category->exportFlag = held->exportFlag;
                break;
            }
        }
    }
}

// The requests of one sync, kept over all its rounds. It holds references to the document,
// options, client and report, so these must outlive it. WaitForLock has to run before TakeLock, as
// it decides whether the lock is to be created or taken over.
class Round
{
public:
    Round(Document& doc_, const RemoteOptions& options_, WebDavClient& client_, SyncReport& report_)
        : doc(doc_)
        , options(options_)
        , client(client_)
        , report(report_)
        , url(options_.url)
        , lockUrl(options_.url.toString() + QStringLiteral(".lock"))
    {
    }

    // The sync sends its requests through here, so that each is announced before it starts, timed
    // and logged. An HTTP error is returned like any other reply; judging it is left to the
    // caller.
    RemoteReply Request(const QByteArray& method, const QUrl& target, const QByteArray& body = {},
                        const PutCondition& condition = {})
    {
        if (options.progress) {
            const char* what = method == "PUT"      ? "Writing"
                               : method == "DELETE" ? "Removing"
                                                    : "Reading";
            options.progress(QStringLiteral("%1 %2 on %3\u2026")
                                 .arg(QLatin1String(what), FileName(target), ServerName(target)));
        }
        RemoteReply reply;
        QElapsedTimer clock;
        clock.start();
        // Only PUT hands on the body and the condition. A method that is not named here is sent as
        // HEAD.
        if (method == "GET")
            reply = client.Get(target);
        else if (method == "PUT")
            reply = client.Put(target, body, condition);
        else if (method == "DELETE")
            reply = client.Delete(target);
        else
            reply = client.Head(target);
        report.requestMs += clock.elapsed();
        QString line = Answer(method, target, reply);
        // The condition is logged beside the answer, so that a 412 can be read together with the
        // value that did not match.
        switch (condition.kind) {
        case PutCondition::Kind::None:
            break;
        case PutCondition::Kind::IfMatch:
            line +=
                QStringLiteral(" (sent If-Match: %1)").arg(QString::fromLatin1(condition.value));
            break;
        case PutCondition::Kind::IfNoneMatch:
            line += QStringLiteral(" (sent If-None-Match: *)");
            break;
        case PutCondition::Kind::IfUnmodifiedSince:
            line += QStringLiteral(" (sent If-Unmodified-Since: %1)")
                        .arg(QString::fromLatin1(condition.value));
            break;
        }
        report.log.append(line);
        return reply;
    }

    // Waits while another writer's lock file is there; a lock older than the stale age is
    // taken over (staleLockEtag is set to it). Fails when the wait is over.
    Status WaitForLock()
    {
        staleLockEtag.clear();
        // The wait is turned into a number of polls: 60000 ms at 2000 ms each gives 30, that is up
        // to 31 looks with 30 pauses between them. The two max calls keep a poll time of 0 from
        // dividing by zero and leave at least one pause before giving up.
        const int polls = std::max(1, options.lockWaitMs / std::max(1, options.lockPollMs));
        for (int poll = 0;; ++poll) {
            const RemoteReply lock = Request("GET", lockUrl);
            // A missing lock file is the usual way on. Other failures end the wait at once, since
            // they do not tell whether a lock is there.
            if (lock.status == 404)
                return Status::Ok();
            if (!lock.Succeeded())
                return Status::Error(WebDavClient::Describe(
                    lockUrl, lock, QStringLiteral("Reading %1").arg(FileName(lockUrl))));
            // Both times come from the server where it sends a Date, so a wrong clock on this
            // machine does not make a fresh lock look old. Without a Last-Modified the age counts
            // as 0.
            const QDateTime now =
                lock.serverDate.isValid() ? lock.serverDate : QDateTime::currentDateTimeUtc();
            const qint64 age = lock.modified.isValid() ? lock.modified.secsTo(now) : 0;
            if (age >= options.staleLockSeconds) {
                // Remembered so that TakeLock replaces just the lock seen here, not one that
                // another writer put there since.
                staleLockEtag = lock.etag;
                report.log.append(
                    QStringLiteral("%1 is %2 s old: taken over").arg(FileName(lockUrl)).arg(age));
                return Status::Ok();
            }
            // Tested after the look and before the pause, so the last pause is still followed by a
            // look.
            if (poll >= polls)
                return Status::Error(
                    QStringLiteral("%1 on %2 is locked by another program (%3, written %4 s "
                                   "ago); nothing was changed there. Try again later.")
                        .arg(FileName(url), ServerName(url), FileName(lockUrl))
                        .arg(age));
            Pause(options.lockPollMs, report);
        }
    }

    // GET, asked again while the ETag is weak: Apache marks the ETag of a file written within
    // the last second weak, and a weak ETag never matches If-Match.
    RemoteReply Fetch()
    {
        // One GET and up to three more, each 1100 ms after the last, a little over the second in
        // which the ETag can be weak. If it is still weak after about 3.3 s, the reply is returned
        // as it is and the caller picks another condition.
        RemoteReply reply = Request("GET", url);
        for (int again = 0; again < 3 && reply.Succeeded() && reply.WeakEtag(); ++again) {
            Pause(1100, report);
            reply = Request("GET", url);
        }
        return reply;
    }

    // The condition lets the server decide between two writers: a new lock is written only where
    // none exists, and a stale one is replaced only while it still has the ETag that was seen.
    Status TakeLock()
    {
        // Host name and time are for people who open the lock file; WaitForLock goes by the
        // reply's headers and does not read this text.
        const QByteArray text = "Zendrel on " + QHostInfo::localHostName().toUtf8() + ", " +
                                QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() +
                                "\n";
        const PutCondition condition =
            staleLockEtag.isEmpty() ? PutCondition::Absent() : PutCondition::Match(staleLockEtag);
        const RemoteReply reply = Request("PUT", lockUrl, text, condition);
        if (reply.Succeeded())
            return Status::Ok();
        // Tells a lost race, which is worth another round, from a failure such as denied access,
        // which ends the sync.
        lockLost = reply.status == 412;
        return Status::Error(WebDavClient::Describe(
            lockUrl, reply, QStringLiteral("Writing %1").arg(FileName(lockUrl))));
    }

    // The answer goes to the log alone, so a failed DELETE does not turn a finished PUT into an
    // error. A lock left behind counts as stale once it reaches staleLockSeconds.
    void DropLock() { Request("DELETE", lockUrl); }

    Document& doc;
    const RemoteOptions& options;
    WebDavClient& client;
    SyncReport& report;
    QUrl url;
    // The lock lies beside the remote file: links.xbel has links.xbel.lock.
    QUrl lockUrl;
    QByteArray staleLockEtag;
    bool lockLost = false;
};

} // namespace

// Only the path is looked at, in any case of letters: BOOKMARKS.XBEL is an XBEL file, and every
// other ending means the database format.
RemoteKind RemoteKindOf(const QUrl& url)
{
    return url.path().endsWith(QLatin1String(".xbel"), Qt::CaseInsensitive) ? RemoteKind::Xbel
                                                                            : RemoteKind::Database;
}

QString RemoteStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules ask for an absolute path, so a relative value is passed over like an empty
    // one.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("zendrel/remotes"));
}

// The password is not part of the state and stays empty here, as the other options stay at their
// defaults; the caller has to fill it in before a sync.
RemoteOptions LastRemote(const std::string& dbPath, const QString& stateFolder)
{
    const RemoteState state =
        RemoteState::Load(stateFolder.isEmpty() ? RemoteStateFolder() : stateFolder, dbPath);
    RemoteOptions options;
    options.url = QUrl(state.url);
    options.user = state.user;
    return options;
}

// The report's status tells how the sync ended, and the other fields are filled in as far as it
// got. An error does not mean that nothing was done: localSaved can be true beside it, when the
// merge was saved but could not be sent.
SyncReport SyncWithRemote(Document& doc, const RemoteOptions& options,
                          const SyncMergeFunction& merge)
{
    SyncReport report;
    // The state files are named after the database's path, so a document without one has nowhere
    // to keep its base.
    if (doc.dbPath.empty()) {
        report.status = Status::Error(QStringLiteral("Save the database before it is synced."));
        return report;
    }
    WebDavClient client;
    client.SetCredentials(options.user, options.password);
    client.SetTimeout(options.timeoutMs);
    // The credentials are set before this check because it depends on whether a user is given. A
    // refused address ends the sync before any request.
    if (Status allowed = client.CheckUrl(options.url); !allowed) {
        report.status = allowed;
        return report;
    }
    const RemoteKind kind = RemoteKindOf(options.url);
    const QString folder =
        options.stateFolder.isEmpty() ? RemoteStateFolder() : options.stateFolder;
    RemoteState state = RemoteState::Load(folder, doc.dbPath);
    if (state.url != options.url.toString()) {
        // Another remote (or none before): its base is no base of this one.
        state.url = options.url.toString();
        state.etag.clear();
        state.pending = false;
        state.hasBase = false;
        state.base.clear();
    }
    state.user = options.user;
    // Read before the rounds set pending themselves; otherwise each PUT would be reported as the
    // resending of an earlier one.
    const bool owed = state.pending;
    Round round(doc, options, client, report);
    const QString name = FileName(options.url);

    // Each round looks, fetches and merges anew. After a lost race the document already holds the
    // former round's merge, so that merge is what goes in as mine the next time.
    while (report.rounds < options.rounds) {
        ++report.rounds;
        if (Status status = round.WaitForLock(); !status) {
            report.status = status;
            return report;
        }
        const RemoteReply got = round.Fetch();
        // A 404 is no failure but a remote still to be created; the other errors end the sync
        // before anything is merged.
        const bool exists = got.status != 404;
        if (exists && !got.Succeeded()) {
            report.status = Status::Error(
                WebDavClient::Describe(options.url, got, QStringLiteral("Reading %1").arg(name)));
            return report;
        }

        // The built-in names are mine's: a new remote, or an XBEL file, has none of its own.
        LinkDatabase theirs;
        theirs.defaultCategory = doc.db().defaultCategory;
        theirs.allLinksName = doc.db().allLinksName;
        // Used as it is when the remote does not exist, and replaced by the parsed file when
        // ReadRemote reads XBEL.
        XbelFile theirsXbel = XbelFile::Fresh();
        if (exists) {
            if (Status status = ReadRemote(kind, got.body, options.url, theirs, &theirsXbel);
                !status) {
                report.status = status;
                return report;
            }
        } else {
            // A remote that is not there stands for a database with no links, but with the default
            // category and the built-in views that a loaded one has as well.
            theirs.categories.push_back(
                theirs.MakeDefaultCategory(doc.db().DefaultCategoryExport(1)));
            theirs.AddBuiltInViews();
        }
        // Has to come before the merge and before theirs is used as the base, or the missing
        // fields would look like changes made on the remote.
        if (kind == RemoteKind::Xbel)
            TakeWhatXbelCannotHold(doc.db(), theirs);
        // A remote file read without a base of ours is a union: no sign its links were deleted.
        std::unique_ptr<LinkDatabase> base;
        const LinkDatabase* basePointer = nullptr;
        // Theirs is the base when nobody wrote since our last sync, and when nothing is there
        // yet: the empty start, so that mine's records (its default category's flags among
        // them) are taken as they are, not as conflicts.
        const bool unchangedOrNew = !exists || (state.hasBase && state.base == got.body);
        // The bytes themselves are compared, not the ETag. With theirs as its own base the remote
        // shows no change, so each difference is one that mine made.
        if (unchangedOrNew) {
            basePointer = &theirs;
        } else if (state.hasBase) {
            base = std::make_unique<LinkDatabase>();
            base->defaultCategory = doc.db().defaultCategory;
            base->allLinksName = doc.db().allLinksName;
            // A kept base that cannot be read does not stop the sync: it is dropped, and the merge
            // runs as if there had been none.
            if (!ReadRemote(kind, state.base, options.url, *base, nullptr))
                base.reset();
            else if (kind == RemoteKind::Xbel)
                TakeWhatXbelCannotHold(doc.db(), *base);
            basePointer = base.get();
        }

        std::optional<SyncMerge> merged = merge(basePointer, doc.db(), theirs);
        if (!merged) {
            report.status = Status::Error(QStringLiteral("The sync was called off; nothing was "
                                                         "changed."));
            return report;
        }
        // Conflicts add up over the rounds, while the summary is that of the last merge.
        report.conflicts += merged->conflicts;
        report.summary = merged->summary;
        // Made before the merged database is moved into the document below. For XBEL it is built
        // on the file just fetched, not on an older one.
        const std::string body = kind == RemoteKind::Xbel ? theirsXbel.WithLinks(merged->merged)
                                                          : DatabaseText(merged->merged);

        // The local file first: whatever happens to the PUT, the merge is on this disk.
        if (doc.modified || DatabaseText(merged->merged) != DatabaseText(doc.db())) {
            const std::string path = doc.dbPath;
            const QByteArray digest = doc.dbFileDigest;
            // Path and digest stay those of before, as the merge has not been written to the file
            // yet; SetModified marks it as unsaved until SaveDatabase is done.
            doc.Adopt(std::move(merged->merged), path, digest);
            doc.SetModified(true);
            if (Status status = SaveDatabase(doc); !status) {
                report.status = status;
                return report;
            }
            report.localSaved = true;
        }

        // The remote already holds the result, for instance when only the other side had changes.
        // No lock and no PUT are needed, but the base moves on to the bytes read and a pending
        // mark is cleared.
        if (exists && got.body == QByteArray::fromStdString(body)) {
            state.etag = got.etag;
            state.base = got.body;
            state.hasBase = true;
            state.pending = false;
            report.status = state.Save(true);
            return report;
        }
        // Written to disk before the PUT, so that a crash or a broken connection still leaves the
        // mark for the next sync. The base stays the old one until the server has taken the new
        // bytes.
        state.pending = true;
        if (Status status = state.Save(false); !status) {
            report.status = status;
            return report;
        }

        if (Status status = round.TakeLock(); !status) {
            if (round.lockLost)
                continue; // another writer took the lock between the look and the PUT
            report.status = Status::Error(status.message() + kOwed);
            return report;
        }
        // A server that keeps its ETag weak (or sends none) is asked by the date instead.
        PutCondition condition = PutCondition::Absent();
        // Three cases for a file that exists: ETag "5f" gives If-Match with "5f"; W/"5f" with a
        // Last-Modified gives If-Unmodified-Since with that date; neither gives a PUT without a
        // condition. A file that was not there keeps the condition that it must still be absent.
        if (exists && !got.etag.isEmpty() && !got.WeakEtag())
            condition = PutCondition::Match(got.etag);
        else if (exists && !got.lastModified.isEmpty())
            condition = PutCondition::UnmodifiedSince(got.lastModified);
        else if (exists)
            condition = {};
        const RemoteReply put =
            round.Request("PUT", options.url, QByteArray::fromStdString(body), condition);
        // Dropped before the answer is looked at, so that success, a 412 and other errors all
        // release the lock.
        round.DropLock();
        if (put.Succeeded()) {
            report.sent = true;
            report.resent = owed;
            report.createdRemote = !exists;
            // A server may send no ETag with its answer to a PUT; the next sync can do without, as
            // it compares the base's bytes.
            state.etag = put.etag;
            state.base = QByteArray::fromStdString(body);
            state.hasBase = true;
            state.pending = false;
            report.status = state.Save(true);
            return report;
        }
        // The file changed after it was fetched. The merge is already saved here, so the next
        // round only has to bring in what the other writer added.
        if (put.status == 412)
            continue;
        report.status = Status::Error(
            WebDavClient::Describe(options.url, put, QStringLiteral("Writing %1").arg(name)) +
            kOwed);
        return report;
    }
    // Reached when the rounds are used up, each lost to another writer at the lock or at the file
    // itself. The pending mark is still set on disk.
    report.status = Status::Error(
        QStringLiteral("%1 on %2 was changed by someone else at each of %3 tries; the merge is "
                       "saved here and is sent at the next sync.")
            .arg(name, ServerName(options.url))
            .arg(options.rounds));
    return report;
}
