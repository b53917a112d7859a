/*
 * Downloads pages side by side, with one limit on all jobs and one on those of a single server.
 * Fetch queues an address under its server, Pump picks servers with room in turn, and Launch and
 * Send start the request. OnReadable and OnFinished gather the answer, a followed redirect goes
 * back through Send as the same job, and Finish reports the result and pumps again. A job ends in
 * Finish or is dropped by Cancel. The two functions at the end wait for the answers in an event
 * loop of their own.
 */
#include "core/web/PageFetcher.h"

#include "core/health/LinkChecker.h"
#include "core/platform/Text.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

// Hands out no cookies and refuses those it is given, so one fetch cannot influence another
// through them.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool IsRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A fetch follows the redirects the link checker follows, and also a page's move from http to
// https: that is the same page, where the checker reports it as moved. Never the other way.
bool FollowedForPage(const QUrl& from, const QUrl& to,
                     const std::function<bool(const QString&)>& isLocal)
{
    // The verdict is asked as if the page had been https from the start. Only the scheme is
    // changed, so a move to another host is still judged.
    QUrl asked = from;
    if (from.scheme() == QLatin1String("http") && to.scheme() == QLatin1String("https"))
        asked.setScheme(QStringLiteral("https"));
    return RedirectVerdict(asked, to, isLocal) == LinkCheckResult::RedirectEnd::None;
}

QString ServerKey(const QUrl& url)
{
    // The usual port is filled in, so an address with port 443 written out shares a queue with the
    // same https host without it. http and https on one host count as two servers.
    return url.scheme() + QLatin1String("://") + url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

} // namespace

// One address from Launch to Finish, redirects included. The map of active jobs owns it, and host
// is an index into hosts.
struct PageFetcher::Job
{
    int id = 0;
    int host = 0;
    int redirects = 0;
    QUrl url;
    QNetworkReply* reply = nullptr;
    QTimer* timer = nullptr;
    Page page;
};

PageFetcher::PageFetcher(QObject* parent)
    : PageFetcher(Settings(), parent)
{
}

