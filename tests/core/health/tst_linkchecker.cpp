/*
 * Checks the link checker against servers on this machine: what it reports for each kind of
 * answer, how many requests it keeps open, and how it stops. A test sets limits, starts the
 * checker with a list of addresses and waits for Finished, then compares the results, which stand
 * in the order of the list, and often the requests the server saw as well. Most tests share one
 * server set up in initTestCase, so those that count requests clear its list first. Names and
 * local addresses are decided by replaceable functions where a test needs its own answer.
 */
#include "common/LoopbackHttpServer.h"
#include "common/TestSupport.h"
#include "core/health/LinkChecker.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

// The order is jobs in all, jobs for one host, then milliseconds for one link.
LinkChecker::Settings Limits(int jobs, int jobsPerHost, int timeoutMs)
{
    LinkChecker::Settings settings;
    settings.jobs = jobs;
    settings.jobsPerHost = jobsPerHost;
    settings.timeoutMs = timeoutMs;
    return settings;
}

std::string Bytes(const QString& text)
{
    return text.toStdString();
}

// Runs a check to its end; false when it did not end in time.
bool RunCheck(LinkChecker& checker, const std::vector<std::string>& urls)
{
    // The spy has to be connected before Start, or an early signal would be lost. wait() counts
    // only signals that arrive while it runs, so Finished must come after Start has returned, even
    // when there is nothing to check.
    QSignalSpy finished(&checker, &LinkChecker::Finished);
    checker.Start(urls);
    return finished.wait(20000) && finished.size() == 1 && !checker.IsRunning();
}

// A loopback port where nothing listens.
quint16 ClosedPort()
{
    QTcpServer probe;
    // Port 0 asks the system for a free port. Once the probe is closed, a connection to that port
    // is refused at once instead of timing out. The result is 0 when no port could be had.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Gives "HEAD /ok" and the like in the order in which the requests reached the server.
QByteArrayList Methods(const LoopbackHttpServer& server)
{
    QByteArrayList methods;
    for (const auto& request : server.requests)
        methods << request.method + ' ' + request.target;
    return methods;
}

} // namespace

class TestLinkChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every network manager the checks let go is deleted on its own thread; none of those
    // threads outlives the checks (each waits five seconds at most for a stuck server).
    void cleanupTestCase() { QTRY_COMPARE_WITH_TIMEOUT(LinkChecker::DiscardsPending(), 0, 15000); }

    // Runs once before the tests. The routes added here cover the cases that the standard ones
    // leave out; a test that adds a route later changes the server for the tests after it too.
    void initTestCase()
    {
        server = std::make_unique<LoopbackHttpServer>();
        QVERIFY(server->Listen());
        server->AddStandardRoutes();
        // The target has the same host and port and differs in its scheme alone, so nothing else
        // can be the reason for not following it.
        server->SetRoute("/to-https", LoopbackHttpServer::Route::Answer(
                                          301, "https://127.0.0.1:" +
                                                   QByteArray::number(server->Port()) + "/ok"));
        // A redirect status with no Location header gives the checker nowhere to go.
        server->SetRoute("/nowhere", LoopbackHttpServer::Route::Answer(302));
        server->SetRoute("/see-other", LoopbackHttpServer::Route::Answer(303, "/ok"));
        server->SetRoute("/permanent", LoopbackHttpServer::Route::Answer(308, "/ok"));
        server->SetRoute("/bad", LoopbackHttpServer::Route::Answer(400));
        // 599 has no standard reason phrase, so "Odd Thing" in the result can only have come from
        // the server.
        LoopbackHttpServer::Route odd = LoopbackHttpServer::Route::Answer(599);
        odd.reason = "Odd Thing";
        server->SetRoute("/odd", odd);
        // GET would get a 200, but HEAD is refused with 501. The checker has to take that as a
        // refusal of the method, not as the state of the page.
        LoopbackHttpServer::Route notImplemented = LoopbackHttpServer::Route::Answer(200);
        notImplemented.refuseHead = true;
        notImplemented.headRefusal = 501;
        server->SetRoute("/head-501", notImplemented);
        // The body never comes after the headers. A checker that waited for the end of the GET
        // would run into its time limit instead of reporting 200.
        LoopbackHttpServer::Route stall = LoopbackHttpServer::Route::Answer(200);
        stall.refuseHead = true;
        stall.stallAfterHeaders = true;
        server->SetRoute("/no-head-stalls", stall);
        server->SetRoute("/to-silent", LoopbackHttpServer::Route::Answer(302, "/silent"));
        LoopbackHttpServer::Route hangUp;
        hangUp.closeAtOnce = true;
        server->SetRoute("/hang-up", hangUp);
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("url"); // %1 stands for the server, %2 for a closed port
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("health");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("finalUrl");
        // The number of requests the server must have seen, redirects and repeats included; -1
        // leaves it unchecked.
        QTest::addColumn<int>("requests");

        // The enum values travel through the table as int, which QTest can store and print without
        // a registered type.
        const int ok = int(LinkHealth::Ok);
        const int moved = int(LinkHealth::Moved);
        const int dead = int(LinkHealth::Dead);
        const int skipped = int(LinkHealth::Skipped);
        QTest::newRow("live page") << "%1/ok"
                                   << "200" << ok << "200 OK"
                                   << "%1/ok" << 1;
        QTest::newRow("missing page") << "%1/missing"
                                      << "404" << dead << "404 Not Found"
                                      << "%1/missing" << 1;
        // A permanent redirect to a live page is reported as moved, since the stored address is
        // out of date. The temporary one in the next row counts as ok, because the old address is
        // still the right one to keep.
        QTest::newRow("moved permanently to a live page") << "%1/moved"
                                                          << "200" << moved << "moved to %1/ok"
                                                          << "%1/ok" << 2;
        QTest::newRow("moved temporarily to a live page") << "%1/found"
                                                          << "200" << ok << "200 OK"
                                                          << "%1/ok" << 2;
        // What counts is the end of the chain: the page moved, but its target is missing, so the
        // link is dead.
        QTest::newRow("moved to a missing page") << "%1/moved-dead"
                                                 << "404" << dead << "404 Not Found"
                                                 << "%1/missing" << 2;
        // One request for the address itself and five for the redirects followed make six. The
        // sixth 302 is not followed, and its status is what remains in the result.
        QTest::newRow("redirect loop: five followed, then given up")
            << "%1/loop"
            << "302" << dead << "too many redirects"
            << "%1/loop" << 6;
        // The one request is the redirect itself. The target is named as the final address
        // although it was never asked.
        QTest::newRow("redirect to another scheme is not followed")
            << "%1/to-https"
            << "301" << moved << "moved to https://127.0.0.1:%3/ok"
            << "https://127.0.0.1:%3/ok" << 1;
        QTest::newRow("redirect without a location") << "%1/nowhere"
                                                     << "302" << dead << "302 Found"
                                                     << "%1/nowhere" << 1;
        QTest::newRow("see other is followed") << "%1/see-other"
                                               << "200" << ok << "200 OK"
                                               << "%1/ok" << 2;
        QTest::newRow("permanent redirect 308 is a move") << "%1/permanent"
                                                          << "200" << moved << "moved to %1/ok"
                                                          << "%1/ok" << 2;
        QTest::newRow("HEAD not implemented, GET answers") << "%1/head-501"
                                                           << "200" << ok << "200 OK"
                                                           << "%1/head-501" << 2;
        QTest::newRow("GET after HEAD refused reads the headers only") << "%1/no-head-stalls"
                                                                       << "200" << ok << "200 OK"
                                                                       << "%1/no-head-stalls" << 2;
        QTest::newRow("bad request is dead") << "%1/bad"
                                             << "400" << dead << "400 Bad Request"
                                             << "%1/bad" << 1;
        QTest::newRow("unknown status keeps the server's reason")
            << "%1/odd"
            << "599" << dead << "599 Odd Thing"
            << "%1/odd" << 1;
        // The blanks are left out of the request, but a link that was not redirected keeps its
        // address exactly as given, blanks included, as its final one.
        QTest::newRow("blanks around the address") << "  %1/ok \t"
                                                   << "200" << ok << "200 OK"
                                                   << "  %1/ok \t" << 1;
        QTest::newRow("HEAD refused, GET answers") << "%1/nohead"
                                                   << "200" << ok << "200 OK"
                                                   << "%1/nohead" << 2;
        QTest::newRow("password wanted, none given") << "%1/private"
                                                     << "401" << dead << "401 Unauthorized"
                                                     << "%1/private" << 1;
        QTest::newRow("server never answers") << "%1/silent"
                                              << "timeout" << dead << "timed out"
                                              << "%1/silent" << 1;
        // The first request is answered by the redirect and the second hangs. The final address
        // tells which of the two servers' pages did not answer.
        QTest::newRow("timeout after a redirect ends at the redirect's target")
            << "%1/to-silent"
            << "timeout" << dead << "timed out"
            << "%1/silent" << 2;
        // The "%4" is no placeholder that gets filled in: outcomes() takes it as the sign to
        // compare with the error text Qt gave.
        QTest::newRow("closed without an answer keeps Qt's text") << "%1/hang-up"
                                                                  << "error" << dead << "%4"
                                                                  << "%1/hang-up" << -1;
        QTest::newRow("nothing listens at the port") << "http://127.0.0.1:%2/ok"
                                                     << "refused" << dead << "connection refused"
                                                     << "http://127.0.0.1:%2/ok" << 0;
        // The ending .invalid is reserved for names that never exist, so this lookup fails on any
        // network.
        QTest::newRow("host that does not resolve") << "http://no-such-host.invalid/"
                                                    << "dns" << dead << "host not found"
                                                    << "http://no-such-host.invalid/" << 0;
        QTest::newRow("ftp is not checked") << "ftp://127.0.0.1:%2/file"
                                            << "skipped" << skipped << "skipped (not http or https)"
                                            << "ftp://127.0.0.1:%2/file" << 0;
        QTest::newRow("file is not checked")
            << "file:///etc/hostname"
            << "skipped" << skipped << "skipped (not http or https)"
            << "file:///etc/hostname" << 0;
        // Three slashes leave the host empty. That is found out before any request, so the count
        // is 0.
        QTest::newRow("no host") << "http:///path"
                                 << "invalid" << dead << "not a valid address"
                                 << "http:///path" << 0;
    }

    void outcomes()
    {
        QFETCH(QString, url);
        QFETCH(QString, word);
        QFETCH(int, health);
        QFETCH(QString, description);
        QFETCH(QString, finalUrl);
        QFETCH(int, requests);
        // Taken anew for each row and just before its use, so that the port is unlikely to have
        // been given to something else meanwhile.
        const quint16 closed = ClosedPort();
        const QString base = server->Url(QString());
        // Takes the text by value, since replace() changes it in place. The same filling is used
        // for the address and for what is expected, so both name the same ports.
        auto fill = [&](QString text) {
            return text.replace(QLatin1String("%1"), base)
                .replace(QLatin1String("%2"), QString::number(closed))
                .replace(QLatin1String("%3"), QString::number(server->Port()));
        };
        // The server is shared by all rows; without this the count below would include the
        // requests of earlier ones.
        server->requests.clear();

        // 300 milliseconds keep the rows that wait for a timeout short, while an answer from this
        // machine takes far less.
        LinkChecker checker(Limits(16, 2, 300));
        QVERIFY(RunCheck(checker, {Bytes(fill(url))}));
        const LinkCheckResult& result = checker.Results().at(0);
        QCOMPARE(QString::fromStdString(OutcomeWord(result)), word);
        QCOMPARE(int(HealthOf(result)), health);
        if (description == QLatin1String("%4")) {
            // Qt's own words for the failure, not a made-up one.
            QVERIFY(!result.errorText.isEmpty());
            QCOMPARE(DescribeResult(result), result.errorText);
            QVERIFY(result.errorText != QLatin1String("connection failed"));
        } else {
            QCOMPARE(DescribeResult(result), fill(description));
        }
        QCOMPARE(QString::fromStdString(result.finalUrl), fill(finalUrl));
        if (requests >= 0) // Qt asks once more on a closed connection by itself
            QCOMPARE(int(server->requests.size()), requests);
        // One link counts as done once, however many requests it took. DeadCount must agree with
        // the health of that one result.
        QCOMPARE(checker.Done(), 1);
        QCOMPARE(checker.DeadCount(), health == int(LinkHealth::Dead) ? 1 : 0);
    }

    void headRefusedIsAskedAgainWithGet()
    {
        server->requests.clear();
        LinkChecker checker;
        // The two links run side by side under the default limits, so their requests may arrive
        // mixed. For that reason the checks below compare the order within one link only.
        QVERIFY(RunCheck(checker, {Bytes(server->Url("/nohead")), Bytes(server->Url("/moved"))}));
        const QByteArrayList methods = Methods(*server);
        // The four are HEAD and GET for /nohead, then HEAD for /moved and HEAD for the /ok it
        // leads to.
        QCOMPARE(methods.size(), 4);
        QVERIFY(methods.indexOf("HEAD /nohead") < methods.indexOf("GET /nohead"));
        QVERIFY(methods.contains("HEAD /moved"));
        QVERIFY(methods.contains("HEAD /ok")); // a live page is never asked for its body
    }

    void sendsNoCookieAndNoCredentials()
    {
        server->requests.clear();
        // With one job the requests follow each other, so a cookie set by an earlier answer would
        // be known by the time the next request goes out.
        LinkChecker checker(Limits(1, 2, 10000));
        QVERIFY(RunCheck(checker, {Bytes(server->Url("/ok")), Bytes(server->Url("/ok?again")),
                                   Bytes(server->Url("/moved")), Bytes(server->Url("/private"))}));
        // Four links and one redirect followed make five. The 401 from /private adds none, as it
        // is not asked again with a password.
        QCOMPARE(int(server->requests.size()), 5);
        for (const auto& request : server->requests) {
            QVERIFY2(request.cookie.isEmpty(), request.target.constData());
            QVERIFY2(request.authorization.isEmpty(), request.target.constData());
        }
    }

    void keepsToTheLimitsOfRequestsAtOnce()
    {
        // Three hosts (three loopback addresses), six links each, answers that take a while.
        LoopbackHttpServer::InFlightCounter counter;
        std::vector<std::unique_ptr<LoopbackHttpServer>> hosts;
        std::vector<std::string> urls;
        for (const char* address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
            auto host = std::make_unique<LoopbackHttpServer>(QHostAddress(QString(address)));
            if (!host->Listen())
                QSKIP("this machine routes only 127.0.0.1 to loopback");
            host->AddStandardRoutes();
            // Each answer is held back for 60 milliseconds so that requests overlap; with instant
            // answers the highest count might never be reached.
            host->delayMs = 60;
            // Each server counts its own open requests; the shared counter adds up those of all
            // three, which no single server could see.
            host->sharedCounter = &counter;
            for (int i = 0; i < 6; ++i)
                urls.push_back(Bytes(host->Url("/ok?n=" + QString::number(i))));
            hosts.push_back(std::move(host));
        }
        // Three hosts at two requests each could hold six, one more than the five allowed in all.
        // Both limits are thus reached: five at the peak overall, two at each host.
        LinkChecker checker(Limits(5, 2, 10000));
        QVERIFY(RunCheck(checker, urls));
        QCOMPARE(counter.max, 5);
        for (const auto& host : hosts)
            QCOMPARE(host->maxInFlight, 2);
        for (const LinkCheckResult& result : checker.Results())
            QCOMPARE(result.status, 200);
        // Three hosts with six links each.
        QCOMPARE(checker.Done(), 18);
    }

    void cancelStopsEveryRequestAtOnce()
    {
        server->requests.clear();
        std::vector<std::string> urls;
        for (int i = 0; i < 20; ++i)
            urls.push_back(Bytes(server->Url("/silent?cancelled=" + QString::number(i))));
        // The time limit of a minute is far beyond the length of the test, so a request that ends
        // here was ended by the cancel and not by a timeout.
        LinkChecker checker(Limits(6, 6, 60000));
        QSignalSpy finished(&checker, &LinkChecker::Finished);
        checker.Start(urls);
        // Waits until the server really holds six requests, the limit set above. Cancelling
        // earlier would test a check that had hardly begun.
        QTRY_COMPARE(server->inFlight, 6);

        // No event loop runs between this call and the checks after it, so Finished must be sent
        // and the counts be back at zero before Cancel returns.
        checker.Cancel();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!checker.IsRunning());
        QVERIFY(checker.WasCancelled());
        QCOMPARE(checker.InFlight(), 0);
        QCOMPARE(checker.Done(), 0);
        // The results keep one entry for each address, the fourteen never sent as well as the six
        // cut short, and all are marked as not checked.
        for (const LinkCheckResult& result : checker.Results())
            QCOMPARE(int(result.outcome), int(LinkCheckResult::Outcome::NotChecked));
        // The connections close, and nothing more is asked.
        QTRY_COMPARE(server->OpenConnections(), 0);
        // Gives a queued link or a second Finished the time to show up before the counts are
        // compared.
        QTest::qWait(100);
        // Only this test's addresses: a request of an earlier test that comes late is not counted.
        int asked = 0;
        for (const auto& request : server->requests)
            asked += request.target.startsWith("/silent?cancelled=") ? 1 : 0;
        QCOMPARE(asked, 6);
        QCOMPARE(finished.size(), 1);
    }

    void cancelFromAResultStopsTheRest()
    {
        std::vector<std::string> urls;
        for (int i = 0; i < 10; ++i)
            urls.push_back(Bytes(server->Url("/ok?n=" + QString::number(i))));
        LinkChecker checker(Limits(2, 2, 10000));
        QSignalSpy finished(&checker, &LinkChecker::Finished);
        // Cancels from within the checker's own signal, at the third result. The checker's state
        // changes while it is still reporting, and it must not start another link or count one
        // more when the handler returns.
        connect(&checker, &LinkChecker::LinkChecked, &checker, [&checker] {
            if (checker.Done() == 3)
                checker.Cancel();
        });
        checker.Start(urls);
        QVERIFY(finished.wait(5000));
        // An answer already on its way at the cancel would arrive in this pause; Done must stay at
        // 3 and Finished at one.
        QTest::qWait(50);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(checker.Done(), 3);
        QCOMPARE(checker.InFlight(), 0);
    }

    void aSecondStartReplacesTheFirst()
    {
        // Both addresses of the first check hang for up to a minute, so it is certain to be still
        // running when the second Start comes.
        LinkChecker checker(Limits(2, 2, 60000));
        QSignalSpy finished(&checker, &LinkChecker::Finished);
        checker.Start({Bytes(server->Url("/silent")), Bytes(server->Url("/silent"))});
        QTRY_COMPARE(checker.InFlight(), 2);
        checker.Start({Bytes(server->Url("/ok")), "ftp://example.org/"});
        QTRY_COMPARE(finished.size(), 2); // the cancelled check, then the new one
        // From here on everything describes the new check: its length, its results and its own
        // ending, which was not a cancel.
        QCOMPARE(checker.Total(), 2);
        QCOMPARE(checker.Results()[0].status, 200);
        QCOMPARE(int(checker.Results()[1].outcome), int(LinkCheckResult::Outcome::Skipped));
        QVERIFY(!checker.WasCancelled());
    }

    void serverThatSpeaksNoTlsIsATlsFailure()
    {
        // Plain text where the TLS handshake is due.
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
        // The loop takes every waiting connection, because one signal may stand for several;
        // nextPendingConnection() returns null when none is left. The sockets belong to the server
        // object and are deleted with it.
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            while (QTcpSocket* socket = plain.nextPendingConnection())
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        });
        const std::string url = "https://127.0.0.1:" + std::to_string(plain.serverPort()) + "/";
        // Five seconds leave enough time for the handshake to fail by itself, so the word is tls
        // and not timeout.
        LinkChecker checker(Limits(16, 2, 5000));
        QVERIFY(RunCheck(checker, {url}));
        const LinkCheckResult& result = checker.Results().at(0);
        QCOMPARE(QString::fromStdString(OutcomeWord(result)), QStringLiteral("tls"));
        QCOMPARE(DescribeResult(result), QStringLiteral("secure connection failed"));
    }

    void aFloodOfHeadersHoldsUpNoOtherServer()
    {
        // One server sends header lines for ever; the links to another server must not wait on it.
        LoopbackHttpServer flood;
        QVERIFY(flood.Listen());
        LoopbackHttpServer::Route endless;
        // The header lines keep coming but the headers never end. Data arrives all the time, so a
        // limit on silence alone would never stop these two links.
        endless.endlessHeaders = true;
        flood.SetRoute("/flood", endless);
        LoopbackHttpServer healthy;
        QVERIFY(healthy.Listen());
        healthy.AddStandardRoutes();
        // The two flooded links stand first in the list and are therefore results 0 and 1; the
        // healthy ones follow from index 2.
        std::vector<std::string> urls = {Bytes(flood.Url("/flood?n=1")),
                                         Bytes(flood.Url("/flood?n=2"))};
        for (int i = 0; i < 20; ++i)
            urls.push_back(Bytes(healthy.Url("/ok?n=" + QString::number(i))));

        // All 22 links share 16 jobs. The flooded ones hold two of them until their 1.5 seconds
        // are over, and the other twenty have to get through in the meantime.
        LinkChecker checker(Limits(16, 2, 1500));
        QVERIFY(RunCheck(checker, urls));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QString::fromStdString(OutcomeWord(checker.Results()[i])),
                     QStringLiteral("timeout"));
        for (size_t i = 2; i < urls.size(); ++i)
            QCOMPARE(QString::fromStdString(OutcomeWord(checker.Results()[i])),
                     QStringLiteral("200"));
        // Each healthy link asked once; on a loaded machine one that ran out of time while the
        // flood went on is asked once more, never a third time.
        std::map<QByteArray, int> asked;
        // Each healthy address has its own n in the query, so the target tells the links apart and
        // repeats can be counted.
        for (const auto& request : healthy.requests)
            ++asked[request.target];
        QCOMPARE(int(asked.size()), 20);
        for (const auto& [target, times] : asked)
            QVERIFY2(times <= 2, target.constData());
    }

    // Most rows sit at the edges of a range, with the nearest address outside it beside them,
    // because that is where a wrong mask shows.
    void localHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("loopback") << "127.0.0.1" << true;
        QTest::newRow("loopback, far end") << "127.255.255.254" << true;
        QTest::newRow("ten") << "10.20.30.40" << true;
        QTest::newRow("172.16, first") << "172.16.0.1" << true;
        // A prefix of 12 bits fixes 172 and the upper half of the second byte, which leaves 16 to
        // 31 for that byte: 172.31 is inside, 172.15 and 172.32 are outside.
        QTest::newRow("172.16/12, last") << "172.31.255.255" << true;
        QTest::newRow("172.32 is public") << "172.32.0.1" << false;
        QTest::newRow("172.15 is public") << "172.15.255.255" << false;
        QTest::newRow("192.168") << "192.168.1.1" << true;
        QTest::newRow("192.169 is public") << "192.169.0.1" << false;
        QTest::newRow("link-local") << "169.254.169.254" << true;
        QTest::newRow("public v4") << "93.184.216.34" << false;
        QTest::newRow("11 is public") << "11.0.0.1" << false;
        QTest::newRow("v6 loopback") << "::1" << true;
        QTest::newRow("v6 loopback in brackets") << "[::1]" << true;
        QTest::newRow("v6 unique local fc") << "fc00::1" << true;
        QTest::newRow("v6 unique local fd") << "fd12:3456::1" << true;
        QTest::newRow("v6 link-local") << "fe80::1" << true;
        // The link-local range fe80::/10 ends with febf, so fec0 is the first block after it.
        QTest::newRow("v6 fec0 is not link-local") << "fec0::1" << false;
        QTest::newRow("public v6") << "2001:db8::1" << false;
        QTest::newRow("v4 mapped into v6") << "::ffff:10.0.0.1" << true;
        QTest::newRow("public v4 mapped into v6") << "::ffff:8.8.8.8" << false;
        QTest::newRow("localhost") << "localhost" << true;
        QTest::newRow("LOCALHOST with a dot") << "LOCALHOST." << true;
        QTest::newRow("under localhost") << "app.localhost" << true;
        // Only the last label decides. A search for "localhost" anywhere in the name would take
        // this public name for a local one.
        QTest::newRow("name with localhost in it") << "localhost.example.com" << false;
        QTest::newRow("public name") << "example.org" << false;
    }

    void localHosts()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(IsLocalHost(host), local);
    }

    void redirectFromPublicToLocalIsNotFollowed()
    {
        // Here the server's own address counts as public and only "localhost" as local.
        LoopbackHttpServer target;
        QVERIFY(target.Listen());
        target.AddStandardRoutes();
        // This server listens on the loopback as well; it is addressed by name here so that the
        // rule below can tell it from the shared one.
        const QByteArray local = "http://localhost:" + QByteArray::number(target.Port()) + "/ok";
        server->SetRoute("/to-local", LoopbackHttpServer::Route::Answer(302, local));
        server->requests.clear();
        LinkChecker checker(Limits(16, 2, 5000));
        // By the built-in rule both servers would be local and no redirect would lead from public
        // to local. This rule has to be in place before the check starts.
        checker.SetLocalHostRule(
            [](const QString& host) { return host == QLatin1String("localhost"); });
        QVERIFY(RunCheck(checker, {Bytes(server->Url("/to-local")), Bytes(server->Url("/found"))}));
        const LinkCheckResult& guarded = checker.Results()[0];
        // The status of the redirect stays in the result, as the target is never asked. The link
        // counts as moved, with the local address as its final one, and the target's empty request
        // list proves that nothing was sent there.
        QCOMPARE(QString::fromStdString(OutcomeWord(guarded)), QStringLiteral("302"));
        QCOMPARE(DescribeResult(guarded), QStringLiteral("moved to a local address"));
        QCOMPARE(int(HealthOf(guarded)), int(LinkHealth::Moved));
        QCOMPARE(QString::fromStdString(guarded.finalUrl), QString::fromLatin1(local));
        QVERIFY(target.requests.empty());
        // Public to public is followed as before.
        QCOMPARE(checker.Results()[1].status, 200);
        QCOMPARE(QString::fromStdString(checker.Results()[1].finalUrl), server->Url("/ok"));
    }

    void namesAreResolvedHereAndKeptInTheHostHeader()
    {
        // Names only the stand-in resolver knows: the request goes to the address it gives, the
        // server sees the name.
        server->requests.clear();
        LinkChecker checker(Limits(16, 2, 5000));
        // The count is atomic because the resolver may be called on a thread other than the test's
        // own.
        std::atomic<int> lookups = 0;
        checker.SetResolver([&lookups](const QString& host) {
            ++lookups;
            // The comparison heeds case, so "SITE.test" finds its address only if the name is
            // lowered before it gets here. Two addresses are returned, IPv6 first, and the 200s
            // below need the check to reach the server through the one it listens at.
            if (host == QLatin1String("site.test"))
                return QList<QHostAddress>{QHostAddress(QStringLiteral("::1")),
                                           QHostAddress(QHostAddress::LocalHost)};
            return QList<QHostAddress>{};
        });
        const QString port = QString::number(server->Port());
        QVERIFY(RunCheck(checker, {Bytes("http://site.test:" + port + "/ok"),
                                   Bytes("http://SITE.test:" + port + "/found"),
                                   Bytes("http://unknown.test:" + port + "/ok")}));
        QCOMPARE(checker.Results()[0].status, 200);
        QCOMPARE(checker.Results()[1].status, 200);
        // The redirect to /ok is resolved against the address by name, so the result shows the
        // name in lower case and not the number the request went to.
        QCOMPARE(QString::fromStdString(checker.Results()[1].finalUrl),
                 "http://site.test:" + port + "/ok");
        QCOMPARE(QString::fromStdString(OutcomeWord(checker.Results()[2])), QStringLiteral("dns"));
        // Three links hold two names, site.test and unknown.test, and links that share a name
        // share its lookup.
        QCOMPARE(lookups.load(), 2); // one per name
        // One for /ok and two for /found with its redirect. The unknown name never got as far as a
        // request.
        QCOMPARE(int(server->requests.size()), 3);
        for (const auto& request : server->requests)
            QCOMPARE(request.host, "site.test:" + port.toLatin1());
    }

    // A server that would rather speak HTTP/2: the check keeps to HTTP/1.1, where the Host
    // header names the server, not the address the request goes to; the certificate is held to
    // the name.
    void httpsIsAskedOverHttp11WithTheNameAsHost()
    {
        QFile certificateFile(TestSupport::Fixture(QStringLiteral("tls/site.test.crt")));
        QFile keyFile(TestSupport::Fixture(QStringLiteral("tls/site.test.key")));
        QVERIFY(certificateFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        const QSslCertificate certificate(&certificateFile, QSsl::Pem);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        // HTTP/2 is offered first, so a client that named both protocols in the handshake would
        // end up with it.
        tls.setAllowedNextProtocols(
            {QSslConfiguration::ALPNProtocolHTTP2, QSslConfiguration::NextProtocolHttp1_1});
        LoopbackHttpServer secure;
        QVERIFY(secure.ListenTls(tls));
        secure.AddStandardRoutes();

        // The certificate is trusted while the check runs.
        const QSslConfiguration untrusting = QSslConfiguration::defaultConfiguration();
        // The default configuration holds for the whole process, so the old one is kept for the
        // return. The certificate is added as an authority of its own, which lets the handshake
        // succeed without turning its checks off.
        QSslConfiguration trusting = untrusting;
        trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        // A failed QVERIFY leaves the function at once; the guard puts the old configuration back
        // on that way out too, so later tests do not inherit the added certificate.
        const auto restore =
            qScopeGuard([&untrusting] { QSslConfiguration::setDefaultConfiguration(untrusting); });

        LinkChecker checker(Limits(4, 2, 5000));
        // site.test exists in no real name service, so each name is sent to this machine. The
        // address in the link keeps the name, and that is what the certificate is compared with.
        checker.SetResolver([](const QString&) {
            return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
        });
        const QString port = QString::number(secure.Port());
        QVERIFY(RunCheck(checker, {Bytes("https://site.test:" + port + "/ok")}));
        // HTTP/2 would open with "PRI * HTTP/2.0".
        QCOMPARE(Methods(secure).join(", "), QByteArray("HEAD /ok"));
        QCOMPARE(secure.requests[0].host, "site.test:" + port.toLatin1());
        QCOMPARE(checker.Results()[0].status, 200);
    }

    void aResolverThatNeverAnswersHoldsUpNoOtherLink()
    {
        // 40 names whose lookup never ends, asked first, then 10 links to names of this machine:
        // the lookups run side by side, each link's time counts from its own start, and the
        // healthy ones all answer.
        struct Gate
        {
            // The mutex guards open; opened wakes the lookups that wait for it to become true.
            std::mutex mutex;
            std::condition_variable opened;
            bool open = false;
        };
        // The resolver holds its own share of the gate. A lookup may still be waking up after this
        // function has returned, and the gate must exist until the last one is through.
        auto gate = std::make_shared<Gate>();
        std::vector<std::string> urls;
        const QString port = QString::number(server->Port());
        for (int i = 0; i < 40; ++i)
            urls.push_back(Bytes("http://h" + QString::number(i) + ".stuck.test/"));
        for (int i = 0; i < 10; ++i)
            urls.push_back(Bytes("http://here" + QString::number(i) + ".test:" + port + "/ok"));
        // Looked up one after another, forty names at a second each would take 40 seconds, twice
        // what RunCheck waits. The test can only end in time if stuck lookups run together.
        LinkChecker checker(Limits(16, 2, 1000));
        checker.SetResolver([gate](const QString& host) {
            if (host.startsWith(QLatin1String("here")))
                return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
            std::unique_lock<std::mutex> hold(gate->mutex);
            // The condition is looked at again after each waking, which covers wakings without a
            // cause and lookups that begin after the gate was opened.
            gate->opened.wait(hold, [&gate] { return gate->open; });
            return QList<QHostAddress>{};
        });
        // The result is kept and judged further down. A QVERIFY here would leave the function on
        // failure with the gate still closed, and the waiting lookups would never end.
        const bool ended = RunCheck(checker, urls);
        {
            // open is changed under the mutex, so no lookup can read it as false and then fall
            // asleep after the notify has gone by.
            const std::lock_guard<std::mutex> hold(gate->mutex);
            gate->open = true;
        }
        gate->opened.notify_all();
        QVERIFY(ended);
        for (size_t i = 0; i < urls.size(); ++i) {
            const QString word = QString::fromStdString(OutcomeWord(checker.Results()[i]));
            // The first 40 addresses are the stuck ones, so index 40 is the first that must have
            // been answered.
            QCOMPARE(word, i >= 40 ? QStringLiteral("200") : QStringLiteral("timeout"));
        }
    }

    void nothingToCheckStillFinishes()
    {
        LinkChecker checker;
        // With no link there is no last result to end the check, so Finished has to come by a path
        // of its own; otherwise a caller would wait for ever.
        QVERIFY(RunCheck(checker, {}));
        QCOMPARE(checker.Total(), 0);
    }

private:
    // Made once in initTestCase and shared by the tests, together with its routes and its list of
    // requests, until the test object is destroyed.
    std::unique_ptr<LoopbackHttpServer> server;
};

// Sets up an application object without a GUI. The checker, the servers and the waiting in the
// tests all need its event loop.
QTEST_GUILESS_MAIN(TestLinkChecker)
#include "tst_linkchecker.moc"
