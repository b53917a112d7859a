/*
 * Merges other versions of the open database into it, and syncs it with a server, either with the
 * user present or unattended. The local merges read the other version, look up a kept base, settle
 * the merge in AskMerge and pass it to AdoptMerged, which puts it into the document. The syncs
 * instead hand a merge callback to the sync code and get a report back. Dialogs and progress steps
 * let events through, so the flags syncing, checkingDisk and offeringCopies keep an unattended
 * sync from starting inside other work. Bytes of merged versions wait in mergedVersions until
 * RememberMergedVersions passes them to the base store.
 */
#include "gui/window/MainWindow.h"

#include "core/platform/CountText.h"
#include "core/platform/DialogFolders.h"
#include "core/platform/Paths.h"
#include "core/remote/WebDavClient.h"
#include "core/storage/BaseStore.h"
#include "core/storage/ConflictCopies.h"
#include "core/sync/SettleMerge.h"
#include "gui/dialogs/MergeConflictsDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"
#include "gui/window/ServerSync.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>

#include <chrono>
#include <unordered_set>

namespace {

const QString kMergeCaption = QStringLiteral("Merge");

// An empty database to read another version into, with the built-in names of the open one.
LinkDatabase FreshLike(const LinkDatabase& open)
{
    // Only these two names are taken over. Links and categories must come from the file that is
    // read into it, or the merge would take the open database's own entries for the other side's.
    LinkDatabase fresh;
    fresh.defaultCategory = open.defaultCategory;
    fresh.allLinksName = open.allLinksName;
    return fresh;
}

// Reads another version of a database (the changed file, a copy, another file) without a word
// to the base store; `bytes` gets what was read, as the base store keeps it.
LoadResult ReadVersion(const std::string& path, LinkDatabase& db, std::string& bytes)
{
    LoadResult read = ReadDatabaseFile(path, db, DatabaseReadOptions{});
    // On NotFound or Failed, bytes stays as the caller passed it. An unconverted file gives its
    // first text buffer as it was read; a converted one, or one without buffers, is written out
    // again by DatabaseText. The string is a copy, so it does not depend on db afterwards.
    if (read.outcome == LoadOutcome::Loaded)
        bytes = !read.converted && !db.linkTextBuffers.empty()
                    ? std::string(db.linkTextBuffers.front().view())
                    : DatabaseText(db);
    return read;
}

// The base this machine keeps for the database at path, if any (one that cannot be read is
// none: the merge is a union then, which deletes nothing).
std::optional<LinkDatabase> KnownBase(const std::string& path)
{
    LinkDatabase base;
    if (BaseStore::Read(path, base).outcome != LoadOutcome::Loaded)
        return std::nullopt;
    return base;
}

std::string SummaryLine(const MergeResult& result)
{
    return MergeSummary(result.counts, static_cast<int>(result.conflicts.size()));
}

// What a sync sends and saves of a merge whose conflicts are settled.
SyncMerge ForSync(MergeResult&& result)
{
    // The counts and conflicts are read while result is whole, and merged is moved out last. The
    // caller's result is spent after this.
    SyncMerge out;
    out.conflicts = static_cast<int>(result.conflicts.size());
    out.summary = SummaryLine(result);
    out.merged = std::move(result.merged);
    return out;
}

void Say(MainWindow& window, const QString& text)
{
    window.SayInStatusLine(text);
}

} // namespace

// Creates syncClock without starting it. RestartSyncClock uses the timer without a null check, so
// this must run first. The window is the timer's parent and deletes it.
void MainWindow::ConnectMergeEvents()
{
    connect(mergeWithAction, &QAction::triggered, this, &MainWindow::MergeWithClick);
    connect(syncServerAction, &QAction::triggered, this, &MainWindow::SyncWithServerClick);
    syncClock = new QTimer(this);
    syncClock->setObjectName(QStringLiteral("syncClock"));
    connect(syncClock, &QTimer::timeout, this, &MainWindow::SyncByClock);
}

