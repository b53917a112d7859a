#pragma once

#include "core/web/IconFetcher.h"

#include <QIcon>
#include <QObject>

#include <string_view>
#include <unordered_map>

// The site icons the list shows, one per host, scaled to its rows. Asking for one never waits:
// an icon not at hand is fetched in the background (when fetching is on) and Arrived tells the
// list to paint its rows again.
class IconCache : public QObject
{
    Q_OBJECT

public:
    explicit IconCache(int side, QObject* parent = nullptr);

    // The icon of the link's host, or a null icon while none is at hand.
    QIcon IconFor(std::string_view url);
    void SetFetching(bool on) { fetching = on; }
    bool Fetching() const { return fetching; }
    IconFetcher& Fetcher() { return fetcher; }

Q_SIGNALS:
    void Arrived();

private:
    void OnFetched(const QString& host, const QByteArray& bytes);

    int side;
    bool fetching = true;
    IconFetcher fetcher;
    std::unordered_map<QString, QIcon> icons; // null: known to have none
};
