#pragma once

#include "core/health/LinkCheckResult.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <map>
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
//
// Each server (scheme, host and port) is asked through a network manager of its own: Qt runs the
// connections of one manager on one thread and queues a manager's requests per server, so a
// server that floods or stalls that thread would otherwise hold up every other link. Host names
// are resolved here, each on a thread of its own, and the request goes to the address found with
// the name kept in the Host header (and as the name a certificate must carry): Qt resolves names
// in one shared pool of threads, where a few names whose resolver never answers hold up every
// other lookup. A link's time limit runs from its first request going out, its lookup and
// redirects included; the per-server bound stays below Qt's six connections per server, so a
// request is never queued inside Qt. A link that ran out of time while other links were stuck too
// is asked once more, after the rest, before it counts as dead. A redirect from a public address
// to a local or private one is not followed.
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
    // Network managers let go are deleted on threads of their own (see Discard); the number of
    // those threads not yet gone. A program (or test) that ends may wait for it to reach 0, so
    // that no thread of the checker outlives it.
    static int DiscardsPending();
    // Which hosts count as local for the redirect guard; IsLocalHost unless set.
    void SetLocalHostRule(std::function<bool(const QString& host)> rule);
    // Looks a host name up and answers its addresses (none: the name does not resolve). It is
    // called on a thread of its own for each name and may block; QHostInfo::fromName unless set.
    using Resolver = std::function<QList<QHostAddress>(const QString& host)>;
    void SetResolver(Resolver resolver);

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
        bool ready = false;                       // queued in readyHosts
        QNetworkAccessManager* network = nullptr; // made when its first request goes out
    };
    struct Job
    {
        int index = 0;
        int host = 0;
        QUrl url;
        bool get = false;
        bool stallSeen = false; // another link ran out of time while this one was under way
        int address = 0;        // which of the host's addresses is being tried
        QNetworkReply* reply = nullptr;
        QTimer* timer = nullptr;
        LinkCheckResult result;
    };

    void Pump();
    void Launch(int host, int index);
    void SendRequest(Job& job);
    void Transmit(Job& job, const QHostAddress& address);
    void OnResolved(unsigned started, const QString& name, const QList<QHostAddress>& addresses);
    void OnAnswer(Job& job, QNetworkReply* reply);
    void OnTimeout(Job& job);
    void FinishJob(Job& job);
    void DropReply(Job& job);
    void Complete(int index, LinkCheckResult result);
    void MarkReady(int host);
    QNetworkAccessManager* NetworkOf(int host);
    void ReleaseNetwork(int host);
    void ReleaseNetworks();

    Settings settings;
    std::function<bool(const QString& host)> isLocalHost;
    Resolver resolver;
    struct Lookup
    {
        bool done = false;
        QList<QHostAddress> addresses; // IPv4 first
        std::vector<int> waiting;      // links whose request waits for this name
    };
    std::map<QString, Lookup> lookups; // by lower-case host name
    struct ResolveChannel;
    std::shared_ptr<ResolveChannel> channel; // how lookup threads reach the checker
    std::vector<LinkCheckResult> results;
    std::vector<Host> hosts;
    std::unordered_map<QString, int> hostIndex;
    std::deque<int> readyHosts;
    std::vector<std::pair<int, LinkCheckResult>> decided; // known without a request
    std::unordered_map<int, std::unique_ptr<Job>> active;
    std::vector<int> retries;  // links to ask once more when the rest are done
    std::vector<bool> retried; // per link
    int done = 0;
    int dead = 0;
    bool running = false;
    bool cancelled = false;
    unsigned generation = 0;
};

// How a check treats a redirect from `from` to `to`: None when it is followed, else why not
// (another scheme or no host: OtherScheme; from a public host to a local one: LocalAddress).
LinkCheckResult::RedirectEnd RedirectVerdict(const QUrl& from, const QUrl& to,
                                             const std::function<bool(const QString&)>& isLocal);

// Whether a host name or address is this machine or a private network: 127/8, 10/8, 172.16/12,
// 192.168/16, 169.254/16, 0/8, ::1, ::, fc00::/7, fe80::/10 (IPv4 ones also mapped into IPv6),
// and "localhost" with the names under it.
bool IsLocalHost(const QString& host);
