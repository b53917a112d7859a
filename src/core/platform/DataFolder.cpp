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

QString UserConfigFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zendrel"));
}

QString UserStateFolder()
{
    // Qt names no state location of its own here; the rule of the XDG base directories: an
    // absolute $XDG_STATE_HOME, else ~/.local/state.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(QDir::cleanPath(base)).filePath(QStringLiteral("zendrel"));
}

Choice Choose(const QString& dirOption, const QString& programDir, const QString& workingDir)
{
    Choice choice;
    choice.share = InstalledShare(programDir);
    if (!dirOption.isEmpty()) {
        choice.folder = QDir::cleanPath(QDir(workingDir).absoluteFilePath(dirOption));
    } else if (!choice.share.isEmpty()) {
        choice.folder = UserFolder();
        choice.optionsFolder = UserConfigFolder();
        choice.stateFolder = UserStateFolder();
    } else {
        choice.folder = QDir::cleanPath(QDir(workingDir).absolutePath());
    }
    return choice;
}

namespace {

// Moves name from the data folder into target unless target has one already; answers whether
// the file is to be used in target.
bool MoveOnce(const QString& dataFolder, const QString& target, const QString& name)
{
    if (target.isEmpty() || QDir(target) == QDir(dataFolder))
        return false;
    if (!QDir().mkpath(target) || !QFileInfo(target).isDir())
        return false;
    const QString to = QDir(target).filePath(name);
    const QString from = QDir(dataFolder).filePath(name);
    if (QFileInfo::exists(to) || !QFileInfo::exists(from))
        return true;
    bool ok = false;
    const QByteArray bytes = ReadWhole(from, ok);
    if (!ok)
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return false;
    // The copy is whole: the old file may go. Where it cannot, the new one is still the one read.
    QFile::remove(from);
    return true;
}

} // namespace

void PlaceSettingsFiles(Choice& choice)
{
    if (!MoveOnce(choice.folder, choice.optionsFolder, QStringLiteral("zdoptions.dat")))
        choice.optionsFolder.clear();
    if (!MoveOnce(choice.folder, choice.stateFolder, QStringLiteral("wparams.dat")))
        choice.stateFolder.clear();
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
