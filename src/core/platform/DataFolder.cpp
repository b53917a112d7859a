#include "core/platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace DataFolder {

namespace {

const QString helpPage = QStringLiteral("Help.html");

QByteArray ReadWhole(const QString& path, bool& ok)
{
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

// A copy that fails leaves the folder as it was; the program goes on without that file.
void CopyIn(const QString& source, const QString& target, bool replaceDifferent)
{
    const bool present = QFileInfo::exists(target);
    if (present && !replaceDifferent)
        return;
    bool ok = false;
    const QByteArray bytes = ReadWhole(source, ok);
    if (!ok)
        return;
    if (present) {
        bool readOk = false;
        if (ReadWhole(target, readOk) == bytes && readOk)
            return;
    }
    QSaveFile out(target);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
}

} // namespace

const QStringList& SharedFiles()
{
    static const QStringList files{helpPage, QStringLiteral("zendrel_back.jpg"),
                                   QStringLiteral("up.jpg")};
    return files;
}

QString InstalledShare(const QString& programDir)
{
    const QString share =
        QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ZENDREL_SHARE_FROM_BIN)));
    if (!QFileInfo(QDir(share).filePath(helpPage)).isFile())
        return QString();
    return share;
}

QString UserFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zendrel"));
}

Choice Choose(const QString& dirOption, const QString& programDir, const QString& workingDir)
{
    Choice choice;
    choice.share = InstalledShare(programDir);
    if (!dirOption.isEmpty())
        choice.folder = QDir::cleanPath(QDir(workingDir).absoluteFilePath(dirOption));
    else if (!choice.share.isEmpty())
        choice.folder = UserFolder();
    else
        choice.folder = QDir::cleanPath(QDir(workingDir).absolutePath());
    return choice;
}

Status Prepare(const Choice& choice)
{
    if (!QDir().mkpath(choice.folder) || !QFileInfo(choice.folder).isDir())
        return Status::Error(QStringLiteral("Cannot create the folder %1.")
                                 .arg(QDir::toNativeSeparators(choice.folder)));
    if (choice.share.isEmpty())
        return Status::Ok();
    const QDir from(choice.share);
    const QDir to(choice.folder);
    for (const QString& name : SharedFiles())
        CopyIn(from.filePath(name), to.filePath(name), name == helpPage);
    return Status::Ok();
}

} // namespace DataFolder
