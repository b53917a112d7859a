/*
 * Guards a database with a QLockFile beside it, at the database's path plus ".lock". Lock first
 * gives up a lock held before and clears the holder and error details, so these describe the
 * latest attempt, and it keeps the QLockFile only when the lock was taken.
 */
#include "core/storage/DatabaseLock.h"

#include "core/platform/Paths.h"

#include <QLockFile>

DatabaseLock::DatabaseLock() = default;
DatabaseLock::~DatabaseLock() = default;

std::string DatabaseLock::LockPath(const std::string& dbPath)
{
    return dbPath + ".lock";
}

DatabaseLock::Outcome DatabaseLock::Lock(const std::string& dbPath, int waitMs)
{
    Unlock();
    holderPid = 0;
    holderHost.clear();
    errorText.clear();
    auto lock = std::make_unique<QLockFile>(Paths::ToQt(LockPath(dbPath)));
    // With 0 a lock does not become stale by age, so a database kept open for hours is not taken
    // over.
    lock->setStaleLockTime(0);
    if (lock->tryLock(waitMs)) {
        file = std::move(lock);
        return Outcome::Locked;
    }
    switch (lock->error()) {
    case QLockFile::LockFailedError: {
        QString application;
        lock->getLockInfo(&holderPid, &holderHost, &application);
        return Outcome::HeldByOther;
    }
    case QLockFile::PermissionError:
        errorText = QStringLiteral("Cannot create the lock file %1: permission denied")
                        .arg(Paths::ToQt(LockPath(dbPath)));
        return Outcome::Failed;
    default:
        errorText =
            QStringLiteral("Cannot create the lock file %1").arg(Paths::ToQt(LockPath(dbPath)));
        return Outcome::Failed;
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
