#include "gui/window/MainWindow.h"

#include "core/platform/DialogFolders.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/storage/DatabaseFile.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QToolButton>

void MainWindow::ConnectDatabaseEvents()
{
    connect(newAction, &QAction::triggered, this, &MainWindow::NewClick);
    connect(newButton, &QToolButton::clicked, this, &MainWindow::NewClick);
    connect(openAction, &QAction::triggered, this, &MainWindow::OpenClick);
    connect(openButton, &QToolButton::clicked, this, &MainWindow::OpenClick);
    connect(saveAction, &QAction::triggered, this, &MainWindow::SaveClick);
    connect(saveButton, &QToolButton::clicked, this, &MainWindow::SaveClick);
    connect(saveAsAction, &QAction::triggered, this, &MainWindow::SaveAsClick);

    // A change on disk comes as several events (a temporary file, a rename, a backup): the file
    // is looked at once they settle.
    dbWatcher = new QFileSystemWatcher(this);
    dbCheckTimer = new QTimer(this);
    dbCheckTimer->setSingleShot(true);
    dbCheckTimer->setInterval(300);
    connect(dbWatcher, &QFileSystemWatcher::fileChanged, dbCheckTimer, qOverload<>(&QTimer::start));
    connect(dbWatcher, &QFileSystemWatcher::directoryChanged, dbCheckTimer,
            qOverload<>(&QTimer::start));
    connect(dbCheckTimer, &QTimer::timeout, this, &MainWindow::CheckDatabaseOnDisk);
}

QString MainWindow::SaveQuestion() const
{
    return QStringLiteral("Save changes to %1?")
        .arg(QFileInfo(Paths::ToQt(document.dbPath)).fileName());
}

MainWindow::SaveAnswer MainWindow::AskSaveChanges()
{
    if (!document.modified)
        return SaveAnswer::No;
    if (settings.promptToSave != 1)
        return SaveAnswer::Yes;
    switch (ModalHost::Current().MessageBox(this, SaveQuestion(), QStringLiteral("Save"),
                                            ModalHost::Buttons::YesNoCancel)) {
    case ModalHost::Button::Yes:
        return SaveAnswer::Yes;
    case ModalHost::Button::No:
        return SaveAnswer::No;
    default:
        return SaveAnswer::Cancel;
    }
}

bool MainWindow::SaveChangesFirst()
{
    switch (AskSaveChanges()) {
    case SaveAnswer::Cancel:
        return false;
    case SaveAnswer::No:
        return true;
    case SaveAnswer::Yes:
        break;
    }
    // Unsaved changes are never dropped silently: a cancelled or failed save stops the command.
    if (SaveClick())
        return true;
    if (settings.promptToSave == 1)
        return false;
    // Saved unasked, and the save did not happen (its Save As cancelled, or the write failed):
    // stopping here for good would leave a window that can never close. The question that was
    // skipped is asked now, so that No goes on without saving.
    for (;;) {
        switch (ModalHost::Current().MessageBox(this, SaveQuestion(), QStringLiteral("Save"),
                                                ModalHost::Buttons::YesNoCancel)) {
        case ModalHost::Button::Yes:
            if (SaveClick())
                return true;
            break;
        case ModalHost::Button::No:
            return true;
        default:
            return false;
        }
    }
}

void MainWindow::NewClick()
{
    if (!SaveChangesFirst())
        return;
    document.ClearDatabase();
    StartNew(untitledName);
    AdoptLock(nullptr, document.dbPath);
    WatchDatabase();
}

void MainWindow::OpenClick()
{
    if (!SaveChangesFirst())
        return;
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("ZDD");
    settings.fileName = QStringLiteral("*.zdd");
    settings.title = QStringLiteral("Open Database");
    settings.mustExist = true;
    settings.filter = QStringLiteral("Zendrel Database (*.zdd)|*.zdd");
    settings.filterIndex = 1;
    settings.initialDir =
        DialogFolders::StartFolder(DialogFolders::Kind::Database, this->settings.databaseFolder);
    const QStringList chosen = ModalHost::Current().OpenFiles(this, settings);
    if (chosen.isEmpty())
        return;
    this->settings.databaseFolder = DialogFolders::FolderOf(chosen.front());
    const std::string path = Paths::FromQt(chosen.front());
    std::unique_ptr<DatabaseLock> lock;
    if (!TakeDatabaseLock(path, lock))
        return;

    // The file is read completely before anything open is touched: a file that is missing or
    // fails to read leaves the open database, its list and its tabs as they were.
    const LoadResult result = OpenDatabase(document, path, ReadOptionsFor(true));
    if (result.outcome == LoadOutcome::NotFound) {
        ModalHost::Current().Inform(this, QStringLiteral("Database not found!"),
                                    QStringLiteral("Error"));
        return;
    }
    if (result.outcome == LoadOutcome::Failed) {
        ShowError(result.status);
        return;
    }
    AdoptLock(std::move(lock), path);
    WatchDatabase();
    if (result.converted)
        TellConverted();
}

void MainWindow::OnDatabaseOpening()
{
    ClearQuickSearch();
}