// Merges in memory and puts up to two questions to the user: one when too many links would go, one
// for the conflicts. Nothing in the document changes here, so an empty result means the caller can
// simply stop. A null base makes the merge a union. Both the local merges and MergeForSync come
// through here, while MergeUnattended makes the same checks without dialogs.
std::optional<MergeResult> MainWindow::AskMerge(const LinkDatabase* base, const LinkDatabase& mine,
                                                const LinkDatabase& theirs)
{
    MergeResult result = Merge(base, mine, theirs);
    const int mineCount = mine.ActiveLinkCount();
    // Asked before the conflicts, so that nobody settles a list of them for a merge that is then
    // turned down. The share is measured against the active links of mine, not of theirs.
    if (DeletesTooMany(result, mineCount)) {
        const QString text = QStringLiteral("This merge would delete %1 of the %2 links of this "
                                            "database. Merge anyway?")
                                 .arg(result.counts.deleted)
                                 .arg(mineCount);
        // Not merging is the default.
        if (ModalHost::Current().Choose(
                this, text, kMergeCaption,
                {QStringLiteral("Merge Anyway"), QStringLiteral("Do Not Merge")}) != 0)
            return std::nullopt;
    }
    if (!result.conflicts.empty()) {
        // Whatever step the status line told of last, the merge now waits for the user.
        SayInStatusLine(QString::fromStdString(
            "The merge waits for a choice on " +
            CountText::Counted(static_cast<long long>(result.conflicts.size()), "conflict",
                               "conflicts") +
            "."));
        MergeConflictsDialog dialog(this);
        const std::optional<std::vector<MergeSide>> choices = dialog.Ask(result.conflicts);
        // Resolve needs one choice for each conflict: with 3 conflicts, an answer holding 2
        // choices counts as a cancel, just like a closed dialog.
        if (!choices || choices->size() != result.conflicts.size())
            return std::nullopt;
        Resolve(result, *choices);
    }
    return result;
}

// Notes the tab and the URLs of the selected links. URLs are used rather than Link pointers,
// because a merge or sync can replace the database that the pointers lead into.
MainWindow::ShownList MainWindow::RememberShownList() const
{
    ShownList shown;
    shown.tab = currentTab;
    for (const Link* link : SelectedLinks())
        shown.selectedUrls.emplace_back(link->url);
    return shown;
}

void MainWindow::RestoreShownList(const ShownList& shown)
{
    // A negative index means that the tab no longer exists, and the current one then stays. The
    // list is rebuilt only if the tab really changes, and that must come before the search through
    // its rows below.
    if (const int found = FindTab(shown.tab); found >= 0 && found != tabStrip->TabIndex()) {
        tabStrip->SetTabIndex(found);
        RefreshList();
    }
    if (shown.selectedUrls.empty())
        return;
    const std::unordered_set<std::string> wanted(shown.selectedUrls.begin(),
                                                 shown.selectedUrls.end());
    std::vector<Link*> again;
    // Matching is by URL alone. If two rows share a URL and one of them was selected before, both
    // are selected now. URLs that are no longer in the list are passed over, and if none is left
    // the selection is not touched.
    for (Link* link : listModel->Rows()) {
        if (wanted.count(std::string(link->url)))
            again.push_back(link);
    }
    if (!again.empty())
        SelectLinkRows(again);
}

// Takes over a settled merge. The digest must be that of the database's own file as last read:
// MergeFromDisk passes the new one it has just read, while merges with another file pass the
// present one, since the own file did not change.
void MainWindow::AdoptMerged(MergeResult&& result, const QByteArray& digest)
{
    Say(*this, QString::fromStdString(SummaryLine(result)));
    // Returning here keeps the document unmodified, so a merge that brings nothing new does not
    // ask for a save. Storing the digest still matters when the file on disk changed.
    if (!result.ChangesMine()) {
        // Nothing new here; the file read is known now.
        document.dbFileDigest = digest;
        return;
    }
    const ShownList shown = RememberShownList();
    // Copied first, because Adopt is about to replace the state of the document that holds this
    // string.
    const std::string path = document.dbPath;
    document.Adopt(std::move(result.merged), path, digest);
    RestoreShownList(shown);
    // The merged content exists only in memory at this point, so the document has to count as
    // unsaved.
    document.SetModified(true);
}

