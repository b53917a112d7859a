/*
 * Sends single HTTP requests to a WebDAV server and returns status, body, ETag and dates as a
 * RemoteReply. Send is the asynchronous core, which checks the address, adds credentials and
 * condition, and hands the reply to a callback; Wait runs it in a local event loop for the
 * blocking calls Get, Head, Put and Delete. Credentials must be set first, as both the address
 * check and the request use them. HTTP errors arrive as plain status numbers, which Describe turns
 * into messages.
 */
#include "core/remote/WebDavClient.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimeZone>

#include <memory>

namespace {

// An HTTP date: "Mon, 21 Dec 2026 10:12:11 GMT".
QDateTime HttpDate(const QByteArray& text)
{
    // The C locale reads the English day and month names whatever language the desktop uses. Text
    // in another form gives an invalid date, which callers have to test for.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(text).trimmed(),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The parsed time carries no zone of its own. Setting UTC keeps the clock reading, so 10:12:11
    // becomes 10:12:11 UTC and is not shifted by the local offset.
    if (date.isValid())
        date.setTimeZone(QTimeZone::utc());
    return date;
}

bool ToThisMachine(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

// The port is always shown: an https address without one gives 443, any other scheme 80.
QString ServerName(const QUrl& url)
{
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    return QStringLiteral("%1:%2").arg(url.host()).arg(url.port(defaultPort));
}

WebDavClient::WebDavClient(QObject* parent)
    : QObject(parent)
    , network(new QNetworkAccessManager(this))
{
}

WebDavClient::~WebDavClient() = default;

void WebDavClient::SetCredentials(const QString& user_, const QString& password_)
{
    user = user_;
    password = password_;
}

Status WebDavClient::CheckUrl(const QUrl& url) const
{
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return Status::Error(
            QStringLiteral("%1 is not an http or https address.").arg(url.toDisplayString()));
    // Plain http is refused only when a user is set, since only then does a password travel. On
    // this machine it does not leave for the network.
    if (!user.isEmpty() && scheme == QLatin1String("http") && !ToThisMachine(url))
        return Status::Error(QStringLiteral("The password for %1 would travel unencrypted over "
                                            "http: use an https address.")
                                 .arg(ServerName(url)));
    return Status::Ok();
}

// The callback may run before Send returns, when the address is refused, or later from the event
// loop; callers must be ready for both.
void WebDavClient::Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                        const PutCondition& condition, Done done)
{
    if (Status allowed = CheckUrl(url); !allowed) {
        RemoteReply refused;
        refused.transportError = allowed.message();
        done(refused);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Only what the server stored: no cached answer of something in between.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    if (!user.isEmpty()) {
        // Sent with the first request: a wrong password is a plain 401, never a second round.
        const QByteArray pair = (user + QLatin1Char(':') + password).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    switch (condition.kind) {
    case PutCondition::Kind::None:
        break;
    case PutCondition::Kind::IfMatch:
        request.setRawHeader("If-Match", condition.value);
        break;
    case PutCondition::Kind::IfNoneMatch:
        request.setRawHeader("If-None-Match", condition.value);
        break;
    case PutCondition::Kind::IfUnmodifiedSince:
        request.setRawHeader("If-Unmodified-Since", condition.value);
        break;
    }
    if (method == "PUT")
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    QNetworkReply* reply = network->sendCustomRequest(request, method, body);
    // Shared by the two handlers below. The certificate errors are only noted, not ignored, so Qt
    // ends the connection and the finished handler can name the reason.
    auto sslProblems = std::make_shared<QStringList>();
    connect(reply, &QNetworkReply::sslErrors, reply, [sslProblems](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            sslProblems->append(error.errorString());
    });
    connect(reply, &QNetworkReply::finished, this,
            [reply, url, sslProblems, done = std::move(done)]() {
                // The reply is still sending its signal here, so it is deleted later from the
                // event loop and can be read until then.
                reply->deleteLater();
                RemoteReply answer;
                // Without an HTTP answer the attribute is missing and becomes 0, the value by
                // which the callers know a transport failure.
                answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                answer.body = reply->readAll();
                answer.etag = reply->rawHeader("ETag");
                answer.lastModified = reply->rawHeader("Last-Modified");
                answer.modified = HttpDate(answer.lastModified);
                answer.serverDate = HttpDate(reply->rawHeader("Date"));
                // A 404 or 412 is an answer and leaves transportError empty. Certificate problems
                // are looked at first, because the reply's own error says less; a transfer timeout
                // can end as a cancelled operation, so both errors read as no answer in time.
                if (answer.status == 0) {
                    if (!sslProblems->isEmpty())
                        answer.transportError =
                            QStringLiteral("the certificate of %1 is not trusted (%2)")
                                .arg(url.host(), sslProblems->join(QStringLiteral("; ")));
                    else if (reply->error() == QNetworkReply::OperationCanceledError ||
                             reply->error() == QNetworkReply::TimeoutError)
                        answer.transportError = QStringLiteral("no answer in time");
                    else
                        answer.transportError = reply->errorString();
                }
                done(answer);
            });
}

// The callback writes to locals by reference, which holds because this method does not return
// before the callback has run.
RemoteReply WebDavClient::Wait(const QByteArray& method, const QUrl& url, const QByteArray& body,
                               const PutCondition& condition)
{
    RemoteReply result;
    bool finished = false;
    QEventLoop loop;
    Send(method, url, body, condition, [&](const RemoteReply& reply) {
        result = reply;
        finished = true;
        loop.quit();
    });
    // A refused address calls back inside Send, where quit has no loop to end yet. Starting the
    // loop after that would wait forever.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

RemoteReply WebDavClient::Get(const QUrl& url)
{
    return Wait("GET", url, {}, {});
}

RemoteReply WebDavClient::Head(const QUrl& url)
{
    return Wait("HEAD", url, {}, {});
}

RemoteReply WebDavClient::Put(const QUrl& url, const QByteArray& body,
                              const PutCondition& condition)
{
    return Wait("PUT", url, body, condition);
}

RemoteReply WebDavClient::Delete(const QUrl& url)
{
    return Wait("DELETE", url, {}, {});
}

// For example, what "Writing links.db" with status 507 gives "Writing links.db on HOST:443 failed:
// HTTP 507: the server has no space left."
QString WebDavClient::Describe(const QUrl& url, const RemoteReply& reply, const QString& what)
{
    const QString server = ServerName(url);
    if (reply.status == 0)
        return QStringLiteral("%1 on %2 failed: %3.").arg(what, server, reply.transportError);
    QString why;
    switch (reply.status) {
    case 401:
        why = QStringLiteral(": the user name or password was refused");
        break;
    case 403:
        why = QStringLiteral(": access denied");
        break;
    case 404:
        why = QStringLiteral(": no such file or folder");
        break;
    case 405:
        why = QStringLiteral(": the server does not allow this here (is it a WebDAV folder?)");
        break;
    case 409:
        why = QStringLiteral(": the folder does not exist");
        break;
    case 412:
        why = QStringLiteral(": someone wrote in between");
        break;
    case 507:
        why = QStringLiteral(": the server has no space left");
        break;
    // Other codes are shown by their number alone.
    default:
        break;
    }
    return QStringLiteral("%1 on %2 failed: HTTP %3%4.")
        .arg(what, server)
        .arg(reply.status)
        .arg(why);
}