bool MainWindow::SaveClick()
{
    // An untitled database has no folder of its own yet: ask for a name instead of writing
    // "Untitled.zdd" into whatever folder is current.
    if (document.dbPath == untitledName)
        return SaveAsClick();
    if (!AskOverwriteChangedFile())
        return false;
    if (Status status = SaveDatabase(document); !status) {
        ShowError(status);
        return false;
    }
    RememberMergedVersions();
    WatchDatabase();
    return true;
}

bool MainWindow::SaveAsClick()
{
    ModalHost::FileDialogSettings settings;
    settings.defaultExt = QStringLiteral("ZDD");
    // The name alone: the dialog starts where databases were last opened or saved, not in the
    // program's own folder where the first database lies.
    settings.fileName = QFileInfo(Paths::ToQt(document.dbPath)).fileName();
    settings.title = QStringLiteral("Save As ...");
    settings.filter = QStringLiteral("Zendrel Databases (*.zdd)|*.zdd");
    settings.filterIndex = 1;
    settings.initialDir =
        DialogFolders::StartFolder(DialogFolders::Kind::Database, this->settings.databaseFolder);
    const QString chosen = ModalHost::Current().SaveFile(this, settings);
    if (chosen.isEmpty())
        return false;
    this->settings.databaseFolder = DialogFolders::FolderOf(chosen);
    // A failed save leaves the name it was given: the next Save, New or close must not write
    // there again without asking.
    const std::string previous = document.dbPath;
    document.dbPath = Paths::FromQt(chosen);
    // The name chosen gets its lock without a question: the file dialog asked about the file.
    auto lock = std::make_unique<DatabaseLock>();
    if (lock->Lock(document.dbPath) != DatabaseLock::Outcome::Locked)
        lock.reset();
    else
        TellLockTakenOver(*lock);
    if (Status status = SaveDatabase(document); !status) {
        document.dbPath = previous;
        UpdateCaption();
        ShowError(status);
        return false;
    }
    AdoptLock(std::move(lock), document.dbPath);
    WatchDatabase();
    UpdateCaption();
    document.SetModified(false);
    return true;
}

Status MainWindow::OpenFirstDatabase()
{
    std::unique_ptr<DatabaseLock> lock;
    document.dbPath = settings.defaultDbPath;
    bool declined = !TakeDatabaseLock(document.dbPath, lock);
    LoadResult result;
    if (!declined)
        result = LoadDatabase(document, ReadOptionsFor(true));
    const bool fallBack = !declined && result.outcome == LoadOutcome::NotFound;
    if (fallBack) {
        document.dbPath = Paths::Join(startDir, "links.zdd");
        declined = !TakeDatabaseLock(document.dbPath, lock);
        if (!declined) {
            result = LoadDatabase(document, ReadOptionsFor(true));
            if (result.outcome == LoadOutcome::NotFound)
                StartNew(document.dbPath);
        }
    }
    // Not opened where another Zendrel has it: the window starts on a new, untitled database.
    if (declined) {
        StartNew(untitledName);
        WatchDatabase();
        return Status::Ok();
    }
    // A file that fails to read ends the program after its message; nothing is written.
    if (result.outcome == LoadOutcome::Failed)
        return result.status;
    AdoptLock(std::move(lock), document.dbPath);
    WatchDatabase();
    if (result.converted)
        TellConverted();
    if (fallBack) {
        settings.defaultDbPath = document.dbPath;
        return WriteOptions();
    }
    return Status::Ok();
}

Status MainWindow::OpenGivenDatabase(const std::string& path)
{
    std::unique_ptr<DatabaseLock> lock;
    if (!TakeDatabaseLock(path, lock)) {
        StartNew(untitledName);
        WatchDatabase();
        return Status::Ok();
    }
    document.dbPath = path;
    const LoadResult result = LoadDatabase(document, ReadOptionsFor(true));
    if (result.outcome == LoadOutcome::NotFound)
        StartNew(path);
    if (result.outcome == LoadOutcome::Failed)
        return result.status;
    AdoptLock(std::move(lock), document.dbPath);
    WatchDatabase();
    if (result.converted)
        TellConverted();
    return Status::Ok();
}

void MainWindow::TellConverted()
{
    ModalHost::Current().Inform(
        this,
        QStringLiteral(
            "Pre 5.0.0 Zendrel database found.  Converting database to new 5.0.0 format."),
        QStringLiteral("Upgrade"));
}

// ---- the database file on disk: its lock, and changes made by other programs ----------------

namespace {

const QString kChangedCaption = QStringLiteral("Database changed on disk");

} // namespace

