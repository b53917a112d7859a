/*
 * Runs two Syncthing processes on the loopback and steers them over their REST interface, so that
 * a test can change files, cut the link and wait for both folders to settle. Start goes in stages:
 * ports, folders, keys and device ids for both sides, then both configurations, then the
 * processes. From then on requests pass through Rest, which blocks in a local event loop, and the
 * waiting methods repeat them until their condition holds or a deadline passes. Errors travel up
 * as text, and a non-empty one ends the call that met it. Stop ends whole process groups, not just
 * the processes started here.
 */
#include "common/SyncthingPair.h"

#include "core/platform/Paths.h"
#include "core/storage/ConflictCopies.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <csignal>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace TestSupport {

namespace {

// Written into both configurations and used again in the scan, status and completion requests.
// Syncthing matches a shared folder between devices by this id, so the two sides may keep it under
// different paths.
const QString kFolderId = QStringLiteral("zendrel");

// The environment of a Syncthing that stays on this machine: no upgrade, no restart of its own,
// no proxy between it and the loopback, its home its own.
QProcessEnvironment QuietEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Environment names are case-sensitive on Unix and programs read either spelling, so both are
    // removed.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    return env;
}

// Free loopback ports, all taken at once so that none is handed out twice.
std::array<quint16, 4> FreePorts()
{
    // The servers hold their ports until the function returns, which makes the four numbers
    // differ. Their destructors then close them, so that Syncthing can bind the ports.
    std::array<QTcpServer, 4> servers;
    std::array<quint16, 4> ports{};
    for (size_t i = 0; i < servers.size(); ++i) {
        // Port 0 lets the system choose, and serverPort tells what it chose. Without a port no
        // test could go on, so qFatal ends the program instead of answering an error text.
        if (!servers[i].listen(QHostAddress::LocalHost, 0))
            qFatal("no free loopback port");
        ports[i] = servers[i].serverPort();
    }
    return ports;
}

// For the folder path, which stands in a double-quoted XML attribute: ampersands, angle brackets
// and double quotes in it become entities and cannot end the attribute early.
QString Xml(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// Only settles names, paths and the key. Nothing is made on disk and no process runs before Start.
SyncthingPair::SyncthingPair(const QString& root, const QString& program)
    : root(root)
    , program(program)
{
    // QuietEnvironment keeps proxies from the child processes only; this does it for the test's
    // own REST requests.
    net.setProxy(QNetworkProxy::NoProxy);
    // Two 64-bit numbers in base 36 give digits and lower-case letters only, so the key fits into
    // XML and an HTTP header without escaping. Both instances share it, which lets Rest send one
    // key to either side.
    const quint64 a = QRandomGenerator::global()->generate64();
    const quint64 b = QRandomGenerator::global()->generate64();
    apiKey = QByteArray::number(a, 36) + QByteArray::number(b, 36);
    instances[A].name = QStringLiteral("a");
    instances[B].name = QStringLiteral("b");
    for (Instance& instance : instances) {
        // With a root of /tmp/t, side a gets /tmp/t/a-home, /tmp/t/a-folder and /tmp/t/a.log.
        instance.home = root + QLatin1Char('/') + instance.name + QStringLiteral("-home");
        instance.folder = root + QLatin1Char('/') + instance.name + QStringLiteral("-folder");
        instance.log = root + QLatin1Char('/') + instance.name + QStringLiteral(".log");
    }
}

// Also covers a Start that failed halfway, since Stop passes over a side whose process was never
// made.
SyncthingPair::~SyncthingPair()
{
    Stop();
}

QStringList SyncthingPair::DatabaseIgnores()
{
    return {QStringLiteral("*.lock"), QStringLiteral("*.bak")};
}

QString SyncthingPair::File(Side side, const QString& name) const
{
    return Folder(side) + QLatin1Char('/') + name;
}

// Runs one short command to its end, for at most 60 seconds. `output` is filled in only on
// success; on failure the command's standard error goes into the answered text.
QString SyncthingPair::Run(const QStringList& arguments, QByteArray* output) const
{
    // Should the wait time out, the destructor of this local QProcess kills the command on return.
    QProcess run;
    run.setProcessEnvironment(QuietEnvironment(root));
    run.start(program, arguments);
    // An exit code means something only after a normal exit, so the status is checked before it.
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0)
        return QStringLiteral("%1 %2 failed: %3 %4")
            .arg(program, arguments.join(QLatin1Char(' ')), run.errorString(),
                 QString::fromLocal8Bit(run.readAllStandardError()));
    if (output)
        *output = run.readAllStandardOutput();
    return QString();
}

