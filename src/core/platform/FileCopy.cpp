#include "core/platform/FileCopy.h"

#include "core/platform/Paths.h"

#include <QFile>
#include <QFileInfo>

int CopyFileBytes(const std::string& source, const std::string& target)
{
    const QString from = Paths::ToQt(source);
    const QString to = Paths::ToQt(target);
    const QFileInfo fromInfo(from);
    const QFileInfo toInfo(to);
    if (toInfo.exists() && fromInfo.exists() &&
        fromInfo.canonicalFilePath() == toInfo.canonicalFilePath())
        return 1;

    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    char block[512];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        if (got < 0)
            return 1;
        if (got == 0)
            break;
        if (out.write(block, got) != got)
            return 1;
    }
    return out.flush() ? 0 : 1;
}
