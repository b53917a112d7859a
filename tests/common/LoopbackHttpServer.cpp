/*
 * Accepts connections, cuts the bytes of each into request heads and answers them from the route
 * table, all on the event loop of one thread. OnReadable records a request and counts it in
 * flight, then calls Answer at once or after delayMs; Answer hands very long bodies and endless
 * headers to feeders that re-arm a short timer. The counts, `buffers` and `waiting` are shared by
 * these steps, and the disconnected handler settles them for a connection that ends early. Set up
 * the routes and call Listen or ListenTls before using Port or Url.
 */
#include "common/LoopbackHttpServer.h"

#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// A status outside the list still gets a phrase: 500 is sent as "500 Status".
QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    default:
        return "Status";
    }
}

// Takes the first header of that name in any letter case, or gives an empty value. Lines were
// split at '\n' only, so trimming also drops the '\r' at the end.
QByteArray HeaderValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// "/ok?n=1" gives "/ok", so a query never changes which route is picked.
QByteArray PathOf(const QByteArray& target)
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(const QHostAddress& address, QObject* parent)
    : QObject(parent)
    , address(address)
    , server(new QTcpServer(this))
{
    connect(server, &QTcpServer::newConnection, this, &LoopbackHttpServer::OnConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    for (auto& [socket, buffer] : buffers) {
        // Must come before abort(), which emits disconnected: the handler would erase from the map
        // this loop is walking.
        socket->disconnect(this);
        socket->abort();
    }
}

bool LoopbackHttpServer::Listen()
{
    return server->listen(address, 0);
}

bool LoopbackHttpServer::ListenTls(const QSslConfiguration& tls)
{
    // The plain server goes, and its signal connection with it, so the new one is connected
    // afresh. Url() tells the scheme from the type of server left here.
    delete server;
    auto* tlsServer = new QSslServer(this);
    tlsServer->setSslConfiguration(tls);
    server = tlsServer;
    // A connection is pending once its handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpServer::OnConnection);
    return Listen();
}

quint16 LoopbackHttpServer::Port() const
{
    return server->serverPort();
}

QString LoopbackHttpServer::Url(const QString& path) const
{
    const QString scheme =
        qobject_cast<QSslServer*>(server) ? QStringLiteral("https") : QStringLiteral("http");
    // The path goes in last, so a percent escape in it is not taken for a placeholder.
    return QStringLiteral("%1://%2:%3%4").arg(scheme, address.toString()).arg(Port()).arg(path);
}

void LoopbackHttpServer::SetRoute(const QByteArray& path, const Route& route)
{
    routes[path] = route;
}

void LoopbackHttpServer::AddStandardRoutes()
{
    SetRoute("/ok", Route::Answer(200));
    SetRoute("/missing", Route::Answer(404));
    SetRoute("/moved", Route::Answer(301, "/ok"));
    SetRoute("/moved-dead", Route::Answer(301, "/missing"));
    SetRoute("/found", Route::Answer(302, "/ok"));
    SetRoute("/loop", Route::Answer(302, "/loop-back"));
    SetRoute("/loop-back", Route::Answer(302, "/loop"));
    Route noHead = Route::Answer(200);
    noHead.refuseHead = true;
    SetRoute("/nohead", noHead);
    SetRoute("/private", Route::Answer(401));
    Route silent;
    silent.silent = true;
    SetRoute("/silent", silent);
}

void LoopbackHttpServer::OnConnection()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        // Makes the empty entry at once, so OpenConnections() counts a connection that has sent
        // nothing yet.
        buffers[socket];
        ++connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Requests never answered leave the counts here: a connection closed with two silent
            // requests takes 2 off. It must happen before the entry is erased.
            inFlight -= waiting[socket];
            if (sharedCounter)
                sharedCounter->now -= waiting[socket];
            waiting.erase(socket);
            buffers.erase(socket);
            // The socket is still emitting its signal, so it cannot be deleted on the spot.
            socket->deleteLater();
        });
    }
}

// A head may arrive in pieces or several in one read: the rest stays in the buffer until its blank
// line comes, and the loop takes each complete head. Requests are expected to have no body, as
// whatever follows the blank line is read as the next request.
void LoopbackHttpServer::OnReadable(QTcpSocket* socket)
{
    QByteArray& buffer = buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        request.cookie = HeaderValue(lines, "Cookie");
        request.authorization = HeaderValue(lines, "Authorization");
        request.host = HeaderValue(lines, "Host");
        requests.push_back(request);
        ++inFlight;
        ++waiting[socket];
        maxInFlight = std::max(maxInFlight, inFlight);
        if (sharedCounter) {
            ++sharedCounter->now;
            sharedCounter->max = std::max(sharedCounter->max, sharedCounter->now);
        }

        const QByteArray path = PathOf(request.target);
        const auto found = routes.find(path);
        // Stays in flight until the connection closes.
        if (found != routes.end() && found->second.silent)
            continue;
        if (found != routes.end() && found->second.closeAtOnce) {
            // This can emit disconnected at once, whose handler erases the entry `buffer` refers
            // to and lowers the counts. Hence the return: the buffer must not be touched again.
            socket->disconnectFromHost();
            return;
        }
        QPointer<QTcpSocket> guard(socket);
        const QByteArray method = request.method;
        const QByteArray target = request.target;
        if (delayMs <= 0) {
            Answer(socket, method, target);
        } else {
            // The socket may be closed or deleted before the timer fires. The answer is then
            // dropped without counting down, which is left to the disconnected handler.
            QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [this, guard, method, target] {
                if (guard && guard->state() == QAbstractSocket::ConnectedState)
                    Answer(guard, method, target);
            });
        }
    }
}

