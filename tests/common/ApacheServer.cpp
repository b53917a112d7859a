/*
 * Runs a real Apache as a child process out of a temporary folder. Start picks a port, makes the
 * certificate when tls is set, writes the password file and configuration, launches the program
 * and polls the port until a connection succeeds. The files are written anew at each start except
 * for the certificate, so a change to tls, user or password takes effect at the next Start. Port,
 * served files and logs outlive Stop, which lets a test restart the server with its data in place.
 */
#include "ApacheServer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Used both for the check in Installed and for the LoadModule lines, so the two look in the same
// place.
constexpr const char* kModules = "/usr/lib/apache2/modules";

// Replaces what the file held; a write that takes fewer bytes than given counts as a failure.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

ApacheServer::ApacheServer()
{
    // Puts standard error into the same stream, so that the one readAll in Start picks up Apache's
    // complaints for the error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
}

ApacheServer::~ApacheServer()
{
    // Members are destroyed after this body, so the server ends while its folder still exists.
    Stop();
}

QString ApacheServer::Program()
{
    return QStringLiteral("/usr/sbin/apache2");
}

bool ApacheServer::Installed()
{
    return QFileInfo(Program()).isExecutable() &&
           QFileInfo::exists(QStringLiteral("%1/mod_dav_fs.so").arg(QLatin1String(kModules)));
}

// The port is 0 until the first Start has chosen one. The name is inserted as it stands, without
// percent-encoding.
QString ApacheServer::Url(const QString& name) const
{
    return QStringLiteral("%1://127.0.0.1:%2/%3")
        .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port)
        .arg(name);
}

// "dav" is the DocumentRoot written by WriteConfig, which is why a name means the same file here
// and in Url.
QString ApacheServer::FilePath(const QString& name) const
{
    return QDir(folder.path()).filePath(QStringLiteral("dav/") + name);
}

// Without root there is nothing to do: Apache's workers then run as the user who owns the files.
void ApacheServer::HandOver() const
{
    if (geteuid() != 0)
        return;
    const passwd* daemon = getpwnam("daemon");
    if (!daemon)
        return;
    auto give = [&](const QString& path) {
        (void)chown(QFile::encodeName(path).constData(), daemon->pw_uid, daemon->pw_gid);
    };
    // The iterator yields only what lies below the folder, so the folder itself is given first.
    // QTemporaryDir makes it accessible to its owner alone, and the workers could not enter it
    // otherwise.
    give(folder.path());
    QDirIterator it(folder.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}

bool ApacheServer::MakeCertificate()
{
    const QString root = folder.path();
    // A restart keeps the certificate of the first start, so a client that was told to accept it
    // still can.
    if (QFileInfo::exists(root + QStringLiteral("/cert.pem")))
        return true;
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key without a passphrase, since nobody is there to type one when Apache
    // starts.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                   root + QStringLiteral("/key.pem"), QStringLiteral("-out"),
                   root + QStringLiteral("/cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")});
    // Also true when the program could not be started or took over 30 seconds; the error then
    // holds whatever it had printed.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        error = QStringLiteral("openssl made no certificate: ") +
                QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool ApacheServer::WriteConfig()
{
    const QString root = folder.path();
    QDir(root).mkpath(QStringLiteral("dav"));
    QDir(root).mkpath(QStringLiteral("run"));
    // The {SHA} form of a password file takes the raw digest in base64, not in hex: 20 bytes
    // become 28 characters.
    const QByteArray sha =
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toBase64();
    if (!WriteText(root + QStringLiteral("/htpasswd"), user.toUtf8() + ":{SHA}" + sha + "\n"))
        return false;
    QByteArray conf;
    auto line = [&](const QString& text) { conf += text.toUtf8() + '\n'; };
    line(QStringLiteral("ServerRoot \"%1\"").arg(root));
    line(QStringLiteral("ServerName 127.0.0.1"));
    line(QStringLiteral("Listen 127.0.0.1:%1").arg(port));
    line(QStringLiteral("PidFile \"%1/run/httpd.pid\"").arg(root));
    line(QStringLiteral("DefaultRuntimeDir \"%1/run\"").arg(root));
    line(QStringLiteral("ErrorLog \"%1/error.log\"").arg(root));
    line(QStringLiteral("LogLevel warn"));
    // Each request with the conditions it sent and the status it got, for Requests().
    line(QStringLiteral("CustomLog \"%1/access.log\" \"%m %U [If-Match: %{If-Match}i] "
                        "[If-None-Match: %{If-None-Match}i] -> %>s\"")
             .arg(root));
    // "dav_fs" gives "LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so". Keep dav
    // ahead of dav_fs, which builds on it.
    for (const char* module : {"mpm_event", "authn_core", "authz_core", "authn_file", "authz_user",
                               "auth_basic", "dav", "dav_fs"}) {
        line(QStringLiteral("LoadModule %1_module %2/mod_%1.so")
                 .arg(QLatin1String(module), QLatin1String(kModules)));
    }
    // Few workers: the tests send one request at a time.
    line(QStringLiteral("StartServers 1\nServerLimit 1\nThreadsPerChild 4\nMaxRequestWorkers 4"));
    // Apache heeds these two only when started by root. The account must be the one HandOver gives
    // the folder to.
    if (geteuid() == 0)
        line(QStringLiteral("User daemon\nGroup daemon"));
    if (tls) {
        line(QStringLiteral("LoadModule ssl_module %1/mod_ssl.so").arg(QLatin1String(kModules)));
        line(QStringLiteral("SSLEngine on"));
        line(QStringLiteral("SSLCertificateFile \"%1/cert.pem\"").arg(root));
        line(QStringLiteral("SSLCertificateKeyFile \"%1/key.pem\"").arg(root));
    }
    // The workers create and write the lock database, so run/ has to exist and belong to their
    // user.
    line(QStringLiteral("DavLockDB \"%1/run/davlock\"").arg(root));
    line(QStringLiteral("DocumentRoot \"%1/dav\"").arg(root));
    line(QStringLiteral("<Directory \"%1/dav\">").arg(root));
    line(QStringLiteral("  Dav On"));
    line(QStringLiteral("  AuthType Basic"));
    line(QStringLiteral("  AuthName \"Zendrel test\""));
    line(QStringLiteral("  AuthBasicProvider file"));
    line(QStringLiteral("  AuthUserFile \"%1/htpasswd\"").arg(root));
    // No method is exempt, so reading needs the password as much as writing does.
    line(QStringLiteral("  Require valid-user"));
    line(QStringLiteral("</Directory>"));
    if (!WriteText(root + QStringLiteral("/httpd.conf"), conf))
        return false;
    // Comes last so that the folders and files made above change owner too.
    HandOver();
    return true;
}

