/*
 * Checks a list of web links with HEAD or GET requests and records one result per link. Start
 * sorts links into per-server queues or decides them at once, Pump launches jobs within the
 * limits, and SendRequest resolves the name before Transmit sends the request. OnAnswer or
 * OnTimeout then repeats, redirects, retries or finishes the job, and FinishJob hands its result
 * to Complete and calls Pump again. All state is touched on the checker's own thread; lookup
 * threads only post their answer to it. The generation counter changes with each Start and Cancel,
 * so code that emitted a signal or waited can tell that its check is over.
 */
#include "core/health/LinkChecker.h"

#include "core/platform/Text.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

// Lookup threads may outlive the checker (a resolver that never answers cannot be stopped): they
// report through this, and find no one once the checker has gone.
struct LinkChecker::ResolveChannel
{
    // Held by a lookup thread while it tests owner and posts to it, and by the destructor while it
    // clears owner, so the checker cannot go away between the test and the post.
    std::mutex mutex;
    LinkChecker* owner = nullptr;
};

namespace {

QList<QHostAddress> SystemResolver(const QString& host)
{
    // Blocks until the system answers, so it is run on a lookup thread. A failed lookup gives an
    // empty list, which SendRequest turns into HostNotFound.
    return QHostInfo::fromName(host).addresses();
}

// Whether a failure on one address is worth trying the host's next address for.
bool TriesNextAddress(QNetworkReply::NetworkError error)
{
    // Any other failure, such as a failed TLS handshake, ends the link on the address that gave
    // it.
    return error == QNetworkReply::ConnectionRefusedError ||
           error == QNetworkReply::HostNotFoundError || error == QNetworkReply::UnknownNetworkError;
}

// Cookies are neither sent nor stored: a check must not log anyone in or out, nor leave traces.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool IsCheckedScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool IsRedirect(int status)
{
    // Other 3xx codes, such as 300 and 304, are reported as the link's plain status.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Names under .invalid never resolve (RFC 6761), so they are answered without asking a resolver
// that may take seconds to say so.
bool IsReservedInvalidHost(const QString& host)
{
    return host == QLatin1String("invalid") || host.endsWith(QLatin1String(".invalid"));
}

// Qt opens at most six connections to one server and queues the requests beyond them.
constexpr int kQtConnectionsPerServer = 6;

// One network manager serves one server: its scheme, host and port.
QString ServerKey(const QUrl& url)
{
    return url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

QNetworkAccessManager* MakeNetwork()
{
    // It has no parent because Discard moves it to another thread, which Qt refuses for an object
    // that has one.
    auto* network = new QNetworkAccessManager();
    network->setCookieJar(new NoCookieJar(network));
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return network;
}

// A manager waits for its network thread as it goes, five seconds at most, and a thread stuck on
// a server that floods it does not stop sooner. The waiting is done on a thread of its own so that
// the caller's event loop never stalls on it.
std::atomic<int> discardsPending{0};

void Discard(QNetworkAccessManager* network)
{
    auto* undertaker = new QThread();
    // Counted up before the thread starts and down when the QThread object is destroyed. That
    // object lives in the caller's thread and goes by deleteLater, so the count falls only while
    // the caller's event loop runs.
    ++discardsPending;
    QObject::connect(undertaker, &QObject::destroyed, [] { --discardsPending; });
    // An object can only be moved away by the thread it lives in, so this is done here, before the
    // new thread runs.
    network->moveToThread(undertaker);
    // The signal is emitted in the new thread while undertaker lives in the caller's. Without the
    // direct connection the delete would be queued back to the caller's event loop, the very place
    // that must not wait.
    QObject::connect(
        undertaker, &QThread::started, undertaker,
        [network, undertaker] {
            delete network;
            undertaker->quit();
        },
        Qt::DirectConnection);
    QObject::connect(undertaker, &QThread::finished, undertaker, &QObject::deleteLater);
    undertaker->start();
}

} // namespace

int LinkChecker::DiscardsPending()
{
    // The count is shared by all checkers in the process.
    return discardsPending.load();
}

namespace {

LinkCheckResult::Outcome OutcomeOfError(QNetworkReply::NetworkError error)
{
    using Outcome = LinkCheckResult::Outcome;
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return Outcome::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return Outcome::Refused;
    case QNetworkReply::TimeoutError:
        return Outcome::Timeout;
    case QNetworkReply::SslHandshakeFailedError:
        return Outcome::Tls;
    // For this outcome OnAnswer also keeps Qt's error text, since the outcome alone does not say
    // what went wrong.
    default:
        return Outcome::Error;
    }
}

} // namespace

LinkCheckResult::RedirectEnd RedirectVerdict(const QUrl& from, const QUrl& to,
                                             const std::function<bool(const QString&)>& isLocal)
{
    // The schemes must be equal, so a redirect from http to https also ends here as OtherScheme.
    if (to.scheme() != from.scheme() || !to.isValid() || to.host().isEmpty())
        return LinkCheckResult::RedirectEnd::OtherScheme;
    // Only the step from a public host to a local one is stopped; a link that is itself local may
    // be redirected to another local host.
    if (isLocal(to.host()) && !isLocal(from.host()))
        return LinkCheckResult::RedirectEnd::LocalAddress;
    return LinkCheckResult::RedirectEnd::None;
}

bool IsLocalHost(const QString& host)
{
    QString name = host.toLower();
    // A fully qualified name may end with a dot: "localhost." is compared as "localhost".
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return true;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    QHostAddress address;
    // A name that is not an address literal counts as not local; nothing is looked up here.
    if (!address.setAddress(name))
        return false;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) {
        const auto in = [v4](quint32 net, int bits) {
            return (v4 >> (32 - bits)) == (net >> (32 - bits));
        };
        return in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
               in(0xA9FE0000, 16) || in(0x00000000, 8);
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    bool zeroUpTo15 = true;
    for (int i = 0; i < 15; ++i)
        zeroUpTo15 = zeroUpTo15 && v6[i] == 0;
    if (zeroUpTo15 && (v6[15] == 0 || v6[15] == 1)) // :: and ::1
        return true;
    // The masks keep the prefix bits: fd12::1 gives 0xFD & 0xFE = 0xFC and is in fc00::/7; febf::
    // gives 0xBF & 0xC0 = 0x80 and is in fe80::/10, but fec0:: gives 0xC0 and is not.
    return (v6[0] & 0xFE) == 0xFC || (v6[0] == 0xFE && (v6[1] & 0xC0) == 0x80);
}

LinkChecker::LinkChecker(QObject* parent)
    : LinkChecker(Settings(), parent)
{
}

LinkChecker::LinkChecker(const Settings& settings, QObject* parent)
    : QObject(parent)
    , settings(settings)
{
    // With no job allowed Pump would launch nothing and the check would never finish. The
    // parameter hides the member, hence this->.
    this->settings.jobs = std::max(1, settings.jobs);
    // Beyond Qt's own limit a request would wait inside Qt while its time limit runs.
    this->settings.jobsPerHost = std::clamp(settings.jobsPerHost, 1, kQtConnectionsPerServer);
    isLocalHost = IsLocalHost;
    resolver = SystemResolver;
    channel = std::make_shared<ResolveChannel>();
    channel->owner = this;
    // With 0 the first redirect that could be followed ends as TooMany.
    this->settings.maxRedirects = std::max(0, settings.maxRedirects);
}

LinkChecker::~LinkChecker()
{
    {
        const std::lock_guard<std::mutex> hold(channel->mutex);
        // Lookups that end later find no owner and drop their answer. An answer already posted
        // goes with the checker, as Qt removes the events queued for a destroyed object.
        channel->owner = nullptr;
    }
    // The replies belong to the network manager; nothing may call back into a half-destroyed
    // checker while it goes.
    for (auto& entry : active)
        DropReply(*entry.second);
    // Comes after the replies are dropped, because it passes the managers, and the replies they
    // own, to other threads.
    ReleaseNetworks();
}

void LinkChecker::SetResolver(Resolver lookup)
{
    // An empty function restores the default, so resolver can be called without a test. A lookup
    // already started keeps the copy it was given.
    resolver = lookup ? std::move(lookup) : SystemResolver;
}

void LinkChecker::SetLocalHostRule(std::function<bool(const QString& host)> rule)
{
    isLocalHost = rule ? std::move(rule) : IsLocalHost;
}

QNetworkAccessManager* LinkChecker::NetworkOf(int host)
{
    Host& h = hosts[host];
    // Made on demand: a server whose manager was released when it fell idle gets a new one if a
    // link of it is retried.
    if (!h.network)
        h.network = MakeNetwork();
    return h.network;
}

void LinkChecker::ReleaseNetwork(int host)
{
    Host& h = hosts[host];
    if (h.network)
        Discard(h.network);
    h.network = nullptr;
}

void LinkChecker::ReleaseNetworks()
{
    for (size_t host = 0; host < hosts.size(); ++host)
        ReleaseNetwork(static_cast<int>(host));
}

void LinkChecker::Start(const std::vector<std::string>& urls)
{
    // Cancel emits Finished, so listeners hear the end of the old check before the new one is set
    // up.
    if (running)
        Cancel();
    ++generation;
    // Fresh managers per check: no connection, authentication or redirect cache from before.
    ReleaseNetworks();
    results.assign(urls.size(), LinkCheckResult());
    retried.assign(urls.size(), false);
    retries.clear();
    hosts.clear();
    hostIndex.clear();
    readyHosts.clear();
    decided.clear();
    active.clear();
    lookups.clear();
    done = 0;
    dead = 0;
    cancelled = false;
    running = true;

    for (size_t i = 0; i < urls.size(); ++i) {
        const int index = static_cast<int>(i);
        const QUrl url(Text::ToQString(urls[i]).trimmed(), QUrl::TolerantMode);
        results[i].finalUrl = urls[i];
        LinkCheckResult early;
        early.finalUrl = urls[i];
        // The scheme is tested before validity, so a mailto: link is Skipped and not Invalid.
        if (!IsCheckedScheme(url.scheme())) {
            early.outcome = LinkCheckResult::Outcome::Skipped;
        } else if (!url.isValid() || url.host().isEmpty()) {
            early.outcome = LinkCheckResult::Outcome::Invalid;
        } else if (IsReservedInvalidHost(url.host())) {
            early.outcome = LinkCheckResult::Outcome::HostNotFound;
        } else {
            // The new index is the slot emplace_back fills next. URLs on servers A, B, A make
            // hosts 0 and 1, with pending links {0, 2} and {1}.
            auto [place, added] =
                hostIndex.try_emplace(ServerKey(url), static_cast<int>(hosts.size()));
            if (added)
                hosts.emplace_back();
            hosts[place->second].pending.push_back(index);
            MarkReady(place->second);
            continue;
        }
        // Kept for Pump to report, so that LinkChecked is not emitted while Start is still
        // running.
        decided.emplace_back(index, std::move(early));
    }

    const unsigned started = generation;
    // If the check is cancelled or replaced before the event loop gets here, the generation
    // differs and this call does nothing.
    QTimer::singleShot(0, this, [this, started] {
        if (started == generation && running)
            Pump();
    });
}

void LinkChecker::Cancel()
{
    if (!running)
        return;
    // Changed before anything is torn down: Cancel may be called from a LinkChecked slot, and the
    // Pump or FinishJob below it on the stack must see that its check is over.
    ++generation;
    running = false;
    cancelled = true;
    for (auto& entry : active)
        DropReply(*entry.second);
    active.clear();
    readyHosts.clear();
    decided.clear();
    retries.clear();
    lookups.clear();
    // The manager pointers live in hosts, so they are let go before hosts is cleared.
    ReleaseNetworks();
    hosts.clear();
    // Emitted last, with the state already settled, since a listener may call Start from here.
    Q_EMIT Finished();
}

void LinkChecker::MarkReady(int host)
{
    Host& h = hosts[host];
    // Keeps a host in readyHosts at most once, and only with a link pending and room for another
    // request. Pump relies on this when it takes the front of pending without a test.
    if (!h.ready && !h.pending.empty() && h.active < settings.jobsPerHost) {
        h.ready = true;
        readyHosts.push_back(host);
    }
}

void LinkChecker::Pump()
{
    const unsigned current = generation;
    // Links decided without a request are reported first, all in one go.
    std::vector<std::pair<int, LinkCheckResult>> known;
    // Taken out first because Complete emits a signal, and a listener that calls Start would
    // change decided during the loop.
    known.swap(decided);
    for (auto& [index, result] : known) {
        Complete(index, std::move(result));
        if (current != generation)
            return;
    }
    if (readyHosts.empty() && !retries.empty()) {
        // Every link has had its first try: the ones that ran out of time among others stuck go
        // again.
        for (const int index : retries) {
            // A link sent to retries has had nothing written to its result, so finalUrl is still
            // the given URL and leads to the same server key as in Start.
            const QUrl url(Text::ToQString(results[index].finalUrl).trimmed(), QUrl::TolerantMode);
            const int host = hostIndex.at(ServerKey(url));
            hosts[host].pending.push_back(index);
            MarkReady(host);
        }
        retries.clear();
    }
    // Launch can finish a link at once, when its name is already known not to resolve, and so
    // reach Pump again from inside. That is why every condition is read anew on each pass.
    while (running && static_cast<int>(active.size()) < settings.jobs && !readyHosts.empty()) {
        const int host = readyHosts.front();
        readyHosts.pop_front();
        Host& h = hosts[host];
        h.ready = false;
        const int index = h.pending.front();
        h.pending.pop_front();
        // Counted before MarkReady tests for room. With two jobs per host and three links pending,
        // the host rejoins the line after the first launch but not after the second; FinishJob or
        // OnTimeout brings it back.
        ++h.active;
        // Round robin: the host goes to the back of the line while it has room for more.
        MarkReady(host);
        Launch(host, index);
    }
    if (running && done == Total()) {
        // Cleared before the signal, so a listener can start a new check, and a Pump further up
        // the stack does not emit Finished a second time.
        running = false;
        ReleaseNetworks();
        Q_EMIT Finished();
    }
}

void LinkChecker::Launch(int host, int index)
{
    auto job = std::make_unique<Job>();
    job->index = index;
    job->host = host;
    job->url = QUrl(Text::ToQString(results[index].finalUrl).trimmed(), QUrl::TolerantMode);
    job->result.finalUrl = results[index].finalUrl;
    job->timer = new QTimer(this);
    job->timer->setSingleShot(true);
    Job& ref = *job;
    // The reference holds because the job lives on the heap and moving its unique_ptr does not
    // move it. DropReply must cut this connection before the job is erased.
    connect(job->timer, &QTimer::timeout, this, [this, &ref] { OnTimeout(ref); });
    job->timer->start(settings.timeoutMs);
    // Stored before the request is sent: SendRequest may finish the job and erase it from active,
    // so ref must not be used after that call.
    active.emplace(index, std::move(job));
    SendRequest(ref);
}

void LinkChecker::SendRequest(Job& job)
{
    const QString name = job.url.host().toLower();
    const QHostAddress literal(name);
    // An address needs no lookup and gets no entry in lookups, so OnAnswer finds no next address
    // to try for it.
    if (!literal.isNull()) {
        Transmit(job, literal);
        return;
    }
    Lookup& lookup = lookups[name];
    if (lookup.done) {
        if (job.address < lookup.addresses.size()) {
            Transmit(job, lookup.addresses[job.address]);
        } else {
            // Reached when the lookup gave no address at all.
            job.result.outcome = LinkCheckResult::Outcome::HostNotFound;
            FinishJob(job);
        }
        return;
    }
    // The index is kept and not the job, which may time out before the answer comes. Such entries
    // stay in the list, so its size is 1 only for the first link that asks for the name.
    lookup.waiting.push_back(job.index);
    if (lookup.waiting.size() > 1)
        return; // its lookup is under way already
    const std::shared_ptr<ResolveChannel> reach = channel;
    const unsigned started = generation;
    // The thread works on copies and reaches the checker through the channel alone.
    std::thread([reach, started, name, resolve = resolver] {
        QList<QHostAddress> found = resolve(name);
        // Taken after the lookup: held during it, the lock would make the destructor wait for a
        // resolver that may never answer.
        const std::lock_guard<std::mutex> hold(reach->mutex);
        if (LinkChecker* owner = reach->owner) {
            // Queued, so that OnResolved runs on the checker's thread and not on this one.
            QMetaObject::invokeMethod(
                owner, [owner, started, name, found] { owner->OnResolved(started, name, found); },
                Qt::QueuedConnection);
        }
    }).detach();
}

void LinkChecker::OnResolved(unsigned started, const QString& name,
                             const QList<QHostAddress>& addresses)
{
    if (started != generation || !running)
        return;
    const auto found = lookups.find(name);
    if (found == lookups.end())
        return;
    Lookup& lookup = found->second;
    lookup.done = true;
    // IPv4 first: a server that listens on one family only is most often on that one.
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            lookup.addresses.push_back(address);
    }
    for (const QHostAddress& address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            lookup.addresses.push_back(address);
    }
    std::vector<int> waiting;
    // Emptied before the jobs go on, because SendRequest may finish a link, and a listener may
    // then clear lookups.
    waiting.swap(lookup.waiting);
    for (const int index : waiting) {
        const auto job = active.find(index);
        if (job == active.end() || job->second->reply || job->second->url.host().toLower() != name)
            continue; // done meanwhile, or asked again and waiting anew
        const unsigned current = generation;
        SendRequest(*job->second);
        if (current != generation || !running)
            return;
    }
}

