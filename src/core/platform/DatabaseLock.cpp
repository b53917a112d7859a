#include "core/platform/DatabaseLock.h"

#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

namespace {

// What a lock file in the way says of its writer.
struct LockContent
{
    enum class Kind { Gone, ThisHost, OtherHost, Empty, Unreadable };
    Kind kind = Kind::Gone;
    QByteArray bytes;
    QDateTime modified;
    QString host;

    bool SameFileAs(const LockContent& other) const
    {
        return kind == other.kind && bytes == other.bytes && modified == other.modified;
    }
};

LockContent Examine(const QString& lockPath)
{
    LockContent found;
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            found.kind = LockContent::Kind::Unreadable;
        return found;
    }
    found.modified = QFileInfo(file).lastModified();
    // A lock file is a few short lines; more is not one.
    found.bytes = file.read(4096);
    if (found.bytes.trimmed().isEmpty()) {
        found.kind = LockContent::Kind::Empty;
        return found;
    }
    // QLockFile's lines: pid, program, host name, then (where it knows them) the machine's and
    // the boot's ids.
    const QList<QByteArray> lines = found.bytes.split('\n');
    bool pidRead = false;
    if (lines.size() >= 3)
        lines[0].toLongLong(&pidRead);
    if (!pidRead) {
        found.kind = LockContent::Kind::Unreadable;
        return found;
    }
    found.host = QString::fromUtf8(lines[2]);
    bool sameHost = found.host.isEmpty() || found.host == QSysInfo::machineHostName();
    // The machine's id says it better than a name two machines may share ("localhost").
    if (lines.size() > 3 && !lines[3].isEmpty()) {
        if (const QByteArray ours = QSysInfo::machineUniqueId(); !ours.isEmpty())
            sameHost = ours == lines[3];
    }
    found.kind = sameHost ? LockContent::Kind::ThisHost : LockContent::Kind::OtherHost;
    return found;
}

enum class Removal { Removed, Busy, Failed };

// Removes the lock file found in the way, if it is still that file. The ".rmlock" beside it is
// the one QLockFile itself takes to remove a stale lock: of many that find the same file, one
// removes it, and none removes the lock another has taken in its place meanwhile.
Removal RemoveFound(const QString& lockPath, const LockContent& found, QString& reason)
{
    QLockFile guard(lockPath + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return Removal::Busy;
    if (!Examine(lockPath).SameFileAs(found))
        return Removal::Busy;
    QFile file(lockPath);
    if (file.remove() || !file.exists())
        return Removal::Removed;
    reason = file.errorString();
    return Removal::Failed;
}

} // namespace

DatabaseLock::DatabaseLock() = default;
DatabaseLock::~DatabaseLock() = default;

std::string DatabaseLock::LockPath(const std::string& dbPath)
{
    // Every name of one file (a link to it, a path through a linked folder) takes the one lock.
    return Paths::Canonical(dbPath) + ".lock";
}

DatabaseLock::Outcome DatabaseLock::Lock(const std::string& dbPath, int waitMs)
{
    Unlock();
    holderPid = 0;
    holderHost.clear();
    errorText.clear();
    takenOver = TakeOver::None;
    lockFilePath = LockPath(dbPath);
    path = dbPath;
    const QString lockPath = Paths::ToQt(lockFilePath);
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    // QLockFile's own wait doubles its pauses up to seconds: among many writers that start at
    // once, one can miss every free moment. Short, uneven pauses give each its turn.
    QDeadlineTimer deadline(std::max(waitMs, 0));
    // Another taking over the same file at once is waited for a little, whatever waitMs says.
    QDeadlineTimer takeOverDeadline(2000);
    TakeOver removed = TakeOver::None;
    QString removedHost;
    for (;;) {
        // Looked at before QLockFile does: it takes over some files that hold nothing readable
        // without a word.
        LockContent found = Examine(lockPath);
        if (found.kind == LockContent::Kind::Gone || found.kind == LockContent::Kind::ThisHost) {
            if (lock->tryLock(0)) {
                file = std::move(lock);
                takenOver = removed;
                holderHost = removedHost;
                return Outcome::Locked;
            }
            if (lock->error() != QLockFile::LockFailedError)
                break;
            found = Examine(lockPath);
            if (found.kind == LockContent::Kind::Gone)
                continue;
        }
        if (found.kind != LockContent::Kind::ThisHost) {
            // A writer on this machine makes its lock file first and fills it a moment later:
            // only a file that stays empty or unreadable is left by no one.
            if (found.kind != LockContent::Kind::OtherHost) {
                QThread::msleep(100);
                if (!Examine(lockPath).SameFileAs(found))
                    continue;
            }
            QString reason;
            switch (RemoveFound(lockPath, found, reason)) {
            case Removal::Removed:
                removed = found.kind == LockContent::Kind::OtherHost ? TakeOver::OtherHost
                          : found.kind == LockContent::Kind::Empty   ? TakeOver::Empty
                                                                     : TakeOver::Unreadable;
                removedHost = found.host;
                continue;
            case Removal::Busy:
                break;
            case Removal::Failed:
                errorText =
                    QStringLiteral("Cannot take over the lock file %1: %2").arg(lockPath, reason);
                return Outcome::Failed;
            }
        }
        if (deadline.hasExpired() &&
            (found.kind == LockContent::Kind::ThisHost || takeOverDeadline.hasExpired()))
            break;
        const qint64 left =
            found.kind == LockContent::Kind::ThisHost
                ? deadline.remainingTime()
                : std::max(deadline.remainingTime(), takeOverDeadline.remainingTime());
        const qint64 pause = std::min<qint64>(left, 10 + QRandomGenerator::global()->bounded(20));
        QThread::msleep(static_cast<unsigned long>(pause));
    }
    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        QString application;
        lock->getLockInfo(&holderPid, &holderHost, &application);
        return Outcome::HeldByOther;
    }
    case QLockFile::PermissionError:
        errorText =
            QStringLiteral("Cannot create the lock file %1: permission denied").arg(lockPath);
        return Outcome::Failed;
    default: {
        // QLockFile keeps no reason: a file made beside the lock's name fails for the same one
        // (no such folder, a full disk, a name too long).
        errorText = QStringLiteral("Cannot create the lock file %1").arg(lockPath);
        if (const int reason = LineFile::NameBesideError(lockPath); reason != 0)
            errorText += QStringLiteral(": ") + LineFile::SystemReason(reason);
        return Outcome::Failed;
    }
    }
}

QString DatabaseLock::TakeOverText() const
{
    switch (takenOver) {
    case TakeOver::None:
        break;
    case TakeOver::OtherHost:
        return QStringLiteral("%1 was locked on %2; ignored").arg(Paths::ToQt(path), holderHost);
    case TakeOver::Empty:
        return QStringLiteral("The lock file %1 was empty; taken over")
            .arg(Paths::ToQt(lockFilePath));
    case TakeOver::Unreadable:
        return QStringLiteral("The lock file %1 could not be read; taken over")
            .arg(Paths::ToQt(lockFilePath));
    }
    return QString();
}

void DatabaseLock::Unlock()
{
    file.reset();
}

bool DatabaseLock::IsLocked() const
{
    return file && file->isLocked();
}
