/*
 * Helpers for tests that work on real files or need records in a document. A WorkFolder makes a
 * temporary folder the current one, so relative names, SmallDisk's among them, resolve inside it.
 * Text goes to and from disk as raw bytes, which keeps line ends and encodings exact. AddLink and
 * AddCategory append straight to the document's database and hand back the stored record for
 * further changes.
 */
#include "common/TestSupport.h"

#include "core/platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace TestSupport {

WorkFolder::WorkFolder()
    : previous(QDir::currentPath())
{
    // Runs after the initializer list has read `previous`; in the other order the old folder would
    // be lost.
    QDir::setCurrent(dir.path());
}

WorkFolder::~WorkFolder()
{
    // The body runs before the member dir is destroyed, so the process has left the folder when
    // QTemporaryDir removes it.
    QDir::setCurrent(previous);
}

std::string WorkFolder::Path(const QString& name) const
{
    return QDir::toNativeSeparators(dir.filePath(name)).toStdString();
}

QString WorkFolder::QPath(const QString& name) const
{
    return dir.filePath(name);
}

std::string ReadAll(const QString& path)
{
    std::string bytes;
    // A failed read warns and goes on with what `bytes` holds.
    if (!LineFile::ReadBytes(path, bytes))
        qWarning("cannot read %s", qPrintable(path));
    return bytes;
}

void WriteAll(const QString& path, const std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::vector<std::string> Lines(const QString& path)
{
    return LineFile::SplitLines(ReadAll(path));
}

std::string CrLf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

QString Fixture(const QString& name)
{
    return QDir(qEnvironmentVariable("ZENDREL_FIXTURES")).filePath(name);
}

Link& AddLink(Document& doc, const std::string& description, const std::string& url, int visits,
              const std::string& category1, const std::string& category2, int favorite,
              const std::string& dateModified, const std::string& lastAccessed)
{
    doc.db().links.push_back(std::make_unique<Link>(description, url, visits, category1, category2,
                                                    favorite, dateModified, lastAccessed));
    // The vector holds owning pointers, so this reference stays good when later records make the
    // vector grow.
    return *doc.db().links.back();
}

Category& AddCategory(Document& doc, const std::string& code, const std::string& description,
                      int order, int exportFlag)
{
    doc.db().categories.push_back(std::make_unique<Category>(code, description, order, exportFlag));
    return *doc.db().categories.back();
}

SmallDisk::SmallDisk(const QString& name, int kilobytes)
    : folder(QDir::current().absoluteFilePath(name))
{
    QDir().mkpath(folder);
#ifdef Q_OS_LINUX
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0,
                      options.constData()) == 0;
#else
    static_cast<void>(kilobytes);
#endif
}

SmallDisk::~SmallDisk()
{
#ifdef Q_OS_LINUX
    // A detaching unmount succeeds even while a file on the disk is still open.
    if (mounted)
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
#endif
}

void SmallDisk::Fill(const QString& name) const
{
    QFile file(QDir(folder).filePath(name));
    // Unbuffered, so write() reports what the disk took and not what Qt's buffer accepted; both
    // loops below end on that result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    // Blocks while they fit, then single bytes up to the last one.
    const QByteArray block(4096, 'x');
    while (file.write(block) == block.size()) {
    }
    while (file.write("x", 1) == 1) {
    }
}

} // namespace TestSupport