// Merges the database's own file, changed on disk, into the open one. Returns true once the merge
// is adopted, also when it brought nothing new. False covers a missing file, a failed read and a
// merge the user turned down; only the failed read shows an error.
bool MainWindow::MergeFromDisk()
{
    LinkDatabase theirs = FreshLike(db());
    std::string bytes;
    const LoadResult read = ReadVersion(document.dbPath, theirs, bytes);
    if (read.outcome == LoadOutcome::NotFound)
        return false;
    if (read.outcome == LoadOutcome::Failed) {
        ShowError(read.status);
        return false;
    }
    const std::optional<LinkDatabase> base = KnownBase(document.dbPath);
    // KnownBase reads what the base store holds now. Versions merged since the last save are still
    // in mergedVersions and are not part of this base.
    std::optional<MergeResult> result = AskMerge(base ? &*base : nullptr, db(), theirs);
    if (!result)
        return false;
    AdoptMerged(std::move(*result), read.digest);
    // The file now holds what another machine wrote: once the merge is saved, it is the base.
    KeepMergedVersion(std::move(bytes));
    return true;
}

// Merges a file the user picks. Unlike MergeFromDisk it tells the user when the file is missing,
// because he has just named it.
void MainWindow::MergeWithClick()
{
    ModalHost::FileDialogSettings choice;
    choice.defaultExt = QStringLiteral("ZDD");
    choice.fileName = QStringLiteral("*.zdd");
    choice.title = QStringLiteral("Merge With");
    choice.mustExist = true;
    choice.filter = QStringLiteral("Zendrel Database (*.zdd)|*.zdd");
    choice.filterIndex = 1;
    choice.initialDir =
        DialogFolders::StartFolder(DialogFolders::Kind::Database, settings.databaseFolder);
    const QStringList chosen = ModalHost::Current().OpenFiles(this, choice);
    if (chosen.isEmpty())
        return;
    const std::string path = Paths::FromQt(chosen.front());
    LinkDatabase theirs = FreshLike(db());
    std::string bytes;
    const LoadResult read = ReadVersion(path, theirs, bytes);
    if (read.outcome == LoadOutcome::NotFound) {
        ModalHost::Current().Inform(this, QStringLiteral("Database not found!"),
                                    QStringLiteral("Error"));
        return;
    }
    if (read.outcome == LoadOutcome::Failed) {
        ShowError(read.status);
        return;
    }
    // Three-way against what this machine last saw of that file; a file never seen is a union.
    const std::optional<LinkDatabase> base = KnownBase(path);
    std::optional<MergeResult> result = AskMerge(base ? &*base : nullptr, db(), theirs);
    if (!result)
        return;
    // The digest stays as it is: the file read was the chosen one, and the next check of the
    // database's own file must still compare against what was read from there.
    AdoptMerged(std::move(*result), document.dbFileDigest);
}

// Goes through the conflict copies beside the database and offers each one not declined before.
// Any copy that is refused, unreadable, gone or not settled goes into declinedCopies, so a later
// call does not ask about it again. A new database without a name has no file to have copies of.
void MainWindow::OfferConflictCopies()
{
    if (closed || offeringCopies || checkingDisk || document.dbPath == untitledName)
        return;
    // Both flags stay set through all the dialogs below, and SyncUnattended returns early while
    // either is set. The loop leaves a copy with continue, never with return, so that the resets
    // at the end are reached.
    offeringCopies = true;
    // Changes on disk while a question is up are looked at once it is answered.
    checkingDisk = true;
    const QString database = QFileInfo(Paths::ToQt(document.dbPath)).fileName();
    for (const std::string& copy : ConflictCopies(document.dbPath)) {
        if (declinedCopies.count(copy))
            continue;
        const QString name = QFileInfo(Paths::ToQt(copy)).fileName();
        const QString text =
            QStringLiteral("%1 is a copy of %2 that a sync tool left beside it when two "
                           "machines changed the database at the same time. Merge it into the "
                           "open database? The merged copy goes to the trash.")
                .arg(name, database);
        // Index 0 is Merge, so any other answer counts as not now.
        if (ModalHost::Current().ChooseWithDefault(
                this, text, QStringLiteral("Conflict copy - %1").arg(name),
                {QStringLiteral("Merge"), QStringLiteral("Not now")}, 0) != 0) {
            declinedCopies.insert(copy);
            continue;
        }
        // Each round starts from db() as it is by then, so a second copy is merged into the result
        // of the first.
        LinkDatabase theirs = FreshLike(db());
        std::string bytes;
        const LoadResult read = ReadVersion(copy, theirs, bytes);
        if (read.outcome != LoadOutcome::Loaded) {
            if (read.outcome == LoadOutcome::Failed)
                ShowError(read.status);
            declinedCopies.insert(copy);
            continue;
        }
        const std::optional<LinkDatabase> base = KnownBase(document.dbPath);
        std::optional<MergeResult> result = AskMerge(base ? &*base : nullptr, db(), theirs);
        if (!result) {
            declinedCopies.insert(copy);
            continue;
        }
        AdoptMerged(std::move(*result), document.dbFileDigest);
        KeepMergedVersion(std::move(bytes));
        QString why;
        // The trash comes only after the merge was adopted. If the move fails, the copy is still
        // beside the database and would be offered again, hence its entry in declinedCopies.
        if (!MoveToTrash(copy, why)) {
            ModalHost::Current().Inform(
                this,
                QStringLiteral("%1 was merged but could not be moved to the trash: %2")
                    .arg(Paths::ToQt(copy), why),
                kMergeCaption);
            declinedCopies.insert(copy);
        }
    }
    checkingDisk = false;
    offeringCopies = false;
}

