/*
 * Starts the program: it answers help and version requests from the raw arguments, then brings up
 * Qt, parses the arguments again, settles on a data folder and starts the main window on it. The
 * order matters, since the application object has to exist before an icon, style or window is
 * made, and the window needs its options and state folders before Startup runs.
 */
#include "core/platform/DataFolder.h"
#include "core/platform/Paths.h"
#include "gui/StartOptions.h"
#include "gui/list/DarkPalette.h"
#include "gui/platform/ModalHost.h"
#include "gui/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStyleFactory>

#include <cstdio>

namespace {

QStringList RawArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/appicon/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer before the window system is asked for, so that they work
    // without a display.
    const StartOptions early = StartOptions::Parse(RawArguments(argc, argv), QDir::currentPath());
    // An Error is passed over here, because the raw list can still hold Qt's own options; the
    // second parse judges what remains.
    if (early.action == StartOptions::Action::Help ||
        early.action == StartOptions::Action::Version) {
        Print(stdout, early.text);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendrel"));
    QApplication::setApplicationVersion(QStringLiteral(ZENDREL_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZENDREL_APP_ID));
    QApplication::setWindowIcon(ProgramIcon());
    // An unset variable or a value other than exactly "dark" keeps the desktop's own style and
    // colours.
    if (qEnvironmentVariable("ZENDREL_PALETTE") == QLatin1String("dark")) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }

    // Qt has taken its own options out of the arguments by now.
    const StartOptions options =
        StartOptions::Parse(QCoreApplication::arguments(), QDir::currentPath());
    if (options.action == StartOptions::Action::Error) {
        Print(stderr, options.text);
        return 2;
    }

    DataFolder::Choice folder = DataFolder::Choose(
        options.dir, QCoreApplication::applicationDirPath(), QDir::currentPath());
    MainWindow form1;
    // One status carries both steps: Startup runs only when Prepare succeeded, and whichever step
    // failed supplies the message shown below.
    Status status = DataFolder::Prepare(folder);
    if (status) {
        DataFolder::PlaceSettingsFiles(folder);
        form1.optionsDir = Paths::FromQt(folder.optionsFolder);
        form1.stateDir = Paths::FromQt(folder.stateFolder);
        status = form1.Startup(Paths::FromQt(folder.folder), Paths::FromQt(options.database));
    }
    if (!status) {
        ModalHost::Current().Inform(nullptr, status.message(), QStringLiteral("Error"));
        return 0;
    }
    // The dialogs are made only after a successful start, and before the user can reach the
    // window.
    CreateDialogs(form1);
    form1.show();
    app.exec();
    return 0;
}
