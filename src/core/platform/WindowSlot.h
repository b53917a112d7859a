#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Which of the program's windows running on one folder this one is: 0 for the first, 1 for one
// started while the first runs, and so on. Each running window holds a lock file of its number
// in the folder; the lock of a window that ended, however it ended, is free again.
class WindowSlot
{
public:
    WindowSlot();
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    // The lowest number free in `folder`, now held; the same number again while this slot holds
    // it in that folder. 0 where no lock file can be made (the first window's place is safe).
    int Take(const QString& folder);
    void Release();

private:
    std::unique_ptr<QLockFile> lock;
    QString heldFolder;
    int number = 0;
};
