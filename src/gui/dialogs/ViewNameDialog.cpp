/*
 * Prompts for a single line of text in a modal dialog that can be reused: each AskName call starts
 * with an empty field, and each showing puts the focus back in it.
 */
#include "gui/dialogs/ViewNameDialog.h"

#include "gui/dialogs/DialogSupport.h"
#include "gui/platform/ModalHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ViewNameDialog::ViewNameDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("viewNameDialog"));
    setWindowTitle(QStringLiteral("Enter View Name"));
    // The box says what it asks for: a label above the name, the buttons below.
    SetFixedDialogBorder(*this, 261, 81);

    nameLabel = new QLabel(QStringLiteral("&Name of the new view:"), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setGeometry(8, 6, 245, 16);

    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setGeometry(8, 24, 245, 21);
    // Makes the label's Alt+N shortcut move the focus to the field.
    nameLabel->setBuddy(nameEdit);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(96, 51, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(178, 51, 75, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> ViewNameDialog::AskName()
{
    nameEdit->clear();
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    // OK with an empty field gives an empty string, which callers can tell apart from the nullopt
    // of a cancelled prompt.
    return nameEdit->text();
}

void ViewNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Needed at every show, because a hidden dialog remembers its last focused widget, which may
    // be a button.
    nameEdit->setFocus();
}
