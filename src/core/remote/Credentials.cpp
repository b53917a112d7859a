/*
 * Keeps server passwords in the system keyring, and can take one from a file or the terminal
 * instead. Load, Store and Forget each set up a job under the same service and key and pass it to
 * Run, which makes a blocking call of the asynchronous job. Changing the service name or the form
 * of the key would leave passwords already stored unfound.
 */
#include "core/remote/Credentials.h"

#include "core/remote/WebDavClient.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace Credentials {

namespace {

constexpr int kKeyringWaitMs = 10000;

const QString& Service()
{
    static const QString service = QStringLiteral("zendrel");
    return service;
}

// Runs a keyring job to its end in a local event loop; false (with the reason) when it failed or
// did not answer in time.
bool Run(QKeychain::Job& job, QString* why)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The loop is the timer's receiver, so a timeout that comes after the loop is gone does
    // nothing.
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish within start(); its quit() would then come before exec() and be lost, and
    // the loop would wait out the whole timeout. User input is held back so that no other action
    // starts meanwhile.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        if (why)
            *why = QStringLiteral("the keyring did not answer");
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        if (why)
            *why = job.errorString();
        return false;
    }
    return true;
}

} // namespace

QString KeyringKey(const QUrl& url, const QString& user)
{
    return user + QLatin1Char('@') + ServerName(url);
}

std::optional<QString> Load(const QUrl& url, const QString& user, QString* why)
{
    QKeychain::ReadPasswordJob job(Service());
    // The job lives on the stack, so it must not delete itself when finished.
    job.setAutoDelete(false);
    // Without a usable keyring the job fails rather than turning to plain-text storage.
    job.setInsecureFallback(false);
    job.setKey(KeyringKey(url, user));
    // A missing entry comes back as nullopt too, with the keyring's reason in why.
    if (!Run(job, why))
        return std::nullopt;
    return job.textData();
}

Status Store(const QUrl& url, const QString& user, const QString& password)
{
    QKeychain::WritePasswordJob job(Service());
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(KeyringKey(url, user));
    job.setTextData(password);
    QString why;
    if (!Run(job, &why))
        return Status::Error(
            QStringLiteral("The password could not be kept in the keyring: %1.").arg(why));
    return Status::Ok();
}

Status Forget(const QUrl& url, const QString& user)
{
    QKeychain::DeletePasswordJob job(Service());
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(KeyringKey(url, user));
    QString why;
    if (!Run(job, &why))
        return Status::Error(
            QStringLiteral("The keyring did not forget the password: %1.").arg(why));
    return Status::Ok();
}

Status ReadPasswordFile(const QString& path, QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // Only the line end is cut, so "abc \r\n" gives "abc " with its blank kept.
    const qsizetype end = bytes.indexOf('\n');
    if (end >= 0)
        bytes.truncate(end);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // An empty first line is an error even when later lines hold text; password is left untouched.
    if (bytes.isEmpty())
        return Status::Error(QStringLiteral("%1: no password on its first line").arg(path));
    password = QString::fromUtf8(bytes);
    return Status::Ok();
}

std::optional<QString> AskOnTerminal(const QString& prompt)
{
#ifdef Q_OS_UNIX
    // Piped input is not read as a password.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    std::cerr << prompt.toStdString() << std::flush;
    termios saved{};
    const bool quiet = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (quiet) {
        termios silent = saved;
        // Only the echo goes off; line editing such as backspace still works.
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    // Restored before any return, or the shell would be left without echo.
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << '\n';
    // End of input gives nullopt, while just pressing Enter gives an empty password.
    if (!read)
        return std::nullopt;
    return QString::fromStdString(line);
#else
    // No way to hide the typing here yet: the password file is the way.
    (void)prompt;
    return std::nullopt;
#endif
}

} // namespace Credentials
