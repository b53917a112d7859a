/*
 * Joins paths, carries them between byte strings and QString, and resolves them to a real
 * location. A Unix file name need not be UTF-8, so ToQt gives each byte outside a valid sequence a
 * code unit of its own instead of dropping it. Canonical asks the system first; for a file that is
 * not there yet it resolves the folder and puts the name back on.
 */
#include "core/platform/Paths.h"

#include "core/platform/Text.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Paths {

std::string Join(const std::string& folder, const std::string& name)
{
    const char sep = static_cast<char>(QDir::separator().toLatin1());
    if (!folder.empty() && (folder.back() == sep || folder.back() == '/'))
        return folder + name;
    return folder + sep + name;
}

QString ToQt(const std::string& path)
{
    if (Text::IsValidUtf8(path))
        return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    const std::string_view bytes(path);
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.append(QChar(static_cast<char16_t>(c)));
            ++i;
            continue;
        }
        const size_t length = Text::Utf8SequenceLength(bytes.substr(i));
        if (length == 0) {
            // Valid UTF-8 never decodes to a lone low surrogate, so such a byte can't be confused
            // with real text: 0xE9 becomes U+DCE9.
            out.append(QChar(static_cast<char16_t>(0xDC00 + c)));
            ++i;
            continue;
        }
        out.append(QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length)));
        i += length;
    }
    return out;
}

std::string FromQt(const QString& path)
{
    return Text::FromQString(QDir::toNativeSeparators(path));
}

std::string CurrentDir()
{
    return FromQt(QDir::currentPath());
}

#ifdef Q_OS_UNIX
namespace {

std::string RealPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result, which has to be freed here. It fails
    // when a part of the path is missing.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::string();
    std::string out(real);
    std::free(real);
    return out;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string Canonical(const std::string& path)
{
    if (path.empty())
        return path;
    if (std::string real = RealPath(path); !real.empty())
        return real;
    // A link to a name not there yet leads to that name; links are followed as far as the system
    // follows them when the file is opened.
    std::string current = path;
    // The bound ends a circle of links, such as a to b and b to a, which would otherwise loop
    // forever.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info;
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0)
            break;
        // readlink writes no terminating null, so only its returned length tells where the target
        // ends.
        target.resize(static_cast<size_t>(length));
        // A relative target counts from the folder holding the link, not from the current
        // directory.
        current = target.front() == '/' ? target : FolderOf(current) + '/' + target;
    }
    // Only the folder has to exist from here on. If /a/link leads to ../b/new and new is missing,
    // current is /a/../b/new, the folder resolves to /b and the result is /b/new.
    const std::string name = NameOf(current);
    const std::string folder = RealPath(FolderOf(current));
    if (folder.empty() || name.empty() || name == "." || name == "..")
        return current;
    return folder == "/" ? folder + name : folder + '/' + name;
}
#else
std::string Canonical(const std::string& path)
{
    const QFileInfo info(ToQt(path));
    const QString real = info.canonicalFilePath();
    if (!real.isEmpty())
        return FromQt(real);
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? path : FromQt(folder + QLatin1Char('/') + info.fileName());
}
#endif

} // namespace Paths
