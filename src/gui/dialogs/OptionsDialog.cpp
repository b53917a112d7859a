#include "gui/dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

OptionsDialog::OptionsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("optionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(393, 144);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Default Database"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 200, 16);
    defaultdb = new QLineEdit(this);
    defaultdb->setObjectName(QStringLiteral("defaultdb"));
    defaultdb->setGeometry(8, 22, 345, 22);
    // Only SpeedButton1 fills it.
    defaultdb->setEnabled(false);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(358, 22, 25, 22);
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));

    Label2 = new QLabel(QStringLiteral("Favorites Location"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 50, 200, 16);
    favs = new QLineEdit(this);
    favs->setObjectName(QStringLiteral("favs"));
    favs->setGeometry(8, 66, 345, 22);
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(358, 66, 25, 22);
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));

    savePrompt = new QCheckBox(QStringLiteral("Prompt to save Database on exit"), this);
    savePrompt->setObjectName(QStringLiteral("savePrompt"));
    savePrompt->setGeometry(8, 96, 220, 20);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(228, 112, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(308, 112, 75, 25);

    connect(SpeedButton1, &QToolButton::clicked, this, &OptionsDialog::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &OptionsDialog::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionsDialog::SpeedButton1Click()
{
    // Title, folder and options stay as the dialog's defaults.
    OpenDialog1.defaultExt = QStringLiteral("ZDD");
    OpenDialog1.fileName = QStringLiteral("*.zdd");
    OpenDialog1.filter = QStringLiteral("Zendrel Database (*.zdd)|*.zdd");
    OpenDialog1.filterIndex = 1;
    const QStringList chosen = ModalHost::Current().OpenFiles(this, OpenDialog1);
    if (!chosen.isEmpty())
        defaultdb->setText(chosen.constFirst());
}

void OptionsDialog::SpeedButton2Click()
{
    // The choice starts at the typed folder when there is one; the process's current directory is
    // left alone.
    const QString typed = favs->text();
    ModalHost::FolderDialogSettings settings;
    settings.title = QStringLiteral("Select Directory");
    settings.startDir = !typed.isEmpty() && QFileInfo(typed).isDir() ? typed : QDir::homePath();
    settings.createMissing = true;
    const QString folder = ModalHost::Current().ChooseFolder(this, settings);
    if (!folder.isEmpty())
        favs->setText(folder);
}