PageFetcher::PageFetcher(const Settings& settings, QObject* parent)
    : QObject(parent)
    , settings(settings)
    , isLocalHost(IsLocalHost)
    , network(new QNetworkAccessManager(this))
{
    // With a limit of 0 jobs Pump would start nothing, Idle would never come and the waiting
    // functions below would hang.
    this->settings.jobs = std::max(1, settings.jobs);
    this->settings.jobsPerHost = std::clamp(settings.jobsPerHost, 1, 6);
    network->setCookieJar(new NoCookieJar(network));
    // Qt must not follow redirects by itself, since OnFinished judges each one first.
    network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PageFetcher::~PageFetcher()
{
    Cancel();
}

void PageFetcher::SetLocalHostRule(std::function<bool(const QString& host)> rule)
{
    // An empty rule brings back the standard one, so isLocalHost can be called without a test.
    isLocalHost = rule ? std::move(rule) : IsLocalHost;
}

int PageFetcher::Fetch(const QUrl& url)
{
    const int id = nextId++;
    // A new server gets the next index and a known one keeps its own. Indexes stay good until
    // Cancel, which empties hosts and hostIndex together.
    auto [place, added] = hostIndex.try_emplace(ServerKey(url), static_cast<int>(hosts.size()));
    if (added)
        hosts.emplace_back();
    hosts[place->second].pending.emplace_back(id, url);
    ++queued;
    MarkReady(place->second);
    if (!pumpQueued) {
        pumpQueued = true;
        // The start waits for the event loop, so the caller has the id before Fetched can name it,
        // and several calls in a row share one pump. A timer from before a Cancel sees another
        // generation and leaves the flag of the newer pump alone.
        const unsigned started = generation;
        QTimer::singleShot(0, this, [this, started] {
            if (started != generation)
                return;
            pumpQueued = false;
            Pump();
        });
    }
    return id;
}

void PageFetcher::Cancel()
{
    // Tells waiting timers, and a Finish whose Fetched handler called this, that their queues are
    // gone. Cancelled jobs emit no Fetched.
    ++generation;
    pumpQueued = false;
    for (auto& [id, job] : active) {
        if (job->timer)
            job->timer->deleteLater();
        if (job->reply) {
            // abort emits finished at once; still connected, it would run OnFinished and change
            // the map during this loop.
            job->reply->disconnect(this);
            job->reply->abort();
            job->reply->deleteLater();
        }
    }
    active.clear();
    hosts.clear();
    hostIndex.clear();
    readyHosts.clear();
    queued = 0;
}

void PageFetcher::MarkReady(int host)
{
    Host& h = hosts[host];
    // The flag keeps a host in readyHosts at most once, and a host in there has something pending,
    // which Pump relies on when it takes the front.
    if (!h.ready && !h.pending.empty() && h.active < settings.jobsPerHost) {
        h.ready = true;
        readyHosts.push_back(host);
    }
}

void PageFetcher::Pump()
{
    while (static_cast<int>(active.size()) < settings.jobs && !readyHosts.empty()) {
        const int host = readyHosts.front();
        readyHosts.pop_front();
        Host& h = hosts[host];
        h.ready = false;
        auto [id, url] = h.pending.front();
        h.pending.pop_front();
        --queued;
        ++h.active;
        // The host goes to the back of the line, so servers take turns. With 3 jobs, 2 per host,
        // and A having three addresses and B one, the order is A, B, A. This comes before Launch,
        // where a job may end at once and its handler may add hosts, so h is not used afterwards.
        MarkReady(host);
        Launch(id, url, host);
    }
    // A job that ends inside Launch pumps again from within the loop, so Idle can come more than
    // once for a batch.
    if (active.empty() && queued == 0)
        Q_EMIT Idle();
}

void PageFetcher::Launch(int id, const QUrl& url, int host)
{
    auto job = std::make_unique<Job>();
    job->id = id;
    job->host = host;
    job->url = url;
    job->timer = new QTimer(this);
    job->timer->setSingleShot(true);
    // Moving the pointer into the map does not move the Job, so the reference stays good until
    // Finish or Cancel removes it.
    Job& ref = *job;
    connect(job->timer, &QTimer::timeout, this,
            [this, &ref] { Finish(ref, QStringLiteral("timed out")); });
    // Started once per job and not again for a redirect, so the limit covers the whole chain.
    job->timer->start(settings.timeoutMs);
    // Must come before Send, which may call Finish at once, and that removes the job by its id.
    active.emplace(id, std::move(job));
    Send(ref);
}

void PageFetcher::Send(Job& job)
{
    // Each hop starts with a clean page, so nothing of a redirect's answer gets into the next one.
    job.page = Page();
    job.page.finalUrl = job.url;
    if (qEnvironmentVariableIsSet("ZENDREL_OFFLINE")) {
        Finish(job, QStringLiteral("offline (ZENDREL_OFFLINE is set)"));
        return;
    }
    if (job.url.scheme() != QLatin1String("http") && job.url.scheme() != QLatin1String("https")) {
        Finish(job, QStringLiteral("not an http or https address"));
        return;
    }
    QNetworkRequest request(job.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Zendrel/5.0"));
    ++requestsSent;
    QNetworkReply* reply = network->get(request);
    reply->setReadBufferSize(64 * 1024); // Qt reads no further ahead than this
    job.reply = reply;
    // The handlers hold a reference to the job, so the reply has to be disconnected before the job
    // goes; Finish and Cancel both do that.
    connect(reply, &QNetworkReply::readyRead, this, [this, &job] { OnReadable(job); });
    connect(reply, &QNetworkReply::finished, this, [this, &job] { OnFinished(job); });
}

void PageFetcher::OnReadable(Job& job)
{
    QNetworkReply* reply = job.reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (IsRedirect(status))
        return; // the body of a redirect is not wanted; OnFinished follows it
    const qint64 room = settings.maxBytes - job.page.body.size();
    if (room > 0)
        job.page.body += reply->read(room);
    // With a limit of 1000, 900 held and 300 waiting, 100 are read and the 200 left mark the page
    // as cut short. A full body with nothing left on a finished reply is left to OnFinished.
    if (job.page.body.size() >= settings.maxBytes &&
        (reply->bytesAvailable() > 0 || !reply->isFinished())) {
        // Enough: the rest of the body is never read.
        job.page.cutShort = true;
        job.page.status = status;
        job.page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // The job no longer exists after this call.
        Finish(job, QString());
    }
}

void PageFetcher::OnFinished(Job& job)
{
    QNetworkReply* reply = job.reply;
    // Without a status there was no HTTP answer, as when the host is not found. A 404 has one, so
    // it goes on and is reported with its status and an empty error.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) {
        Finish(job, reply->errorString());
        return;
    }
    const int status = statusAttribute.toInt();
    if (IsRedirect(status)) {
        const QByteArray location = reply->rawHeader("Location").trimmed();
        // Location may be relative, so it is resolved against the address just asked.
        const QUrl target = job.url.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
        QString stop;
        if (location.isEmpty())
            stop = QStringLiteral("a redirect without a location");
        else if (!FollowedForPage(job.url, target, isLocalHost))
            stop = QStringLiteral("a redirect that is not followed");
        else if (job.redirects >= settings.maxRedirects)
            stop = QStringLiteral("too many redirects");
        if (!stop.isEmpty()) {
            // A redirect that is not followed still reports its target, so the caller can see
            // where it led.
            job.page.status = status;
            job.page.finalUrl = target;
            Finish(job, stop);
            return;
        }
        ++job.redirects;
        // The reply is let go before Send, which may end the job at once. job.host stays that of
        // the first server, so Finish gives back the slot Pump took.
        reply->disconnect(this);
        reply->deleteLater();
        job.reply = nullptr;
        job.url = target;
        Send(job);
        return;
    }
    // Takes what came in after the last readyRead, still within the limit.
    const qint64 room = settings.maxBytes - job.page.body.size();
    if (room > 0)
        job.page.body += reply->read(room);
    job.page.cutShort = job.page.cutShort || reply->bytesAvailable() > 0;
    job.page.status = status;
    job.page.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    Finish(job, QString());
}

void PageFetcher::Finish(Job& job, const QString& error)
{
    if (job.timer) {
        job.timer->stop();
        job.timer->disconnect(this);
        job.timer->deleteLater();
        job.timer = nullptr;
    }
    if (QNetworkReply* reply = job.reply) {
        // Cleared and disconnected before abort, whose finished signal would otherwise lead back
        // into this job.
        job.reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // The page, id and host are taken out first, because the erase destroys the job. The slot is
    // free again before Fetched goes out, so a handler that calls Fetch finds the counts right.
    Page page = std::move(job.page);
    page.error = error;
    if (!error.isEmpty())
        page.body.clear();
    const int id = job.id;
    const int host = job.host;
    active.erase(id); // job is gone from here on
    --hosts[host].active;
    MarkReady(host);
    // A handler may call Cancel, which empties the queues; this round must then not pump.
    const unsigned current = generation;
    Q_EMIT Fetched(id, page);
    if (current != generation)
        return;
    Pump();
}

std::optional<PageDetails> FetchPageDetails(const std::string& url,
                                            const PageFetcher::Settings& settings, QString* error)
{
    // The answer stays empty when the fetch fails, and error is written only then.
    PageFetcher fetcher(settings);
    std::optional<PageDetails> details;
    QEventLoop loop;
    QObject::connect(
        &fetcher, &PageFetcher::Fetched, &loop, [&](int, const PageFetcher::Page& page) {
            if (page.Ok()) {
                details = ParsePageDetails(
                    std::string_view(page.body.constData(), static_cast<size_t>(page.body.size())),
                    std::string_view(page.contentType.constData(),
                                     static_cast<size_t>(page.contentType.size())));
            } else if (error) {
                *error = page.error.isEmpty() ? QStringLiteral("status %1").arg(page.status)
                                              : page.error;
            }
        });
    QObject::connect(&fetcher, &PageFetcher::Idle, &loop, &QEventLoop::quit);
    // Fetch starts its work from a timer, so Idle cannot come before exec, where the quit would be
    // lost.
    fetcher.Fetch(QUrl(Text::ToQString(url).trimmed(), QUrl::TolerantMode));
    loop.exec();
    return details;
}

std::vector<std::optional<PageDetails>>
FetchAllPageDetails(const std::vector<std::string>& urls, const PageFetcher::Settings& settings,
                    const std::function<void(size_t done, size_t total)>& progress)
{
    std::vector<std::optional<PageDetails>> answers(urls.size());
    // With nothing to fetch Idle would never be emitted and the loop would not end.
    if (urls.empty())
        return answers;
    PageFetcher fetcher(settings);
    std::unordered_map<int, size_t> indexOf;
    size_t done = 0;
    QEventLoop loop;
    QObject::connect(
        &fetcher, &PageFetcher::Fetched, &loop, [&](int id, const PageFetcher::Page& page) {
            const size_t index = indexOf.at(id);
            if (page.Ok())
                answers[index] = ParsePageDetails(
                    std::string_view(page.body.constData(), static_cast<size_t>(page.body.size())),
                    std::string_view(page.contentType.constData(),
                                     static_cast<size_t>(page.contentType.size())));
            // Failures count too, so done reaches the total; their answers stay empty.
            ++done;
            if (progress)
                progress(done, urls.size());
        });
    QObject::connect(&fetcher, &PageFetcher::Idle, &loop, &QEventLoop::quit);
    // All ids are filed before exec lets the first Fetched through, so the lookup by id finds
    // them. An address given twice is fetched twice and fills both places.
    for (size_t i = 0; i < urls.size(); ++i)
        indexOf[fetcher.Fetch(QUrl(Text::ToQString(urls[i]).trimmed(), QUrl::TolerantMode))] = i;
    loop.exec();
    return answers;
}
