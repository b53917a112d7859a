#include "core/storage/ConflictCopies.h"

#include "core/platform/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

// What the sync tools put between STEM and EXT of a copy of STEM + EXT ("links" + ".zdd"). The
// stem and the extension are compared as they are, outside the expression: a name that is not
// UTF-8 holds code units no expression takes.
const QRegularExpression& CopyMarks()
{
    static const QRegularExpression marks = [] {
        const QString date = QStringLiteral("\\d{4}-\\d{2}-\\d{2}");
        const QStringList forms{
            // Syncthing: the time of the conflict, then the first seven letters of the device id
            // of the machine whose change lost.
            QStringLiteral("\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}"),
            // Nextcloud: the date and time, with the user's name before them where set.
            QStringLiteral(" \\(conflicted copy (?:.+ )?") + date + QStringLiteral(" \\d{6}\\)"),
            // Dropbox: the name of whoever (or whichever computer) made it, the date, a count
            // when one day has more.
            QStringLiteral(" \\(.+['\u2019]s conflicted copy ") + date +
                QStringLiteral("(?: \\(\\d+\\))?\\)"),
        };
        return QRegularExpression(QStringLiteral("^(?:") + forms.join(QLatin1Char('|')) +
                                  QStringLiteral(")$"));
    }();
    return marks;
}

bool IsCopyName(const QString& name, const QString& stem, const QString& ext)
{
    if (name.size() <= stem.size() + ext.size() || !name.startsWith(stem) || !name.endsWith(ext))
        return false;
    const QString marks = name.mid(stem.size(), name.size() - stem.size() - ext.size());
    return CopyMarks().match(marks).hasMatch();
}

} // namespace

std::vector<std::string> ConflictCopies(const std::string& dbPath)
{
    const QFileInfo db(Paths::ToQt(Paths::Canonical(dbPath)));
    const QString name = db.fileName();
    // "links.zdd" is "links" and ".zdd"; a name without a dot (or only a leading one) is all
    // stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();

    QFileInfoList found;
    const QDir folder = db.absoluteDir();
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (IsCopyName(entry.fileName(), stem, ext))
            found.push_back(entry);
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime at = a.lastModified(), bt = b.lastModified();
        return at != bt ? at < bt : a.fileName() < b.fileName();
    });
    std::vector<std::string> paths;
    paths.reserve(static_cast<size_t>(found.size()));
    for (const QFileInfo& entry : found)
        paths.push_back(Paths::Join(Paths::FromQt(folder.path()), Paths::FromQt(entry.fileName())));
    return paths;
}

bool MoveToTrash(const std::string& path, QString& error, std::string* inTrash)
{
    QFile file(Paths::ToQt(path));
    if (!file.exists()) {
        error = QStringLiteral("Cannot move %1 to the trash: no such file").arg(file.fileName());
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Qt makes the Trash folder but not the data folder it sits in; without that folder it
    // moves the file into "files" of the current folder instead.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && !QDir().mkpath(data)) {
        error = QStringLiteral("Cannot move %1 to the trash: cannot create %2")
                    .arg(Paths::ToQt(path), data);
        return false;
    }
#endif
    if (!file.moveToTrash()) {
        error = QStringLiteral("Cannot move %1 to the trash: %2")
                    .arg(Paths::ToQt(path), file.errorString());
        return false;
    }
    // Moved, the file object names it in the trash.
    if (inTrash)
        *inTrash = Paths::FromQt(file.fileName());
    error.clear();
    return true;
}
