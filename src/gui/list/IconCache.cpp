/*
 * Answers icon requests from an in-memory map keyed by host, and turns to the fetcher only for
 * hosts not settled there yet. A fetched picture comes back through OnFetched, which scales it,
 * stores it and signals Arrived.
 */
#include "gui/list/IconCache.h"

#include "core/platform/Text.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QUrl>

IconCache::IconCache(int side_, QObject* parent)
    : QObject(parent)
    , side(std::max(8, side_))
{
    connect(&fetcher, &IconFetcher::IconFetched, this, &IconCache::OnFetched);
}

QIcon IconCache::IconFor(std::string_view url)
{
    const QUrl page(Text::ToQString(url).trimmed(), QUrl::TolerantMode);
    const QString host = IconFetcher::HostKey(page);
    if (host.isEmpty())
        return {};
    const auto known = icons.find(host);
    if (known != icons.end())
        return known->second;
    switch (fetcher.Request(page, fetching)) {
    case IconFetcher::State::Cached: {
        const QPixmap picture(IconFetcher::IconFile(host));
        QIcon icon = picture.isNull() ? QIcon() : QIcon(picture);
        icons.emplace(host, icon);
        return icon;
    }
    case IconFetcher::State::Missing:
        // Remembering the null icon keeps later paints from asking the fetcher again.
        icons.emplace(host, QIcon());
        return {};
    case IconFetcher::State::Fetching:
    case IconFetcher::State::Unknown:
        // Nothing is remembered here, so the next call for this host asks again.
        break;
    }
    return {};
}

void IconCache::OnFetched(const QString& host, const QByteArray& bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        fetcher.MarkMiss(host); // a broken picture counts as none
        icons[host] = QIcon();
        return;
    }
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    fetcher.Store(host, png);
    icons[host] = QIcon(QPixmap::fromImage(image));
    // Emitted only after the map is updated, so a repaint it triggers finds the icon.
    Q_EMIT Arrived();
}