// Holds the bytes of a merged version back until the merge is saved. The list belongs to one path:
// if the document has another path by now, the older entries are dropped, so they cannot become
// bases of the wrong database.
void MainWindow::KeepMergedVersion(std::string&& bytes)
{
    if (mergedVersionsPath != document.dbPath)
        mergedVersions.clear();
    mergedVersionsPath = document.dbPath;
    mergedVersions.push_back(std::move(bytes));
}

// Hands the held versions to the base store in the order they were merged. If the document's path
// is no longer the one they were held for, none is passed on. The list is emptied either way, and
// a failure of the base store is ignored.
void MainWindow::RememberMergedVersions()
{
    if (mergedVersionsPath == document.dbPath) {
        for (const std::string& bytes : mergedVersions)
            (void)BaseStore::RememberRead(document.dbPath, bytes);
    }
    mergedVersions.clear();
    mergedVersionsPath.clear();
}

// The merge callback for a sync the user started. It captures the window for the dialogs of
// AskMerge, so it must not outlive the window. An empty result tells the sync that the user turned
// the merge down.
SyncMergeFunction MainWindow::MergeForSync()
{
    return [this](const LinkDatabase* base, const LinkDatabase& mine,
                  const LinkDatabase& theirs) -> std::optional<SyncMerge> {
        std::optional<MergeResult> result = AskMerge(base, mine, theirs);
        if (!result)
            return std::nullopt;
        return ForSync(std::move(*result));
    };
}

// The merge callback for syncs with nobody to ask: whatever AskMerge would put to the user calls
// the merge off here. The reason goes into calledOff, which is captured by reference and must live
// as long as the callback. An untouched, empty calledOff means no refusal. With both too many
// deletions and conflicts, only the deletions are named.
SyncMergeFunction MainWindow::MergeUnattended(QString& calledOff)
{
    return [&calledOff](const LinkDatabase* base, const LinkDatabase& mine,
                        const LinkDatabase& theirs) -> std::optional<SyncMerge> {
        MergeResult result = Merge(base, mine, theirs);
        const int mineCount = mine.ActiveLinkCount();
        if (DeletesTooMany(result, mineCount)) {
            calledOff = QStringLiteral("it would delete %1 of the %2 links of this database")
                            .arg(result.counts.deleted)
                            .arg(mineCount);
            return std::nullopt;
        }
        if (const auto conflicts = result.conflicts.size(); conflicts > 0) {
            calledOff = conflicts == 1
                            ? QStringLiteral("1 conflict needs a choice")
                            : QStringLiteral("%1 conflicts need a choice").arg(conflicts);
            return std::nullopt;
        }
        return ForSync(std::move(result));
    };
}

