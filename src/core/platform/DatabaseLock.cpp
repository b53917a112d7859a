#include "core/platform/DatabaseLock.h"

#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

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
    const QString lockPath = Paths::ToQt(LockPath(dbPath));
    auto lock = std::make_unique<QLockFile>(lockPath);
    lock->setStaleLockTime(0);
    // QLockFile's own wait doubles its pauses up to seconds: among many writers that start at
    // once, one can miss every free moment. Short, uneven pauses give each its turn.
    QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        if (lock->tryLock(0)) {
            file = std::move(lock);
            path = dbPath;
            return Outcome::Locked;
        }
        if (lock->error() != QLockFile::LockFailedError || deadline.hasExpired())
            break;
        const qint64 pause = std::min<qint64>(deadline.remainingTime(),
                                              10 + QRandomGenerator::global()->bounded(20));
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

void DatabaseLock::Unlock()
{
    file.reset();
}

bool DatabaseLock::IsLocked() const
{
    return file && file->isLocked();
}