void LinkChecker::Transmit(Job& job, const QHostAddress& address)
{
    // The request goes to the address; the server and a certificate see the name.
    QUrl target = job.url;
    target.setHost(address.toString());
    QNetworkRequest request(target);
    // The fully encoded host is ASCII, with international names in their xn-- form, so toLatin1
    // loses nothing.
    QByteArray hostHeader = job.url.host(QUrl::FullyEncoded).toLatin1();
    if (hostHeader.contains(':'))
        hostHeader = '[' + hostHeader + ']';
    // Only a port written in the URL is added, as in "a.example:8080"; port() is -1 without one.
    if (job.url.port() != -1)
        hostHeader += ':' + QByteArray::number(job.url.port());
    request.setRawHeader("Host", hostHeader);
    // The certificate must name the host, and TLS is told the name (SNI) from it too.
    request.setPeerVerifyName(job.url.host());
    // HTTP/1.1 only: HTTP/2 would name the server by the address the request goes to.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zendrel/5.0 (link check)"));
    // After a redirect this is still the manager of the server the link started on, as job.host
    // does not change.
    QNetworkAccessManager* network = NetworkOf(job.host);
    QNetworkReply* reply = job.get ? network->get(request) : network->head(request);
    job.reply = reply;
    // For a GET both this signal and metaDataChanged can report the same reply. Whichever is
    // handled first clears job.reply and disconnects, so the answer is not counted twice.
    connect(reply, &QNetworkReply::finished, this, [this, &job, reply] { OnAnswer(job, reply); });
    if (job.get) {
        // The status line is all a check needs: the body is never read.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, &job, reply] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                OnAnswer(job, reply);
        });
    }
}