void LoopbackHttpServer::Answer(QTcpSocket* socket, const QByteArray& method,
                                const QByteArray& target)
{
    // Counted as answered as soon as the answer starts, even if its headers or body never end.
    --inFlight;
    --waiting[socket];
    if (sharedCounter)
        --sharedCounter->now;
    const QByteArray path = PathOf(target);
    // Looked up anew, so a route changed during the delay applies to requests already waiting.
    const auto found = routes.find(path);
    Route route = found != routes.end() ? found->second : Route::Answer(404);
    int status = route.status;
    if (route.refuseHead && method == "HEAD")
        status = route.headRefusal;
    // The route's own phrase belongs to its own status; a refused HEAD gets the usual phrase for
    // headRefusal.
    const QByteArray reason =
        route.reason.isEmpty() || status != route.status ? ReasonOf(status) : route.reason;
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (route.endlessHeaders) {
        socket->write(answer);
        FeedHeaders(socket, 0);
        return;
    }
    const QByteArray body =
        route.body.isEmpty() ? "status " + QByteArray::number(status) + "\n" : route.body;
    // FeedBody could never fill a chunk from an empty pattern, so that case is kept out. A
    // bodySize of 0 is streamed too: Content-Length 0 and no bytes.
    const bool streamed = route.bodySize >= 0 && !body.isEmpty();
    const qint64 length = streamed ? route.bodySize : body.size();
    answer += "Content-Type: " +
              (route.contentType.isEmpty() ? QByteArray("text/plain") : route.contentType) +
              "\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
    if (!route.location.isEmpty() && status == route.status)
        answer += "Location: " + route.location + "\r\n";
    if (status == 200)
        answer += "Set-Cookie: session=secret; Path=/\r\n";
    if (status == 401)
        answer += "WWW-Authenticate: Basic realm=\"private\"\r\n";
    answer += "\r\n";
    // HEAD and a stalled answer still announce the full Content-Length, though no body follows.
    if (method != "HEAD" && !route.stallAfterHeaders && !streamed)
        answer += body;
    socket->write(answer);
    if (method != "HEAD" && !route.stallAfterHeaders && streamed)
        FeedBody(socket, body, length);
}

void LoopbackHttpServer::FeedBody(QTcpSocket* socket, const QByteArray& pattern, qint64 left)
{
    // A chunk whenever the client has taken the one before, so a client that stops reading stops
    // the body too.
    if (left <= 0)
        return;
    if (socket->bytesToWrite() > 0) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(1, this, [this, guard, pattern, left] {
            if (guard && guard->state() == QAbstractSocket::ConnectedState)
                FeedBody(guard, pattern, left);
        });
        return;
    }
    // Whole patterns are added until the chunk reaches 64 KiB or what is left, and only the last
    // chunk is cut, so the pattern runs on unbroken. With 11 bytes of pattern and 100000 to send,
    // the first chunk is 65538 bytes and the second is cut from 34463 to 34462.
    QByteArray chunk;
    while (chunk.size() < 64 * 1024 && chunk.size() < left)
        chunk += pattern;
    chunk.truncate(static_cast<qsizetype>(std::min<qint64>(chunk.size(), left)));
    socket->write(chunk);
    bodyBytesSent += chunk.size();
    FeedBody(socket, pattern, left - chunk.size());
}

void LoopbackHttpServer::FeedHeaders(QTcpSocket* socket, int line)
{
    // Header lines a few kilobytes at a time, more whenever the client has taken them, for as long
    // as the connection lasts.
    if (socket->bytesToWrite() < 64 * 1024) {
        // The loop moves `line` itself on, and the timer passes it along, so the numbering
        // continues in the next batch. The limit above keeps unsent headers from piling up when
        // the client stops reading.
        QByteArray lines;
        for (int end = line + 64; line < end; ++line)
            lines += "X-Filler-" + QByteArray::number(line) + ": " + QByteArray(40, 'x') + "\r\n";
        socket->write(lines);
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(1, this, [this, guard, line] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            FeedHeaders(guard, line);
    });
}
