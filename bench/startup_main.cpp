#include "gui/window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

// zendrel-startup: starts the main window as the desktop program does, in the current folder,
// and quits once the shown window has been through the event loop (laid out and painted). It
// prints the milliseconds from the start of main until then; /usr/bin/time gives the memory.
int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendrel"));
    MainWindow form1;
    if (const Status status = form1.Startup(); !status) {
        std::fprintf(stderr, "zendrel-startup: %s\n", qPrintable(status.message()));
        return 1;
    }
    CreateDialogs(form1);
    form1.show();
    QTimer::singleShot(0, &app, [&] {
        std::printf("window shown after %lld ms with %zu links\n",
                    static_cast<long long>(clock.elapsed()), form1.db().links.size());
        QApplication::quit();
    });
    app.exec();
    return 0;
}