void LinkChecker::DropReply(Job& job)
{
    if (job.timer) {
        job.timer->stop();
        job.timer->disconnect(this);
        job.timer->deleteLater();
        job.timer = nullptr;
    }
    if (QNetworkReply* reply = job.reply) {
        // Cleared and disconnected before abort, which emits finished at once and would otherwise
        // lead back into OnAnswer for a job being taken down.
        job.reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        // Deleted later because this may run inside a signal of the reply itself; the same holds
        // for the timer above.
        reply->deleteLater();
    }
}

void LinkChecker::OnAnswer(Job& job, QNetworkReply* reply)
{
    if (reply != job.reply)
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    LinkCheckResult& result = job.result;
    // Without a redirect finalUrl keeps the bytes the link was given, not the form QUrl would
    // write.
    if (result.redirects > 0)
        result.finalUrl = Text::FromQString(job.url.toString(QUrl::FullyEncoded));
    // No status means that no HTTP answer came: the failure lies in the connection, TLS or the
    // transfer.
    if (!statusAttribute.isValid()) {
        const QString name = job.url.host().toLower();
        const auto lookup = lookups.find(name);
        // With two addresses, a refusal on address 0 moves on to 1; a refusal there gives 2 < 2,
        // so the error is recorded.
        if (TriesNextAddress(reply->error()) && lookup != lookups.end() &&
            job.address + 1 < lookup->second.addresses.size()) {
            reply->disconnect(this);
            reply->deleteLater();
            job.reply = nullptr;
            ++job.address;
            SendRequest(job);
            return;
        }
        result.outcome = OutcomeOfError(reply->error());
        if (result.outcome == LinkCheckResult::Outcome::Error)
            result.errorText = reply->errorString();
        FinishJob(job);
        return;
    }
    const int status = statusAttribute.toInt();
    result.outcome = LinkCheckResult::Outcome::Http;
    result.status = status;
    result.reason = QString::fromLatin1(
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());

    if (!job.get && (status == 405 || status == 501)) {
        reply->disconnect(this);
        reply->deleteLater();
        job.reply = nullptr;
        // The flag stays set, so later hops of this link use GET from the start. The address is
        // kept, and this repeat does not count as a redirect.
        job.get = true;
        SendRequest(job);
        return;
    }
    if (IsRedirect(status)) {
        const QByteArray location = reply->rawHeader("Location").trimmed();
        if (location.isEmpty()) {
            result.redirectEnd = LinkCheckResult::RedirectEnd::NoLocation;
            FinishJob(job);
            return;
        }
        const QUrl target = job.url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        // Set before the verdict, so a redirect that is not followed still shows where it pointed.
        result.finalUrl = Text::FromQString(target.toString(QUrl::FullyEncoded));
        result.redirectEnd = RedirectVerdict(job.url, target, isLocalHost);
        if (result.redirectEnd != LinkCheckResult::RedirectEnd::None) {
            FinishJob(job);
            return;
        }
        // With a limit of 5, five redirects are followed and the sixth ends as TooMany.
        if (result.redirects >= settings.maxRedirects) {
            result.redirectEnd = LinkCheckResult::RedirectEnd::TooMany;
            FinishJob(job);
            return;
        }
        ++result.redirects;
        // One permanent hop marks the whole chain; a later temporary one does not clear it.
        if (status == 301 || status == 308)
            result.permanent = true;
        reply->disconnect(this);
        // A GET gets here when its headers arrive, with the body perhaps still coming.
        reply->abort();
        reply->deleteLater();
        job.reply = nullptr;
        job.url = target;
        // The new URL's host has an address list of its own, so trying starts at its first.
        job.address = 0;
        SendRequest(job);
        return;
    }
    FinishJob(job);
}

