#pragma once

#include <QString>

#include <memory>
#include <string>

class QLockFile;

// The lock file beside a database ("links.zdd" -> "links.zdd.lock", beside the file a symbolic
// link leads to, so every name of one database takes the same lock) that says a Zendrel has it
// open or is writing it. A lock left by a process that is gone is taken over without a word; a
// lock is never stale by its age alone, since a window keeps its database open for hours.
// A lock file written on another machine never blocks: a sync tool carried it here, and no
// process of this machine holds it. It is taken over and said so, as is one that holds nothing
// readable (empty, cut short, not ours to read).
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

    enum class TakeOver { None, OtherHost, Empty, Unreadable };
    // After Locked: the lock file found in the way and taken over, and for OtherHost the host
    // it names.
    TakeOver TakenOver() const { return takenOver; }
    // What to tell the user once about the lock taken over; empty when there was none.
    QString TakeOverText() const;

    // After HeldByOther: who holds it (0 and empty when the lock file cannot be read). After
    // Locked with TakeOver::OtherHost: the host the lock file named.
    qint64 HolderPid() const { return holderPid; }
    const QString& HolderHost() const { return holderHost; }
    // After Failed: why.
    const QString& ErrorText() const { return errorText; }

private:
    std::unique_ptr<QLockFile> file;
    std::string path;
    std::string lockFilePath;
    TakeOver takenOver = TakeOver::None;
    qint64 holderPid = 0;
    QString holderHost;
    QString errorText;
};
