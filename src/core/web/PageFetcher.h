#pragma once

#include "core/web/PageDetails.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Fetches web pages (and icons) on the caller's event loop: GET, no cookie sent or kept, no
// credentials, at most `maxBytes` of a body read, a time limit per fetch from its first request,
// redirects followed by hand as the link checker follows them. A bounded number of fetches run at
// once, and fewer per server, below Qt's six connections per server so none waits inside Qt.
// With ZENDREL_OFFLINE set in the environment nothing is asked: every fetch fails at once.
class PageFetcher : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        int jobs = 8;
        int jobsPerHost = 2;
        int timeoutMs = 10000;
        qint64 maxBytes = 1 << 20;
        int maxRedirects = 5;
    };
    struct Page
    {
        QUrl finalUrl;
        int status = 0;  // 0 without an answer
        QString error;   // why there is no page; empty when the server answered
        QByteArray body; // at most maxBytes
        QByteArray contentType;
        bool cutShort = false; // the body went on past maxBytes
        bool Ok() const { return error.isEmpty() && status >= 200 && status < 300; }
    };

    explicit PageFetcher(QObject* parent = nullptr);
    explicit PageFetcher(const Settings& settings, QObject* parent = nullptr);
    ~PageFetcher() override;

    // Which hosts count as local for the redirect guard; IsLocalHost unless set.
    void SetLocalHostRule(std::function<bool(const QString& host)> rule);

    // Queues a fetch and answers its number; Fetched follows once the event loop runs.
    int Fetch(const QUrl& url);
    // Drops every fetch queued or under way; no Fetched follows for them.
    void Cancel();
    int Pending() const { return queued + static_cast<int>(active.size()); }
    // Requests sent so far, redirects included.
    int RequestsSent() const { return requestsSent; }

Q_SIGNALS:
    void Fetched(int id, const PageFetcher::Page& page);
    // Nothing queued or under way any more.
    void Idle();

private:
    struct Job;
    struct Host
    {
        std::deque<std::pair<int, QUrl>> pending;
        int active = 0;
        bool ready = false;
    };
    void Pump();
    void Launch(int id, const QUrl& url, int host);
    void Send(Job& job);
    void OnReadable(Job& job);
    void OnFinished(Job& job);
    void Finish(Job& job, const QString& error);
    void MarkReady(int host);

    Settings settings;
    std::function<bool(const QString& host)> isLocalHost;
    QNetworkAccessManager* network = nullptr;
    std::vector<Host> hosts;
    std::unordered_map<QString, int> hostIndex;
    std::deque<int> readyHosts;
    std::unordered_map<int, std::unique_ptr<Job>> active;
    int nextId = 1;
    int queued = 0;
    int requestsSent = 0;
    bool pumpQueued = false;
    unsigned generation = 0;
};

// The details of one page, fetched while a local event loop runs (for the command line and the
// tests); nullopt with the reason in `error` when the page could not be had.
std::optional<PageDetails> FetchPageDetails(const std::string& url,
                                            const PageFetcher::Settings& settings = {},
                                            QString* error = nullptr);

// The details of many pages, the fetcher's limits kept, while a local event loop runs;
// answers[i] belongs to urls[i]. `progress` hears of every page done.
std::vector<std::optional<PageDetails>>
FetchAllPageDetails(const std::vector<std::string>& urls, const PageFetcher::Settings& settings,
                    const std::function<void(size_t done, size_t total)>& progress = {});
Q_DECLARE_METATYPE(PageFetcher::Page)
