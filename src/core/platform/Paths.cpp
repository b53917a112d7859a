#include "core/platform/Paths.h"

#include "core/platform/Text.h"

#include <QDir>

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
    return Text::ToQString(path);
}

std::string FromQt(const QString& path)
{
    return Text::FromQString(QDir::toNativeSeparators(path));
}

std::string CurrentDir()
{
    return FromQt(QDir::currentPath());
}

} // namespace Paths
