#include "common/ApacheServer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// For the scripts of tests/e2e: Debian's Apache with mod_dav on a loopback port, started as the
// tests start it. Prints four lines (the URL of NAME on it, the user, the password, the file
// behind the URL), then serves until SIGTERM, SIGINT or SIGHUP; Apache stops with it.

namespace {

int wake[2] = {-1, -1};

void Ended(int)
{
    const char byte = 0;
    (void)!write(wake[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME\n", argv[0]);
        return 2;
    }
    if (pipe(wake) != 0)
        return 1;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, Ended);
    ApacheServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error()));
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    std::printf("%s\n%s\n%s\n%s\n", qPrintable(server.Url(name)), qPrintable(server.user),
                qPrintable(server.password), qPrintable(server.FilePath(name)));
    std::fflush(stdout);
    QSocketNotifier ended(wake[0], QSocketNotifier::Read);
    QObject::connect(&ended, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
