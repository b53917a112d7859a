#pragma once

#include "core/health/LinkCheckResult.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Checks whether links still answer. Everything runs on the event loop of the caller's thread:
// a bounded number of requests is in flight at once (and a smaller bound per host), each a HEAD
// request, a GET where the server refuses HEAD, with redirects followed by hand. No cookie is kept
// or sent and no credentials are given. Only http and https addresses are asked.
class LinkChecker : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        int jobs = 16;
        int jobsPerHost = 2;
        int timeoutMs = 10000; // for one link, redirects included
        int maxRedirects = 5;
    };

    explicit LinkChecker(QObject* parent = nullptr);
    explicit LinkChecker(const Settings& settings, QObject* parent = nullptr);
    ~LinkChecker() override;

    const Settings& CheckSettings() const { return settings; }

    // Starts checking the URLs (the bytes a link stores). The first requests go out once the event
    // loop runs; a check still running is cancelled first. Results()[i] belongs to urls[i].
    void Start(const std::vector<std::string>& urls);
    // Aborts every request at once; the links not yet done stay NotChecked. Finished follows.
    void Cancel();

    bool IsRunning() const { return running; }
    bool WasCancelled() const { return cancelled; }
    int Total() const { return static_cast<int>(results.size()); }
    int Done() const { return done; }
    int DeadCount() const { return dead; }
    // Requests under way now.
    int InFlight() const { return static_cast<int>(active.size()); }
    const std::vector<LinkCheckResult>& Results() const { return results; }

Q_SIGNALS:
    // One more link is done; its result is in Results().
    void LinkChecked(int index);
    // Every link is done, or the check was cancelled.
    void Finished();

private:
    struct Host
    {
        std::deque<int> pending;
        int active = 0;
        bool ready = false; // queued in readyHosts
    };
    struct Job
    {
        int index = 0;
        int host = 0;
        QUrl url;
        bool get = false;
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
        LinkCheckResult result;
    };

    void Pump();
    void Launch(int host, int index);
    void SendRequest(Job& job);
    void OnAnswer(Job& job, QNetworkReply* reply);
    void OnTimeout(Job& job);
    void FinishJob(Job& job);
    void DropReply(Job& job);
    void Complete(int index, LinkCheckResult result);
    void MarkReady(int host);

    Settings settings;
    std::unique_ptr<QNetworkAccessManager> network;
    std::vector<LinkCheckResult> results;
    std::vector<Host> hosts;
    std::unordered_map<QString, int> hostIndex;
    std::deque<int> readyHosts;
    std::vector<std::pair<int, LinkCheckResult>> decided; // known without a request
    std::unordered_map<int, std::unique_ptr<Job>> active;
    int done = 0;
    int dead = 0;
    bool running = false;
    bool cancelled = false;
    unsigned generation = 0;
};
