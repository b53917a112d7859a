/*
 * Turns link text into a URL, trying a scheme first and the disk second.
 */
#include "core/platform/LinkTarget.h"

#include "core/platform/Text.h"

#include <QFileInfo>

QUrl LinkTarget(std::string_view text)
{
    const QString shown = Text::ToQString(text).trimmed();
    if (shown.isEmpty())
        return {};
    const QUrl url(shown, QUrl::TolerantMode);
    // "C:/a.txt" parses with the one-letter scheme "c", so it goes on to the file check.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    if (QFileInfo::exists(shown))
        return QUrl::fromLocalFile(QFileInfo(shown).absoluteFilePath());
    return {};
}