// Stop a running server first, as a QProcess runs one program at a time. The certificate is made
// before the configuration that names it, and each failure leaves its reason in the error text.
bool ApacheServer::Start()
{
    error.clear();
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    // Listening on port 0 lets the system choose a free one. The probe closes at the end of this
    // block, which frees the port for Apache; keeping the number leaves earlier URLs valid after a
    // restart.
    if (port == 0) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            error = QStringLiteral("no free port");
            return false;
        }
        port = probe.serverPort();
    }
    if (tls && !MakeCertificate())
        return false;
    if (!WriteConfig()) {
        error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // FOREGROUND keeps Apache from detaching. Otherwise the started process would end at once, and
    // Stop would have nothing to terminate.
    process.start(Program(), {QStringLiteral("-f"), folder.path() + QStringLiteral("/httpd.conf"),
                              QStringLiteral("-DFOREGROUND")});
    if (!process.waitForStarted(5000)) {
        error = process.errorString();
        return false;
    }
    // Each round waits up to 200 ms for a connection and then pauses 50 ms, for about ten seconds
    // in all.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning)
            break;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // An accepted connection is enough, with or without tls; no HTTP request is sent.
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    QFile log(folder.path() + QStringLiteral("/error.log"));
    error = QStringLiteral("apache2 did not answer: ") + QString::fromLocal8Bit(process.readAll());
    if (log.open(QIODevice::ReadOnly))
        error += QString::fromLocal8Bit(log.readAll());
    // A server that runs but never answered must not stay behind.
    Stop();
    return false;
}

// Apache appends to its log, so lines from before a restart are still there. A log not yet written
// gives an empty list.
QStringList ApacheServer::Requests() const
{
    QFile log(folder.path() + QStringLiteral("/access.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void ApacheServer::Stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks Apache to end, which lets it take its workers down; kill follows only if that takes
    // over ten seconds.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
