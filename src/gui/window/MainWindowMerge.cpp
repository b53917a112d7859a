#include "gui/window/MainWindow.h"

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
#include <QCoreApplication>
#include <QFileInfo>
#include <QStatusBar>

#include <unordered_set>

namespace {

const QString kMergeCaption = QStringLiteral("Merge");

// An empty database to read another version into, with the built-in names of the open one.
LinkDatabase FreshLike(const LinkDatabase& open)
{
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

// The status line takes its room from the client area when it first shows; the window lays the
// tab strip out again then.
void Say(MainWindow& window, const QString& text)
{
    window.statusBar()->showMessage(text);
}

} // namespace

void MainWindow::ConnectMergeEvents()
{
    connect(mergeWithAction, &QAction::triggered, this, &MainWindow::MergeWithClick);
    connect(syncServerAction, &QAction::triggered, this, &MainWindow::SyncWithServerClick);
}

std::optional<MergeResult> MainWindow::AskMerge(const LinkDatabase* base, const LinkDatabase& mine,
                                                const LinkDatabase& theirs)
{
    MergeResult result = Merge(base, mine, theirs);
    const int mineCount = mine.ActiveLinkCount();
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
        MergeConflictsDialog dialog(this);
        const std::optional<std::vector<MergeSide>> choices = dialog.Ask(result.conflicts);
        if (!choices || choices->size() != result.conflicts.size())
            return std::nullopt;
        Resolve(result, *choices);
    }
    return result;
}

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
    if (const int found = FindTab(shown.tab); found >= 0 && found != tabStrip->TabIndex()) {
        tabStrip->SetTabIndex(found);
        RefreshList();
    }
    if (shown.selectedUrls.empty())
        return;
    const std::unordered_set<std::string> wanted(shown.selectedUrls.begin(),
                                                 shown.selectedUrls.end());
    std::vector<Link*> again;
    for (Link* link : listModel->Rows()) {
        if (wanted.count(std::string(link->url)))
            again.push_back(link);
    }
    if (!again.empty())
        SelectLinkRows(again);
}

void MainWindow::AdoptMerged(MergeResult&& result, const QByteArray& digest)
{
    Say(*this, QString::fromStdString(SummaryLine(result)));
    if (!result.ChangesMine()) {
        // Nothing new here; the file read is known now.
        document.dbFileDigest = digest;
        return;
    }
    const ShownList shown = RememberShownList();
    const std::string path = document.dbPath;
    document.Adopt(std::move(result.merged), path, digest);
    RestoreShownList(shown);
    document.SetModified(true);
}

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
    std::optional<MergeResult> result = AskMerge(base ? &*base : nullptr, db(), theirs);
    if (!result)
        return false;
    AdoptMerged(std::move(*result), read.digest);
    // The file now holds what another machine wrote: once the merge is saved, it is the base.
    if (mergedVersionsPath != document.dbPath)
        mergedVersions.clear();
    mergedVersionsPath = document.dbPath;
    mergedVersions.push_back(std::move(bytes));
    return true;
}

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
    AdoptMerged(std::move(*result), document.dbFileDigest);
}

void MainWindow::OfferConflictCopies()
{
    if (closed || offeringCopies || checkingDisk || document.dbPath == untitledName)
        return;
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
        if (ModalHost::Current().ChooseWithDefault(
                this, text, QStringLiteral("Conflict copy - %1").arg(name),
                {QStringLiteral("Merge"), QStringLiteral("Not now")}, 0) != 0) {
            declinedCopies.insert(copy);
            continue;
        }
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
        if (mergedVersionsPath != document.dbPath)
            mergedVersions.clear();
        mergedVersionsPath = document.dbPath;
        mergedVersions.push_back(std::move(bytes));
        QString why;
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

void MainWindow::RememberMergedVersions()
{
    if (mergedVersionsPath == document.dbPath) {
        for (const std::string& bytes : mergedVersions)
            (void)BaseStore::RememberRead(document.dbPath, bytes);
    }
    mergedVersions.clear();
    mergedVersionsPath.clear();
}

SyncMergeFunction MainWindow::MergeForSync()
{
    return [this](const LinkDatabase* base, const LinkDatabase& mine,
                  const LinkDatabase& theirs) -> std::optional<SyncMerge> {
        std::optional<MergeResult> result = AskMerge(base, mine, theirs);
        if (!result)
            return std::nullopt;
        SyncMerge out;
        out.conflicts = static_cast<int>(result->conflicts.size());
        out.summary = SummaryLine(*result);
        out.merged = std::move(result->merged);
        return out;
    };
}

void MainWindow::SyncWithServerClick()
{
    // The sync saves the local file before it sends anything: a new database needs its name.
    if (document.dbPath == untitledName && !SaveAsClick())
        return;
    if (!runPasswords)
        runPasswords = std::make_shared<RunPasswords>();
    const ShownList shown = RememberShownList();
    const std::optional<SyncReport> report = SyncWithServer(
        this, document, MergeForSync(), *runPasswords, {}, [this](const QString& step) {
            Say(*this, step);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!report) {
        statusBar()->clearMessage();
        return;
    }
    RestoreShownList(shown);
    if (!report->status) {
        Say(*this, QStringLiteral("The sync did not finish."));
        return;
    }
    const RemoteOptions remote = LastRemote(document.dbPath);
    QString said = QString::fromStdString(report->summary);
    const QString server = ServerName(remote.url);
    if (report->createdRemote)
        said += QStringLiteral(" Made %1 on %2.").arg(remote.url.fileName(), server);
    else if (report->sent)
        said += QStringLiteral(" Sent to %1.").arg(server);
    else
        said += QStringLiteral(" %1 was up to date.").arg(server);
    Say(*this, said.trimmed());
}
