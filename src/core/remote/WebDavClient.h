#pragma once

#include "core/platform/Status.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// One answer of the server: its HTTP status (0 when none came: no connection, a refused
// certificate, a timeout), the body and the headers a sync needs.
struct RemoteReply
{
    int status = 0;
    QByteArray body;
    QByteArray etag;         // as sent, weak ones with their W/ prefix
    QByteArray lastModified; // the Last-Modified header as sent
    QDateTime modified;      // Last-Modified read, invalid without one
    QDateTime serverDate;    // the server's Date header, invalid without one
    QString transportError;  // what went wrong below HTTP, when status is 0

    bool Succeeded() const { return status >= 200 && status < 300; }
    bool WeakEtag() const { return etag.startsWith("W/"); }
};

// How a PUT guards against another writer.
struct PutCondition
{
    enum class Kind { None, IfMatch, IfNoneMatch, IfUnmodifiedSince };
    Kind kind = Kind::None;
    QByteArray value; // the ETag, or the Last-Modified date

    static PutCondition Match(const QByteArray& etag) { return {Kind::IfMatch, etag}; }
    static PutCondition Absent() { return {Kind::IfNoneMatch, "*"}; }
    static PutCondition UnmodifiedSince(const QByteArray& date)
    {
        return {Kind::IfUnmodifiedSince, date};
    }
};

// A client of one WebDAV server: GET, HEAD, PUT and DELETE of files, with HTTP Basic
// credentials. Each request is asynchronous (Send) or waits for its answer in a local event loop
// (Get, Put, ...), for callers without one of their own.
//
// Credentials are sent only over https or to this machine; certificate errors are never ignored.
class WebDavClient : public QObject
{
    Q_OBJECT

public:
    explicit WebDavClient(QObject* parent = nullptr);
    ~WebDavClient() override;

    void SetCredentials(const QString& user, const QString& password);
    // A request that takes longer than this fails.
    void SetTimeout(int milliseconds) { timeoutMs = milliseconds; }

    // Whether a request to url may be made with the credentials set: http(s) only, and a user's
    // password only over https or to localhost or a loopback address.
    Status CheckUrl(const QUrl& url) const;

    using Done = std::function<void(const RemoteReply&)>;
    // Sends one request and calls done with its answer (from the event loop). A URL that
    // CheckUrl refuses is not sent: done gets status 0 and the refusal.
    void Send(const QByteArray& method, const QUrl& url, const QByteArray& body,
              const PutCondition& condition, Done done);

    RemoteReply Get(const QUrl& url);
    RemoteReply Head(const QUrl& url);
    RemoteReply Put(const QUrl& url, const QByteArray& body, const PutCondition& condition);
    RemoteReply Delete(const QUrl& url);

    // The message for an answer that failed: the server (host and port) and the HTTP status, or
    // what went wrong below HTTP. `what` says what was asked ("reading bookmarks.xbel").
    static QString Describe(const QUrl& url, const RemoteReply& reply, const QString& what);

private:
    RemoteReply Wait(const QByteArray& method, const QUrl& url, const QByteArray& body,
                     const PutCondition& condition);

    QNetworkAccessManager* network;
    QString user;
    QString password;
    int timeoutMs = 30000;
};

// "host:port" of a URL, as messages name a server.
QString ServerName(const QUrl& url);
