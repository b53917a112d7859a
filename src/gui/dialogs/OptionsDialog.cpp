/*
 * Shows the program's options in a fixed form and returns the edited set. edit copies the given
 * fields into the controls, runs the dialog through ModalHost and builds a new set from the
 * controls; the caller's own fields are not changed, and Cancel returns nothing. The two choice
 * buttons only write a path into their box, so a path picked there takes effect only through OK.
 */
#include "gui/dialogs/OptionsDialog.h"

#include "core/platform/Text.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    // The form's controls, and below them the sync with the database's server.
    setFixedSize(393, 196);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    databaseLabel = new QLabel(QStringLiteral("Default Database"), this);
    databaseLabel->setObjectName(QStringLiteral("databaseLabel"));
    databaseLabel->setGeometry(8, 6, 200, 16);
    databaseEdit = new QLineEdit(this);
    databaseEdit->setObjectName(QStringLiteral("databaseEdit"));
    databaseEdit->setGeometry(8, 22, 345, 22);
    // Only the choice button fills it.
    databaseEdit->setEnabled(false);
    databaseButton = new QToolButton(this);
    databaseButton->setObjectName(QStringLiteral("databaseButton"));
    databaseButton->setGeometry(358, 22, 25, 22);
    databaseButton->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    favoritesLabel = new QLabel(QStringLiteral("Favorites Location"), this);
    favoritesLabel->setObjectName(QStringLiteral("favoritesLabel"));
    favoritesLabel->setGeometry(8, 50, 200, 16);
    // Left enabled, unlike the database box, so a folder can also be typed; ChooseFavoritesFolder
    // then starts from it.
    favoritesEdit = new QLineEdit(this);
    favoritesEdit->setObjectName(QStringLiteral("favoritesEdit"));
    favoritesEdit->setGeometry(8, 66, 345, 22);
    favoritesButton = new QToolButton(this);
    favoritesButton->setObjectName(QStringLiteral("favoritesButton"));
    favoritesButton->setGeometry(358, 66, 25, 22);
    favoritesButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

    savePromptBox = new QCheckBox(QStringLiteral("Prompt to save Database on exit"), this);
    savePromptBox->setObjectName(QStringLiteral("savePromptBox"));
    savePromptBox->setGeometry(8, 96, 220, 20);
    fetchIconsBox = new QCheckBox(QStringLiteral("Show the sites' icons in the list"), this);
    fetchIconsBox->setObjectName(QStringLiteral("fetchIconsBox"));
    // OK and Cancel stand beside the check boxes, not below them. This box ends at x 226 (8 +
    // 218), just short of OK at 228, so a wider one would run under the button.
    fetchIconsBox->setGeometry(8, 118, 218, 20);

    syncLabel = new QLabel(QStringLiteral("Sync with the server every"), this);
    syncLabel->setObjectName(QStringLiteral("syncLabel"));
    syncLabel->setGeometry(8, 146, 160, 20);
    syncMinutesBox = new QSpinBox(this);
    syncMinutesBox->setObjectName(QStringLiteral("syncMinutesBox"));
    syncMinutesBox->setGeometry(170, 144, 110, 24);
    // From 0 to 1440 minutes, which is one day.
    syncMinutesBox->setRange(0, 24 * 60);
    syncMinutesBox->setSuffix(QStringLiteral(" minutes"));
    // Qt shows this text in place of number and suffix at the lowest value of the range. It stands
    // for 0 only as long as the range starts there; with a minimum of 5, five minutes would read
    // "never".
    syncMinutesBox->setSpecialValueText(QStringLiteral("never"));
    syncLabel->setBuddy(syncMinutesBox);
    syncAtStartBox = new QCheckBox(QStringLiteral("Sync with the server at start and exit"), this);
    syncAtStartBox->setObjectName(QStringLiteral("syncAtStartBox"));
    syncAtStartBox->setGeometry(8, 170, 300, 20);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(228, 112, 75, 25);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(308, 112, 75, 25);

    connect(databaseButton, &QToolButton::clicked, this, &OptionsDialog::ChooseDatabase);
    connect(favoritesButton, &QToolButton::clicked, this, &OptionsDialog::ChooseFavoritesFolder);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<OptionsFields> OptionsDialog::edit(const OptionsFields& fields)
{
    databaseEdit->setText(Text::ToQString(fields.defaultDbPath));
    favoritesEdit->setText(Text::ToQString(fields.favoritesPath));
    savePromptBox->setChecked(fields.promptToSave);
    fetchIconsBox->setChecked(fields.fetchIcons);
    // The spin box pulls a value outside its range to the nearest end: 2000 shows as 1440, and OK
    // then returns 1440.
    syncMinutesBox->setValue(fields.syncMinutes);
    syncAtStartBox->setChecked(fields.syncAtStartAndExit);
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    // Starts from defaults, not from a copy of the given fields, so an option added later has to
    // be read back here too, or OK would return its default.
    OptionsFields edited;
    // The path that came in goes along, so that one left as it was keeps its bytes.
    edited.defaultDbPath = Text::FromWidget(databaseEdit->text(), fields.defaultDbPath);
    edited.favoritesPath = Text::FromWidget(favoritesEdit->text(), fields.favoritesPath);
    edited.promptToSave = savePromptBox->isChecked();
    edited.fetchIcons = fetchIconsBox->isChecked();
    edited.syncMinutes = syncMinutesBox->value();
    edited.syncAtStartAndExit = syncAtStartBox->isChecked();
    return edited;
}

void OptionsDialog::ChooseDatabase()
{
    // Title, folder and options stay as the dialog's defaults.
    openSettings.defaultExt = QStringLiteral("ZDD");
    // openSettings is not local to this call, so its values are set again before each showing.
    openSettings.fileName = QStringLiteral("*.zdd");
    openSettings.filter = QStringLiteral("Zendrel Database (*.zdd)|*.zdd");
    openSettings.filterIndex = 1;
    // Only the first file of the list is used, and an empty list leaves the path in the box as it
    // was.
    const QStringList chosen = ModalHost::Current().OpenFiles(this, openSettings);
    if (!chosen.isEmpty())
        databaseEdit->setText(chosen.constFirst());
}

void OptionsDialog::ChooseFavoritesFolder()
{
    // The choice starts at the typed folder when there is one; the process's current directory is
    // left alone.
    const QString typed = favoritesEdit->text();
    ModalHost::FolderDialogSettings settings;
    settings.title = QStringLiteral("Select Directory");
    // Text that names no existing folder, such as a file or a deleted directory, falls back to the
    // home directory.
    settings.startDir = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
    settings.createMissing = true;
    const QString folder = ModalHost::Current().ChooseFolder(this, settings);
    // An empty answer keeps the text typed before. A chosen folder only replaces the text in the
    // box; edit reads it after OK.
    if (!folder.isEmpty())
        favoritesEdit->setText(folder);
}