void LinkChecker::OnTimeout(Job& job)
{
    // Others under way since before this link's start and not answered either mean a stall on
    // this side (a busy resolver, a full network) as much as a dead server.
    bool stall = job.stallSeen;
    for (auto& [index, other] : active) {
        if (other.get() == &job)
            continue;
        // Marks the links still under way, so the last of a stuck group gets its retry too. If A
        // and B hang and A runs out first, B is alone when its time comes but has stallSeen set.
        other->stallSeen = true;
        stall = true;
    }
    if (stall && !retried[job.index]) {
        retried[job.index] = true;
        // Copied because the erase below destroys the job.
        const int index = job.index;
        const int host = job.host;
        DropReply(job);
        active.erase(index);
        --hosts[host].active;
        MarkReady(host);
        if (hosts[host].active == 0 && hosts[host].pending.empty())
            ReleaseNetwork(host);
        retries.push_back(index);
        Pump();
        return;
    }
    // Starts from an empty result, so the status and reason of an earlier redirect do not stand
    // beside Timeout.
    LinkCheckResult timedOut;
    timedOut.outcome = LinkCheckResult::Outcome::Timeout;
    timedOut.redirects = job.result.redirects;
    timedOut.permanent = job.result.permanent;
    timedOut.finalUrl = timedOut.redirects > 0
                            ? Text::FromQString(job.url.toString(QUrl::FullyEncoded))
                            : results[job.index].finalUrl;
    job.result = std::move(timedOut);
    FinishJob(job);
}

void LinkChecker::FinishJob(Job& job)
{
    DropReply(job);
    const int index = job.index;
    const int host = job.host;
    // Moved out before the erase, as the result is part of the job.
    LinkCheckResult result = std::move(job.result);
    active.erase(index); // job is gone from here on
    --hosts[host].active;
    MarkReady(host);
    if (hosts[host].active == 0 && hosts[host].pending.empty())
        ReleaseNetwork(host);
    // Whoever hears of this link may cancel or start another check.
    const unsigned current = generation;
    Complete(index, std::move(result));
    if (current == generation && running)
        Pump();
}

void LinkChecker::Complete(int index, LinkCheckResult result)
{
    results[index] = std::move(result);
    // Reached once per link, since a retry does not pass through here; this is what lets done ==
    // Total() mean that the check is complete.
    ++done;
    if (HealthOf(results[index]) == LinkHealth::Dead)
        ++dead;
    // Emitted after the result and counters are updated. A listener may call Cancel or Start, so
    // callers compare the generation before they go on.
    Q_EMIT LinkChecked(index);
}
