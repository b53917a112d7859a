/*
 * Picks the links whose title can be fetched from the web and copies a page's title and
 * description into them, each flattened to one line.
 */
#include "core/web/PageTitles.h"

#include "core/model/Link.h"
#include "core/platform/Text.h"

#include <QUrl>

namespace PageTitles {

std::vector<Link*> LinksWanting(const std::vector<Link*>& links)
{
    std::vector<Link*> wanting;
    for (Link* link : links) {
        if (!link->description.empty())
            continue;
        const QUrl url(Text::ToQString(link->url).trimmed(), QUrl::TolerantMode);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            wanting.push_back(link);
    }
    return wanting;
}

std::string StoredText(const QString& text)
{
    QString line = text;
    // A CR LF pair becomes two spaces, and trimmed() drops them only at the ends.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text::FromQString(line.trimmed());
}

bool Apply(Link& link, const PageDetails& details)
{
    bool changed = false;
    if (link.description.empty() && !details.title.isEmpty()) {
        link.description = StoredText(details.title);
        changed = true;
    }
    if (link.notes.empty() && !details.description.isEmpty()) {
        link.AddNote(StoredText(details.description));
        changed = true;
    }
    return changed;
}

} // namespace PageTitles
