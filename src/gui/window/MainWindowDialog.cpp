/*
 * Ties buttons and menu actions to the options, help and about handlers, so both ways in run the
 * same slot. ShowOptions lends the dialog a copy of the settings and writes the answer back only
 * when there is one, so cancelling leaves them untouched. Help and about change no settings.
 */
#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/platform/ModalHost.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

void MainWindow::ConnectDialogEvents()
{
    connect(optionsButton, &QToolButton::clicked, this, &MainWindow::ShowOptions);
    connect(optionsAction, &QAction::triggered, this, &MainWindow::ShowOptions);
    connect(helpButton, &QToolButton::clicked, this, &MainWindow::ShowHelp);
    connect(helpAction, &QAction::triggered, this, &MainWindow::ShowHelp);
    connect(aboutAction, &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(aboutButton, &QToolButton::clicked, this, &MainWindow::ShowAbout);
}

void MainWindow::ShowOptions()
{
    // The flags are integers and only 1 counts as on: a stored 2 shows as unticked and becomes 0
    // once the dialog is confirmed. A negative interval, such as -5, is offered as 0.
    const std::optional<OptionsFields> edited =
        optionsDialog->edit({settings.defaultDbPath, settings.favoritesPath,
                             settings.promptToSave == 1, settings.fetchIcons == 1,
                             std::max(0, settings.syncMinutes), settings.syncAtStartAndExit == 1});
    if (!edited)
        return;
    settings.defaultDbPath = edited->defaultDbPath;
    settings.favoritesPath = edited->favoritesPath;
    settings.promptToSave = edited->promptToSave ? 1 : 0;
    settings.fetchIcons = edited->fetchIcons ? 1 : 0;
    settings.syncMinutes = edited->syncMinutes;
    settings.syncAtStartAndExit = edited->syncAtStartAndExit ? 1 : 0;
    // Takes no arguments, so it comes after the new values are in settings.
    RestartSyncClock();
}

void MainWindow::ShowHelp()
{
    const std::string path = Paths::Join(startDir, "Help.html");
    // No help page: nothing to open, and nothing to say.
    const QString file = Paths::ToQt(path);
    if (LineFile::Exists(file)) {
        ModalHost::Current().OpenUrlOrSay(
            this, QUrl::fromLocalFile(file),
            QStringLiteral("No program on this desktop could open the help page %1.")
                .arg(QDir::toNativeSeparators(file)),
            QStringLiteral("Help"));
    }
}

void MainWindow::ShowAbout()
{
    aboutDialog->run(Text::ToQString(appTitle));
}
