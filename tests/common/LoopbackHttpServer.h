#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

class QSslConfiguration;
class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on a loopback address and a free port, for tests and benchmarks that
// check links. It answers by path from a table of routes and records every request it took.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Route
    {
        int status = 200;
        QByteArray location;     // a Location header when not empty
        bool refuseHead = false; // HEAD gets `headRefusal`, GET gets `status`
        int headRefusal = 405;
        bool silent = false;            // the request is read and never answered
        bool endlessHeaders = false;    // a status line, then header lines that never end
        bool stallAfterHeaders = false; // the headers of the answer, then never a byte of body
        QByteArray reason;              // the reason phrase, when not the usual one
        bool closeAtOnce = false;       // the connection is closed without an answer
        QByteArray body;                // the body of the answer, when not the usual one
        QByteArray contentType;         // when not text/plain
        qint64 bodySize = -1;           // the body repeated up to this many bytes, sent as read

        static Route Answer(int status, const QByteArray& location = {})
        {
            Route route;
            route.status = status;
            route.location = location;
            return route;
        }
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray cookie;        // the Cookie header, if any
        QByteArray authorization; // the Authorization header, if any
        QByteArray host;          // the Host header
    };

    // Requests in flight, counted over several servers that share one counter.
    struct InFlightCounter
    {
        int now = 0;
        int max = 0;
    };

    explicit LoopbackHttpServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost),
                                QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on a free port; false when the address cannot be bound.
    bool Listen();
    // The same over TLS with that certificate, key and list of protocols to agree on.
    bool ListenTls(const QSslConfiguration& tls);
    quint16 Port() const;
    // "http://ADDRESS:PORT" (https over TLS) followed by the path.
    QString Url(const QString& path) const;

    void SetRoute(const QByteArray& path, const Route& route);
    // /ok 200 (it sets a cookie), /missing 404, /moved 301 to /ok, /moved-dead 301 to /missing,
    // /found 302 to /ok, /loop and /loop-back 302 to each other, /nohead 405 for HEAD and 200 for
    // GET, /private 401 asking for a password, /silent never answers. Any other path gets 404.
    void AddStandardRoutes();

    // Every answer waits this long.
    int delayMs = 0;

    std::vector<Request> requests;
    int inFlight = 0;         // requests read and not yet answered
    int maxInFlight = 0;      // the most that were ever in flight at once
    int connections = 0;      // connections accepted
    qint64 bodyBytesSent = 0; // of the bodies sent as they are read
    InFlightCounter* sharedCounter = nullptr;
    int OpenConnections() const { return static_cast<int>(buffers.size()); }

private:
    void OnConnection();
    void OnReadable(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& method, const QByteArray& target);
    void FeedHeaders(QTcpSocket* socket, int line);
    void FeedBody(QTcpSocket* socket, const QByteArray& pattern, qint64 left);

    QHostAddress address;
    QTcpServer* server = nullptr;
    std::map<QByteArray, Route> routes;
    std::map<QTcpSocket*, QByteArray> buffers;
    std::map<QTcpSocket*, int> waiting; // requests in flight per connection
};
