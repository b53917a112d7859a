/*
 * Turns a page address into its host's icon by two chained fetches: first the page, then the
 * address ChooseIconUrl picks from it. Request answers from the hosts map, then from the files on
 * disk, and starts a lookup when neither knows the host. OnFetched serves both fetches and tells
 * them apart by the Step filed under the fetch id. Whoever receives IconFetched must end the
 * lookup with Store or MarkMiss, because the host stays Fetching until then.
 */
#include "core/web/IconFetcher.h"

#include "core/web/PageDetails.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

IconFetcher::IconFetcher(QObject* parent)
    : IconFetcher(PageFetcher::Settings(), parent)
{
}

IconFetcher::IconFetcher(const PageFetcher::Settings& settings, QObject* parent)
    : QObject(parent)
    , fetcher(settings)
{
    connect(&fetcher, &PageFetcher::Fetched, this, &IconFetcher::OnFetched);
}

QString IconFetcher::Folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("zendrel/icons"));
}

QString IconFetcher::HostKey(const QUrl& url)
{
    QString key = url.host().toLower();
    const int port = url.port();
    // A host "Site" on port 8443 gives "site_8443"; with https and port 443 it gives plain "site".
    const int usual = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (port != -1 && port != usual)
        key += QLatin1Char('_') + QString::number(port);
    // A name for a file: an IPv6 address has colons.
    key.replace(QLatin1Char(':'), QLatin1Char('-'));
    key.remove(QLatin1Char('/'));
    return key;
}

QString IconFetcher::IconFile(const QString& host)
{
    return QDir(Folder()).filePath(host + QStringLiteral(".png"));
}

QString IconFetcher::MissFile(const QString& host)
{
    return QDir(Folder()).filePath(host + QStringLiteral(".miss"));
}

IconFetcher::State IconFetcher::Request(const QUrl& pageUrl, bool fetch)
{
    if (pageUrl.scheme() != QLatin1String("http") && pageUrl.scheme() != QLatin1String("https"))
        return State::Missing;
    const QString host = HostKey(pageUrl);
    if (host.isEmpty())
        return State::Missing;
    // A state held in memory wins over the disk, so a miss file's age is not looked at again while
    // the host is in the map.
    const auto known = hosts.find(host);
    if (known != hosts.end())
        return known->second;
    State state = State::Unknown;
    if (QFileInfo::exists(IconFile(host))) {
        state = State::Cached;
    } else {
        const QFileInfo miss(MissFile(host));
        if (miss.exists() &&
            miss.lastModified().secsTo(QDateTime::currentDateTime()) < kMissKeptSeconds)
            state = State::Missing;
    }
    if (state == State::Unknown && !fetch)
        return state; // asked again later, when fetching is on
    if (state == State::Unknown) {
        state = State::Fetching;
        // Fetch only queues, so the step is filed before OnFetched can be called with its id.
        steps[fetcher.Fetch(pageUrl)] = Step{host, pageUrl, false};
    }
    hosts[host] = state;
    return state;
}

void IconFetcher::OnFetched(int id, const PageFetcher::Page& page)
{
    const auto found = steps.find(id);
    if (found == steps.end())
        return;
    // A copy, because the erase destroys the entry and the next fetch inserts into the same map.
    const Step step = found->second;
    steps.erase(found);
    if (!step.icon) {
        // The page (or whatever it answered) names the icon, or the server's /favicon.ico.
        const PageDetails details =
            page.Ok()
                ? ParsePageDetails(std::string_view(page.body.constData(),
                                                    static_cast<size_t>(page.body.size())),
                                   std::string_view(page.contentType.constData(),
                                                    static_cast<size_t>(page.contentType.size())))
                : PageDetails();
        // A relative icon address belongs to where the redirects ended. A page that failed has
        // empty details, which leads to /favicon.ico of the address first asked.
        const QUrl base = page.Ok() && page.finalUrl.isValid() ? page.finalUrl : step.page;
        steps[fetcher.Fetch(ChooseIconUrl(details, base))] = Step{step.host, step.page, true};
        return;
    }
    if (!page.Ok() || page.body.isEmpty() || page.cutShort) {
        MarkMiss(step.host);
        return;
    }
    Q_EMIT IconFetched(step.host, page.body);
}

void IconFetcher::Store(const QString& host, const QByteArray& png)
{
    QDir().mkpath(Folder());
    QSaveFile file(IconFile(host));
    // QSaveFile puts the file in place only on commit, so a failed write leaves no half picture
    // that Request would take for Cached.
    if (file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit())
        hosts[host] = State::Cached;
    else
        MarkMiss(host);
}

void IconFetcher::MarkMiss(const QString& host)
{
    QDir().mkpath(Folder());
    QFile miss(MissFile(host));
    // Request goes by the file's modification time, not by the text written here.
    if (miss.open(QIODevice::WriteOnly | QIODevice::Truncate))
        miss.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n');
    hosts[host] = State::Missing;
    Q_EMIT IconMissing(host);
}

void IconFetcher::Cancel()
{
    fetcher.Cancel();
    // Cancelled fetches emit nothing, so their hosts are forgotten here; left as Fetching they
    // would not be asked again.
    for (const auto& [id, step] : steps)
        hosts.erase(step.host);
    steps.clear();
}
