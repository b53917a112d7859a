#include "core/platform/WindowSlot.h"

#include <QDir>
#include <QLockFile>

namespace {

// Enough for every window anyone keeps open on one folder.
constexpr int kSlots = 16;

} // namespace

WindowSlot::WindowSlot() = default;
WindowSlot::~WindowSlot() = default;

int WindowSlot::Take(const QString& folder)
{
    if (lock && heldFolder == folder)
        return number;
    Release();
    const QDir dir(folder);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto candidate =
            std::make_unique<QLockFile>(dir.filePath(QStringLiteral(".window-%1.lock").arg(slot)));
        // A lock is never stale while its window runs, however long.
        candidate->setStaleLockTime(0);
        if (candidate->tryLock(0)) {
            lock = std::move(candidate);
            heldFolder = folder;
            number = slot;
            return number;
        }
        if (candidate->error() != QLockFile::LockFailedError)
            return 0;
    }
    return 0;
}

void WindowSlot::Release()
{
    lock.reset();
    heldFolder.clear();
    number = 0;
}