QString SyncthingPair::WriteConfig(Side side) const
{
    const Instance& me = instances[side];
    QString devices;
    QString folderDevices;
    // Goes over both instances, the one being configured too: Syncthing lists the local device
    // among the devices and in the folder's sharing list.
    for (const Instance& instance : instances) {
        folderDevices += QStringLiteral("    <device id=\"%1\"></device>\n").arg(instance.deviceId);
        // Only A dials. When both dial at once, Syncthing keeps one of the two connections and
        // both wait ever longer before the next try: connecting took up to 40 s. B takes A's
        // connection by A's device id; its address for A stays "dynamic", which with discovery
        // off it never dials.
        const QString address = side == A && &instance == &instances[B]
                                    ? QStringLiteral("tcp://127.0.0.1:%1").arg(instance.listenPort)
                                    : QStringLiteral("dynamic");
        devices += QStringLiteral("  <device id=\"%1\" name=\"%2\" compression=\"metadata\">"
                                  "<address>%3</address></device>\n")
                       .arg(instance.deviceId, instance.name, address);
    }
    // The whole configuration, written over the one `generate` made: every default that would
    // reach past the loopback is set here. A missing maxConflicts would read as 0, and a
    // conflict would keep no copy.
    const QString config =
        QStringLiteral("<configuration version=\"36\">\n"
                       "  <folder id=\"%1\" label=\"%1\" path=\"%2\" type=\"sendreceive\" "
                       "rescanIntervalS=\"3600\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" "
                       "ignorePerms=\"false\" autoNormalize=\"true\">\n"
                       "    <filesystemType>basic</filesystemType>\n"
                       "%3"
                       "    <minDiskFree unit=\"%\">0</minDiskFree>\n"
                       "    <maxConflicts>10</maxConflicts>\n"
                       "    <markerName>.stfolder</markerName>\n"
                       "  </folder>\n"
                       "%4"
                       "  <gui enabled=\"true\" tls=\"false\"><address>127.0.0.1:%5</address>"
                       "<apikey>%6</apikey></gui>\n"
                       "  <options>\n"
                       "    <listenAddress>tcp://127.0.0.1:%7</listenAddress>\n"
                       "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
                       "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
                       "    <relaysEnabled>false</relaysEnabled>\n"
                       "    <natEnabled>false</natEnabled>\n"
                       "    <stunKeepaliveStartS>0</stunKeepaliveStartS>\n"
                       "    <startBrowser>false</startBrowser>\n"
                       "    <urAccepted>-1</urAccepted>\n"
                       "    <urSeen>3</urSeen>\n"
                       "    <crashReportingEnabled>false</crashReportingEnabled>\n"
                       "    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
                       "    <reconnectionIntervalS>1</reconnectionIntervalS>\n"
                       "    <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n"
                       "  </options>\n"
                       "</configuration>\n")
            .arg(kFolderId, Xml(me.folder), folderDevices, devices)
            .arg(me.guiPort)
            .arg(QString::fromLatin1(apiKey))
            .arg(me.listenPort);
    // Replaces only config.xml. The keys that `generate` put into the same home stay, and with
    // them the device id derived from the certificate. The flush is checked as well, because a
    // buffered write can succeed while the write to disk fails.
    QFile file(me.home + QStringLiteral("/config.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config.toUtf8()) < 0 ||
        !file.flush())
        return QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
    return QString();
}

// On an error this returns at once and leaves running what it has started; Stop or the destructor
// ends it.
QString SyncthingPair::Start(const QStringList& ignoreLines)
{
    const std::array<quint16, 4> ports = FreePorts();
    for (int side : {A, B}) {
        Instance& me = instances[side];
        // Side A takes ports 0 and 1, side B ports 2 and 3, each first for the GUI and REST, then
        // for the other instance.
        me.guiPort = ports[side * 2];
        me.listenPort = ports[side * 2 + 1];
        // The folder marker is made here: a folder without it is taken for a missing one.
        if (!QDir().mkpath(me.home) || !QDir().mkpath(me.folder + QStringLiteral("/.stfolder")))
            return QStringLiteral("cannot make the folders of %1").arg(me.name);
        // An empty list writes no .stignore at all. The file is there before Syncthing runs, so
        // the first scan already follows it.
        if (!ignoreLines.isEmpty()) {
            QFile ignores(me.folder + QStringLiteral("/.stignore"));
            if (!ignores.open(QIODevice::WriteOnly) ||
                ignores.write((ignoreLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) <
                    0)
                return QStringLiteral("cannot write %1").arg(ignores.fileName());
        }
        const QString home = QStringLiteral("--home=") + me.home;
        // Must come before the id is asked for, as it makes the certificate from which the id is
        // derived.
        if (QString error =
                Run({QStringLiteral("generate"), home, QStringLiteral("--no-default-folder")});
            !error.isEmpty())
            return error;
        QByteArray id;
        // With --device-id the command prints the id and exits instead of serving, so Run can wait
        // for its end.
        if (QString error =
                Run({QStringLiteral("serve"), home, QStringLiteral("--device-id")}, &id);
            !error.isEmpty())
            return error;
        me.deviceId = QString::fromLatin1(id.trimmed());
        // ShortId takes the first seven letters, so a shorter text is no usable id. The message
        // quotes what was printed.
        if (me.deviceId.size() < 7)
            return QStringLiteral("no device id for %1: \"%2\"").arg(me.name, me.deviceId);
    }
    // A loop of its own, because A's configuration needs B's device id and listening port, which
    // are set only in the second pass of the loop above.
    for (int side : {A, B}) {
        if (QString error = WriteConfig(Side(side)); !error.isEmpty())
            return error;
    }
    // B first, listening before A dials it.
    for (int side : {B, A}) {
        Instance& me = instances[side];
        me.process = std::make_unique<QProcess>();
        me.process->setProcessEnvironment(QuietEnvironment(me.home));
        // Standard error joins standard output in the log file that LogTail reads. Writing to a
        // file also means that the test has no pipe to drain while Syncthing runs.
        me.process->setProcessChannelMode(QProcess::MergedChannels);
        me.process->setStandardOutputFile(me.log);
        // A process group of its own, so that its monitor and the instance it runs end together;
        // and ended with the test should the test die first.
        me.process->setChildProcessModifier([] {
            ::setpgid(0, 0);
#ifdef Q_OS_LINUX
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
        });
        me.process->start(program,
                          {QStringLiteral("serve"), QStringLiteral("--home=") + me.home,
                           QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                           QStringLiteral("--no-upgrade"), QStringLiteral("--logflags=3")});
        // This tells only that the program was launched. WaitAnswering then makes sure that its
        // REST interface replies before the loop moves on to the other side.
        if (!me.process->waitForStarted(10000))
            return QStringLiteral("cannot start %1: %2").arg(program, me.process->errorString());
        if (QString error = WaitAnswering(Side(side), 60000); !error.isEmpty())
            return error;
    }
    return WaitConnected(true, 60000);
}

// Can be called without Start or twice: a side without a running process keeps a group of 0 and
// gets no signal, and the QProcess objects are gone afterwards.
void SyncthingPair::Stop()
{
    // Both asked to end at once, then each waited for.
    std::array<pid_t, 2> groups{};
    for (size_t i = 0; i < instances.size(); ++i) {
        QProcess* process = instances[i].process.get();
        if (process && process->state() != QProcess::NotRunning) {
            // The child made itself the leader of its group, so its process id is also the group
            // id, and the minus sign sends the signal to the whole group. The id is kept because
            // processId answers 0 once the process has ended.
            groups[i] = static_cast<pid_t>(process->processId());
            ::kill(-groups[i], SIGTERM);
        }
    }
    for (size_t i = 0; i < instances.size(); ++i) {
        // A 0 must not reach kill, which would then signal the test's own process group.
        if (groups[i] != 0) {
            QProcess& process = *instances[i].process;
            // Up to 15 seconds to end on SIGTERM; after that SIGKILL, which cannot be ignored, and
            // up to 5 more seconds for QProcess to see the end.
            if (!process.waitForFinished(15000)) {
                ::kill(-groups[i], SIGKILL);
                process.waitForFinished(5000);
            }
            // The instance the monitor ran leaves a moment after it.
            QDeadlineTimer deadline(5000);
            // Signal 0 delivers nothing and only asks whether the group still has a process. The
            // loop therefore ends as soon as the group is empty, and what is left after 5 seconds
            // is killed.
            while (::kill(-groups[i], 0) == 0 && !deadline.hasExpired())
                QTest::qSleep(50);
            if (::kill(-groups[i], 0) == 0)
                ::kill(-groups[i], SIGKILL);
        }
        instances[i].process.reset();
    }
}

// Sends one request and waits for its reply, while other events of the test go on being handled.
// Any verb but POST is sent as GET. `answer` is set only when the whole call succeeds; without it
// the body is not parsed.
QString SyncthingPair::Rest(Side side, const QByteArray& verb, const QString& pathAndQuery,
                            QJsonObject* answer)
{
    // The path follows the port directly, so it has to begin with a slash.
    QNetworkRequest request(QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(instances[side].guiPort).arg(pathAndQuery)));
    request.setRawHeader("X-API-Key", apiKey);
    // A Syncthing that takes the connection but sends nothing would otherwise hold the loop below
    // for good. After 60 seconds without data Qt aborts the request, which also emits finished.
    request.setTransferTimeout(60000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain"));
    QNetworkReply* reply = verb == "POST" ? net.post(request, QByteArray()) : net.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The deletion waits for control to return to an event loop, so the reply can still be read
    // below.
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    // Covers HTTP error statuses as well as failed connections. The body is added because it can
    // hold the server's own reason.
    if (reply->error() != QNetworkReply::NoError)
        return QStringLiteral("%1 %2 on %3: %4 %5")
            .arg(QString::fromLatin1(verb), pathAndQuery, instances[side].name,
                 reply->errorString(), QString::fromUtf8(body));
    if (answer) {
        QJsonParseError parseError;
        // An array, a bare value or text that does not parse counts as a failure, and the message
        // shows at most the first 200 bytes.
        const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
        if (!json.isObject())
            return QStringLiteral("%1 on %2 answered no object: %3")
                .arg(pathAndQuery, instances[side].name, QString::fromUtf8(body.left(200)));
        *answer = json.object();
    }
    return QString();
}

// Asks for a ping about every 100 ms. The deadline is looked at only between requests, so a slow
// request can carry the wait past `timeoutMs`.
QString SyncthingPair::WaitAnswering(Side side, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const QString error = Rest(side, "GET", QStringLiteral("/rest/system/ping"));
        if (error.isEmpty())
            return error;
        // A process that has ended will not answer any more, so the wait stops early and shows the
        // log. QProcess learns of the end through the events that Rest and qWait handle.
        if (deadline.hasExpired() || instances[side].process->state() == QProcess::NotRunning)
            return error + QStringLiteral("\n") + LogTail(side);
        QTest::qWait(100);
    }
}

// Asks both sides, because one can notice a change of the link before the other does.
QString SyncthingPair::WaitConnected(bool connected, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QString last;
    for (;;) {
        bool all = true;
        for (int side : {A, B}) {
            QJsonObject answer;
            last = Rest(Side(side), "GET", QStringLiteral("/rest/system/connections"), &answer);
            // With A as 0 and B as 1, 1 - side is the other one.
            const QString other = instances[1 - side].deviceId;
            // A missing entry reads as false through the chain of conversions, so an unlisted
            // device counts as disconnected. A failed request fits neither state, as `last` must
            // be empty too.
            all = all && last.isEmpty() &&
                  answer.value(QStringLiteral("connections"))
                          .toObject()
                          .value(other)
                          .toObject()
                          .value(QStringLiteral("connected"))
                          .toBool() == connected;
        }
        if (all)
            return QString();
        if (deadline.hasExpired())
            return QStringLiteral("%1 not %2 in %3 ms (%4)\n--- a:\n%5\n--- b:\n%6")
                .arg(QStringLiteral("a and b"),
                     connected ? QStringLiteral("connected") : QStringLiteral("disconnected"))
                .arg(timeoutMs)
                .arg(last, LogTail(A), LogTail(B));
        QTest::qWait(100);
    }
}

// The configuration rescans only every 3600 seconds and has the watcher wait a second, so a test
// asks for the scan itself.
QString SyncthingPair::Scan(Side side)
{
    return Rest(side, "POST", QStringLiteral("/rest/db/scan?folder=") + kFolderId);
}

// Pausing on A is enough to part them: A drops the connection, and B has no address at which to
// dial A.
QString SyncthingPair::Pause()
{
    if (QString error =
            Rest(A, "POST", QStringLiteral("/rest/system/pause?device=") + instances[B].deviceId);
        !error.isEmpty())
        return error;
    return WaitConnected(false, 30000);
}

// Has to be asked of A, the side that dials. It gets 60 seconds, twice the time for Pause, since a
// connection has to be made anew.
QString SyncthingPair::Resume()
{
    if (QString error =
            Rest(A, "POST", QStringLiteral("/rest/system/resume?device=") + instances[B].deviceId);
        !error.isEmpty())
        return error;
    return WaitConnected(true, 60000);
}

// The way to a conflict: when `changes` edits one file on both sides, neither version builds on
// the other, and Syncthing finds that out after Resume. If a scan fails, the link stays paused.
QString SyncthingPair::Apart(const std::function<void()>& changes)
{
    if (QString error = Pause(); !error.isEmpty())
        return error;
    changes();
    // Scanned before the link is back, so that each side has its own version in its index when it
    // hears of the other's.
    for (int side : {A, B}) {
        if (QString error = Scan(Side(side)); !error.isEmpty())
            return error;
    }
    return Resume();
}

// The number must be exact on both sides at the same look: with a count of 1, a side holding two
// copies keeps this waiting until the deadline.
QString SyncthingPair::WaitForConflictCopies(const QString& name, size_t count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const size_t onA = ConflictCopies(Paths::FromQt(File(A, name))).size();
        const size_t onB = ConflictCopies(Paths::FromQt(File(B, name))).size();
        // The two waits share one limit: if the copies took 30 of 120 seconds, 90000 ms are left
        // for the sync. At least 1 ms is passed on when the time is just used up.
        if (onA == count && onB == count)
            return WaitInSync(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        if (deadline.hasExpired())
            return QStringLiteral("%1 conflict copies of %2 on a and %3 on b, not %4\n--- a:\n%5\n"
                                  "--- b:\n%6")
                .arg(onA)
                .arg(name)
                .arg(onB)
                .arg(count)
                .arg(LogTail(A), LogTail(B));
        QTest::qWait(100);
    }
}

// Asks for two good looks in a row because a single one can fall into a quiet moment before a
// change has been passed on. A failed request ends the wait at once and is not tried again.
QString SyncthingPair::WaitInSync(int timeoutMs)
{
    for (int side : {A, B}) {
        if (QString error = Scan(Side(side)); !error.isEmpty())
            return error;
    }
    QDeadlineTimer deadline(timeoutMs);
    QString state;
    QString previous;
    for (;;) {
        // What each side holds and needs, and what it knows the other still needs.
        bool done = true;
        QStringList held;
        state.clear();
        for (int side : {A, B}) {
            QJsonObject status;
            QJsonObject completion;
            if (QString error =
                    Rest(Side(side), "GET", QStringLiteral("/rest/db/status?folder=") + kFolderId,
                         &status);
                !error.isEmpty())
                return error;
            // Names the other device, so this is what one side believes the other still lacks; the
            // status above is about the side itself.
            if (QString error = Rest(Side(side), "GET",
                                     QStringLiteral("/rest/db/completion?folder=%1&device=%2")
                                         .arg(kFolderId, instances[1 - side].deviceId),
                                     &completion);
                !error.isEmpty())
                return error;
            // A missing field or one that is no number gives -1, which can pass neither for 0
            // items needed nor for 100 percent complete.
            const auto number = [](const QJsonObject& o, const char* key) {
                return o.value(QLatin1String(key)).toDouble(-1);
            };
            done = done &&
                   status.value(QStringLiteral("state")).toString() == QLatin1String("idle") &&
                   number(status, "needTotalItems") == 0 && number(status, "pullErrors") == 0 &&
                   number(completion, "completion") == 100 && number(completion, "needItems") == 0;
            // Three local files of 1234 bytes together and three global ones give "3/1234/3".
            // These are counts and sizes; file contents are not compared here.
            held << QStringLiteral("%1/%2/%3")
                        .arg(number(status, "localFiles"))
                        .arg(number(status, "localBytes"))
                        .arg(number(status, "globalFiles"));
            state +=
                QStringLiteral("%1: %2 %3\n")
                    .arg(instances[side].name,
                         QString::fromUtf8(QJsonDocument(status).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(
                             QJsonDocument(completion).toJson(QJsonDocument::Compact)));
        }
        // The same files on both sides, and so twice in a row.
        const QString now = held.join(QLatin1Char(' '));
        if (done && held[0] == held[1] && now == previous)
            return QString();
        // A look that is unfinished or unequal clears the memory, so the count starts again: good,
        // busy, good, good succeeds at the fourth look, provided the last two hold the same
        // numbers.
        previous = done && held[0] == held[1] ? now : QString();
        if (deadline.hasExpired())
            return QStringLiteral("not in sync in %1 ms:\n%2").arg(timeoutMs).arg(state);
        QTest::qWait(250);
    }
}

// Answers an empty text when the log cannot be opened, so an error message can be built for a side
// that never started.
QString SyncthingPair::LogTail(Side side, int lines) const
{
    QFile file(instances[side].log);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A log shorter than asked for is given whole: with 10 parts and 30 lines wanted, the start is
    // max(0, 10 - 30) = 0. The empty part after a final newline counts as a line.
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1Char('\n'));
}

} // namespace TestSupport
