/*
 * Exercises WebDavClient in two ways: address checks that need no server, and real requests
 * against an Apache started by the test itself. The address rows run one at a time through
 * CheckUrl and then Send, which must agree on a refusal. The server tests share no state, since
 * each starts its own ApacheServer and takes URL, user and password from it. Within the plain-http
 * test the steps build on each other, because each reply depends on what earlier requests left in
 * file.zdd.
 */
#include "common/ApacheServer.h"
#include "core/remote/WebDavClient.h"

#include <QFile>
#include <QTest>
#include <QThread>

class TestWebDavClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A password goes only over https or to this machine; nothing but http(s) is asked.
    void refusesUnsafeAddresses_data()
    {
        // Each row runs the test once. An empty refusal means the address must be accepted,
        // otherwise it is a piece of text the error message must contain.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("https") << "https://dav.example.org/a.xbel"
                               << "bob"
                               << "";
        QTest::newRow("http, no user") << "http://dav.example.org/a.xbel"
                                       << ""
                                       << "";
        QTest::newRow("http with a password") << "http://dav.example.org/a.xbel"
                                              << "bob"
                                              << "unencrypted";
        // A private network address still counts as another machine, so only loopback is exempt
        // from the https rule.
        QTest::newRow("http to a LAN address") << "http://10.0.0.1/a.zdd"
                                               << "bob"
                                               << "unencrypted";
        QTest::newRow("localhost") << "http://localhost:8080/a.zdd"
                                   << "bob"
                                   << "";
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080/a.zdd"
                                     << "bob"
                                     << "";
        QTest::newRow("loopback v6") << "http://[::1]:8080/a.zdd"
                                     << "bob"
                                     << "";
        QTest::newRow("ftp") << "ftp://dav.example.org/a.zdd"
                             << ""
                             << "not an http";
        // The scheme is fine here but the host is empty, which gets the same refusal as a wrong
        // scheme.
        QTest::newRow("no host") << "https:///a.zdd"
                                 << ""
                                 << "not an http";
    }
    void refusesUnsafeAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, refusal);
        WebDavClient client;
        client.SetCredentials(user, QStringLiteral("pw"));
        const Status status = client.CheckUrl(QUrl(url));
        QCOMPARE(status.ok(), refusal.isEmpty());
        // Every string contains the empty string, so this only constrains the refused rows.
        QVERIFY2(status.message().contains(refusal), qPrintable(status.message()));
        // A refused address is never asked.
        RemoteReply reply;
        bool called = false;
        // The callback writes to locals by reference. For a refused address it must run before
        // Send returns, since called is checked right afterwards with no event loop in between.
        client.Send("GET", QUrl(url), {}, {}, [&](const RemoteReply& r) {
            reply = r;
            called = true;
        });
        if (!refusal.isEmpty()) {
            QVERIFY(called);
            // Status 0 stands for no HTTP answer at all, and the reason is then in transportError,
            // here word for word what CheckUrl said.
            QCOMPARE(reply.status, 0);
            QCOMPARE(reply.transportError, status.message());
        }
    }

    // The requests a sync makes, and what Apache answers them.
    void requestsAgainstApache()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        ApacheServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        const QUrl url(server.Url(QStringLiteral("file.zdd")));
        WebDavClient client;
        client.SetCredentials(server.user, server.password);

        QCOMPARE(client.Get(url).status, 404);
        // Absent lets a write through only while the file does not exist: the first creates it
        // (201), the second fails (412) and leaves "one" in place.
        QCOMPARE(client.Put(url, "one", PutCondition::Absent()).status, 201);
        QCOMPARE(client.Put(url, "two", PutCondition::Absent()).status, 412);
        RemoteReply got = client.Get(url);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray("one"));
        // Written this second: the ETag is weak, and a weak ETag never matches.
        QVERIFY2(got.WeakEtag(), got.etag.constData());
        // The tag is current and the content unchanged, yet the write is refused, so a 412 alone
        // does not prove that somebody else changed the file.
        QCOMPARE(client.Put(url, "two", PutCondition::Match(got.etag)).status, 412);
        // Apache marks the tag weak while the file's modification time is under a second old.
        // Waiting 1.1 s gets past that, and the next Get brings a strong tag.
        QThread::msleep(1100);
        got = client.Get(url);
        QVERIFY2(!got.WeakEtag() && !got.etag.isEmpty(), got.etag.constData());
        QVERIFY(got.modified.isValid() && got.serverDate.isValid());
        const RemoteReply put = client.Put(url, "two", PutCondition::Match(got.etag));
        QVERIFY2(put.Succeeded(), QByteArray::number(put.status).constData());
        // Writing "two" made the tag in got stale, so "three" must be refused and the body read
        // next is still "two".
        QCOMPARE(client.Put(url, "three", PutCondition::Match(got.etag)).status, 412);
        QCOMPARE(client.Get(url).body, QByteArray("two"));
        QCOMPARE(client.Delete(url).status, 204);
        QCOMPARE(client.Head(url).status, 404);

        WebDavClient wrong;
        wrong.SetCredentials(server.user, QStringLiteral("not it"));
        const RemoteReply refused = wrong.Get(url);
        QCOMPARE(refused.status, 401);
        const QString message =
            WebDavClient::Describe(url, refused, QStringLiteral("Reading file.zdd"));
        // The port varies between runs, so it is filled in from the server.
        QCOMPARE(message, QStringLiteral("Reading file.zdd on 127.0.0.1:%1 failed: HTTP 401: the "
                                         "user name or password was refused.")
                              .arg(server.Port()));

        // The server gone: no status, and the message names the server.
        server.Stop();
        const RemoteReply gone = client.Get(url);
        QCOMPARE(gone.status, 0);
        QVERIFY(!gone.transportError.isEmpty());
        QVERIFY(WebDavClient::Describe(url, gone, QStringLiteral("Reading file.zdd"))
                    .contains(QStringLiteral("127.0.0.1:%1").arg(server.Port())));
    }

    // A certificate nobody vouches for stops the request; the message names the host.
    void certificateErrorsNameTheHost()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        ApacheServer server;
        // Has to be set before Start, and the scheme check below makes sure the test is not
        // quietly running over http.
        server.tls = true;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        const QUrl url(server.Url(QStringLiteral("file.zdd")));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        WebDavClient client;
        client.SetCredentials(server.user, server.password);
        const RemoteReply reply = client.Get(url);
        QCOMPARE(reply.status, 0);
        // The comparison stops at the bracket, so the detail that follows it may vary.
        QVERIFY2(reply.transportError.startsWith(
                     QStringLiteral("the certificate of 127.0.0.1 is not trusted (")),
                 qPrintable(reply.transportError));
        qInfo().noquote() << WebDavClient::Describe(url, reply, QStringLiteral("Reading file.zdd"));
        // Looks at the disk directly because the client cannot get through. The file is absent
        // before the Put, so finding it afterwards would mean the body had reached the server
        // despite the certificate error.
        QVERIFY(!QFile::exists(server.FilePath(QStringLiteral("file.zdd"))));
        QCOMPARE(client.Put(url, "x", PutCondition::Absent()).status, 0);
        QVERIFY(!QFile::exists(server.FilePath(QStringLiteral("file.zdd"))));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestWebDavClient)
#include "tst_webdavclient.moc"
