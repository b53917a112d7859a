#pragma once

#include <QString>

#include <memory>
#include <string>

class QLockFile;

// The lock file beside a database ("links.zdd" -> "links.zdd.lock", beside the file a symbolic
// link leads to, so every name of one database takes the same lock) that says a Zendrel has it
// open or is writing it. A lock left by a process that is gone is taken over without a word; a
// lock is never stale by its age alone, since a window keeps its database open for hours.
class DatabaseLock
{
public:
    DatabaseLock();
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    static std::string LockPath(const std::string& dbPath);

    enum class Outcome { Locked, HeldByOther, Failed };
    // Takes the lock of dbPath, waiting up to waitMs for another holder to let go. Any lock held
    // before is released first.
    Outcome Lock(const std::string& dbPath, int waitMs = 0);
    void Unlock();
    bool IsLocked() const;
    // The database whose lock is held; empty when none is.
    std::string LockedPath() const { return IsLocked() ? path : std::string(); }

    // After HeldByOther: who holds it (0 and empty when the lock file cannot be read).
    qint64 HolderPid() const { return holderPid; }
    const QString& HolderHost() const { return holderHost; }
    // After Failed: why.
    const QString& ErrorText() const { return errorText; }

private:
    std::unique_ptr<QLockFile> file;
    std::string path;
    qint64 holderPid = 0;
    QString holderHost;
    QString errorText;
};
