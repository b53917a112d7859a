#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "gui/dialogs/TAbout.h"
#include "gui/dialogs/TOptions.h"
#include "gui/platform/ModalHost.h"
#include "gui/window/TForm1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>

void TForm1::ConnectDialogEvents()
{
    connect(FlatButton3, &QToolButton::clicked, this, &TForm1::ShowOptions);
    connect(Options1, &QAction::triggered, this, &TForm1::ShowOptions);
    connect(help_button, &QToolButton::clicked, this, &TForm1::ShowHelp);
    connect(About1, &QAction::triggered, this, &TForm1::ShowAbout);
    connect(about_button, &QToolButton::clicked, this, &TForm1::ShowAbout);
}

void TForm1::ShowOptions()
{
    Options->defaultdb->setText(Text::ToQString(defaultDbPath));
    Options->favs->setText(Text::ToQString(favoritesPath));
    Options->savePrompt->setChecked(promptToSave == 1);
    if (ModalHost::Current().ExecDialog(*Options) != QDialog::Accepted)
        return;
    defaultDbPath = Text::FromWidget(Options->defaultdb->text(), defaultDbPath);
    favoritesPath = Text::FromWidget(Options->favs->text(), favoritesPath);
    promptToSave = Options->savePrompt->isChecked() ? 1 : 0;
}

void TForm1::ShowHelp()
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

void TForm1::ShowAbout()
{
    About->mainversion->setText(Text::ToQString(appTitle));
    ModalHost::Current().ExecDialog(*About);
}
