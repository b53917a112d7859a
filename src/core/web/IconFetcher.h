#pragma once

#include "core/web/PageFetcher.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <unordered_map>

// Finds and keeps the icons of sites, one per host: the icon the page names (<link rel="icon">,
// else "apple-touch-icon"), else /favicon.ico of its server. A host is asked once: its icon is
// kept in $XDG_CACHE_HOME/zendrel/icons/ as HOST.png, and a host without one leaves HOST.miss,
// so it is not asked again for a week. The bytes come back undecoded: whoever shows them decodes
// and scales them, then keeps the picture with Store, or calls MarkMiss for bytes that are no
// picture.
class IconFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int64_t kMissKeptSeconds = 7 * 24 * 60 * 60;

    explicit IconFetcher(QObject* parent = nullptr);
    explicit IconFetcher(const PageFetcher::Settings& settings, QObject* parent = nullptr);

    // $XDG_CACHE_HOME/zendrel/icons (by default ~/.cache/zendrel/icons).
    static QString Folder();
    // The key of a page's host: its lower-case name, and the port when it is not the default.
    static QString HostKey(const QUrl& url);
    // The file of a host's icon (it may not exist).
    static QString IconFile(const QString& host);
    static QString MissFile(const QString& host);

    enum class State { Unknown, Cached, Missing, Fetching };
    // What is known of the page's host; an unknown host is looked up (once) unless
    // fetch is false. Cached: IconFile(HostKey(url)) holds the icon.
    State Request(const QUrl& pageUrl, bool fetch = true);

    // Keeps the picture made of a host's icon, or marks the host as one without an icon.
    void Store(const QString& host, const QByteArray& png);
    void MarkMiss(const QString& host);

    int RequestsSent() const { return fetcher.RequestsSent(); }
    int Pending() const { return fetcher.Pending(); }
    void Cancel();

Q_SIGNALS:
    // The icon's bytes as the server sent them.
    void IconFetched(const QString& host, const QByteArray& bytes);
    // A host turned out to have no icon.
    void IconMissing(const QString& host);

private:
    void OnFetched(int id, const PageFetcher::Page& page);

    PageFetcher fetcher;
    std::unordered_map<QString, State> hosts;
    struct Step
    {
        QString host;
        QUrl page;
        bool icon = false; // the icon itself; else the page that names it
    };
    std::unordered_map<int, Step> steps;
};