void MainWindow::SyncWithServerClick()
{
    if (syncing)
        return;
    // The sync saves the local file before it sends anything: a new database needs its name.
    if (document.dbPath == untitledName && !SaveAsClick())
        return;
    // Created on first use and then shared by the clicked and the unattended syncs for as long as
    // the window keeps it.
    if (!runPasswords)
        runPasswords = std::make_shared<RunPasswords>();
    const ShownList shown = RememberShownList();
    // Set before the call, because the progress callback runs the event loop: a tick of syncClock
    // that arrives there finds the flag and returns. User input is held back meanwhile and handled
    // later.
    syncing = true;
    const std::optional<SyncReport> report = SyncWithServer(
        this, document, MergeForSync(), *runPasswords, {}, [this](const QString& step) {
            Say(*this, step);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // Comes before every return below, so that no outcome leaves syncing set.
    EndSync();
    if (!report) {
        statusBar()->clearMessage();
        return;
    }
    RestoreShownList(shown);
    if (!report->status) {
        Say(*this, QStringLiteral("The sync did not finish."));
        return;
    }
    Say(*this, SyncOutcome(*report, LastRemote(document.dbPath).url));
}

// Starts the clock anew from the current settings, or stops it when the window is closed, the
// database has no name or the minutes are 0 or less. A running timer begins its interval again:
// with 15 minutes set, the next tick comes 15 minutes after this call.
void MainWindow::RestartSyncClock()
{
    if (closed || settings.syncMinutes <= 0 || document.dbPath == untitledName) {
        syncClock->stop();
        return;
    }
    syncClock->start(std::chrono::minutes(settings.syncMinutes));
}

void MainWindow::SyncByClock()
{
    (void)SyncUnattended(SyncOccasion::Clock);
}

// Syncs without asking anything, and returns true only if the sync finished without an error. Each
// reason not to sync returns false, some with a line in the status bar. A closed window still
// syncs on the Exit occasion, but on no other.
bool MainWindow::SyncUnattended(SyncOccasion when)
{
    if ((closed && when != SyncOccasion::Exit) || document.dbPath == untitledName)
        return false;
    // Never in the middle of something the user answers, or of another sync whose progress lets
    // this tick through.
    if (syncing || checkingDisk || offeringCopies || QApplication::activeModalWidget())
        return false;
    const RemoteOptions remote = LastRemote(document.dbPath);
    if (remote.url.isEmpty()) {
        // Said at start; the clock does not repeat it every so many minutes.
        if (when == SyncOccasion::Start)
            Say(*this, QStringLiteral("This database has no server yet: choose one with File > "
                                      "Sync with Server…."));
        return false;
    }
    // The sync saves the local file first: the user's unsaved work is his to save.
    if (document.modified) {
        if (when != SyncOccasion::Exit)
            Say(*this, QStringLiteral("The sync with %1 waits until the database is saved.")
                           .arg(ServerName(remote.url)));
        return false;
    }
    if (!runPasswords)
        runPasswords = std::make_shared<RunPasswords>();
    const ShownList shown = RememberShownList();
    QString why;
    QString calledOff;
    syncing = true;
    const std::optional<SyncReport> report = SyncWithKnownServer(
        document, MergeUnattended(calledOff), *runPasswords, why, {}, [this](const QString& step) {
            Say(*this, step);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // Must follow the sync directly: it clears syncing and picks up a close that was asked for
    // meanwhile.
    EndSync();
    if (!report) {
        Say(*this, why);
        return false;
    }
    RestoreShownList(shown);
    // Looked at before the report's status, so that the user reads why the merge was refused
    // rather than a general error.
    if (!calledOff.isEmpty()) {
        Say(*this, QStringLiteral("The sync with %1 was called off: %2; nothing was changed. "
                                  "Settle it with File > Sync with Server….")
                       .arg(ServerName(remote.url), calledOff));
        return false;
    }
    if (!report->status) {
        Say(*this, report->status.message());
        return false;
    }
    Say(*this, SyncOutcome(*report, LastRemote(document.dbPath).url));
    return true;
}

// Ends either kind of sync. The close is queued with a zero delay instead of being called here, so
// the sync method still restores the list and shows its outcome before the window goes. The
// request is cleared first, so it closes the window once.
void MainWindow::EndSync()
{
    syncing = false;
    // A close that came while the sync ran.
    if (closeAfterSync) {
        closeAfterSync = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}