bool MainWindow::TakeDatabaseLock(const std::string& path, std::unique_ptr<DatabaseLock>& lock)
{
    lock.reset();
    // The lock this window holds already needs no asking.
    if (document.lock && document.lock->LockedPath() == path)
        return true;
    lock = std::make_unique<DatabaseLock>();
    switch (lock->Lock(path)) {
    case DatabaseLock::Outcome::Locked:
        TellLockTakenOver(*lock);
        return true;
    case DatabaseLock::Outcome::HeldByOther:
        break;
    case DatabaseLock::Outcome::Failed:
        // A folder where no lock file can be made (read-only media) still opens.
        return true;
    }
    const QString file = Paths::ToQt(path);
    const QString text = QStringLiteral("%1 is open in another Zendrel (process %2 on %3). Open "
                                        "it anyway?")
                             .arg(QFileInfo(file).fileName())
                             .arg(lock->HolderPid())
                             .arg(lock->HolderHost());
    if (ModalHost::Current().MessageBox(this, text,
                                        QStringLiteral("Database in use - %1").arg(file),
                                        ModalHost::Buttons::YesNo) != ModalHost::Button::Yes)
        return false;
    // Opened anyway: the other window keeps its lock.
    lock.reset();
    return true;
}

void MainWindow::TellLockTakenOver(const DatabaseLock& lock)
{
    // A lock file that came from another machine or held nothing blocks nobody: said once.
    if (const QString text = lock.TakeOverText(); !text.isEmpty())
        ModalHost::Current().Inform(this, text, QStringLiteral("Database lock"));
}

void MainWindow::AdoptLock(std::unique_ptr<DatabaseLock> lock, const std::string& path)
{
    if (lock)
        document.lock = std::move(lock);
    else if (!(document.lock && document.lock->LockedPath() == path))
        document.lock.reset();
}

void MainWindow::WatchDatabase()
{
    RestartSyncClock();
    const QStringList watched = dbWatcher->files() + dbWatcher->directories();
    if (!watched.isEmpty())
        dbWatcher->removePaths(watched);
    dismissedDigest.clear();
    if (document.dbPath == untitledName)
        return;
    // The folder too: a program that writes a new file and renames it over the database
    // replaces the file being watched.
    const QFileInfo info(Paths::ToQt(document.dbPath));
    if (QFileInfo(info.absolutePath()).isDir())
        dbWatcher->addPath(info.absolutePath());
    if (info.isFile())
        dbWatcher->addPath(info.absoluteFilePath());
}

void MainWindow::CheckDatabaseOnDisk()
{
    if (closed || document.dbPath == untitledName)
        return;
    if (checkingDisk || syncing) {
        // Events while the box is up (or a sync writes the file) are looked at once it is
        // answered.
        dbCheckTimer->start();
        return;
    }
    const QFileInfo info(Paths::ToQt(document.dbPath));
    if (info.isFile() && !dbWatcher->files().contains(info.absoluteFilePath()))
        dbWatcher->addPath(info.absoluteFilePath());
    QByteArray disk;
    if (DiskDigest(document.dbPath, disk) && disk != document.dbFileDigest &&
        disk != dismissedDigest)
        AskAboutChangedFile(disk);
    // The folder changed too, perhaps by a conflict copy that a sync tool put there.
    OfferConflictCopies();
}

void MainWindow::AskAboutChangedFile(const QByteArray& disk)
{
    checkingDisk = true;
    bool reload = false;
    bool merged = false;
    if (!document.modified) {
        reload = ModalHost::Current().MessageBox(
                     this,
                     QStringLiteral("The database file %1 was changed by another program. "
                                    "Reload it?")
                         .arg(Paths::ToQt(document.dbPath)),
                     kChangedCaption, ModalHost::Buttons::YesNo) == ModalHost::Button::Yes;
    } else {
        // Merge is the default; Escape keeps mine.
        const int choice = ModalHost::Current().ChooseWithDefault(
            this,
            QStringLiteral("The database file %1 was changed by another program, and this "
                           "window has changes that are not saved.")
                .arg(Paths::ToQt(document.dbPath)),
            kChangedCaption,
            {QStringLiteral("Merge"), QStringLiteral("Reload (lose mine)"),
             QStringLiteral("Keep mine")},
            0);
        if (choice == 0)
            merged = MergeFromDisk();
        reload = choice == 1;
    }
    checkingDisk = false;
    // A merge called off, like Keep mine, is not asked about again for that file.
    if (!merged && (!reload || !ReloadDatabase()))
        dismissedDigest = disk;
}

bool MainWindow::ReloadDatabase()
{
    const std::string shown = currentTab;
    const std::string path = document.dbPath;
    const LoadResult result = OpenDatabase(document, path, ReadOptionsFor(true));
    if (result.outcome == LoadOutcome::NotFound)
        return false;
    if (result.outcome == LoadOutcome::Failed) {
        ShowError(result.status);
        return false;
    }
    if (const int found = FindTab(shown); found >= 0 && found != tabStrip->TabIndex()) {
        tabStrip->SetTabIndex(found);
        RefreshList();
    }
    dismissedDigest.clear();
    if (result.converted)
        TellConverted();
    return true;
}

bool MainWindow::AskOverwriteChangedFile()
{
    if (!DatabaseFileChanged(document))
        return true;
    return ModalHost::Current().MessageBox(
               this,
               QStringLiteral("The database file was changed by another program since it was "
                              "opened. Overwrite it?"),
               kChangedCaption, ModalHost::Buttons::YesNo) == ModalHost::Button::Yes;
}
