/*
 * Asks for the address, user name and password of a sync and hands them back only when the dialog
 * is accepted. Ask fills the boxes, runs the dialog modally and reads the boxes again. Text
 * changes in between go through UpdateButtons, which decides whether Sync can be pressed;
 * passwordKnown carries the caller's word on an existing password from Ask to that check.
 */
#include "gui/dialogs/RemoteSyncDialog.h"

#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

RemoteSyncDialog::RemoteSyncDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("remoteSyncDialog"));
    setWindowTitle(QStringLiteral("Sync with Server"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    urlEdit = new QLineEdit(this);
    urlEdit->setObjectName(QStringLiteral("urlEdit"));
    urlEdit->setPlaceholderText(QStringLiteral("https://dav.example.org/bookmarks.xbel"));
    urlEdit->setMinimumWidth(360);
    userEdit = new QLineEdit(this);
    userEdit->setObjectName(QStringLiteral("userEdit"));
    passwordEdit = new QLineEdit(this);
    passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    keepBox = new QCheckBox(QStringLiteral("Keep the password in the keyring"), this);
    keepBox->setObjectName(QStringLiteral("keepPasswordBox"));
    // Set only here: Ask leaves the tick alone, so it carries over to the next Ask on the same
    // dialog.
    keepBox->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File on the server:"), urlEdit);
    form->addRow(QStringLiteral("User name:"), userEdit);
    form->addRow(QStringLiteral("Password:"), passwordEdit);
    form->addRow(QString(), keepBox);

    auto* buttons = new QDialogButtonBox(this);
    syncButton = buttons->addButton(QStringLiteral("Sync"), QDialogButtonBox::AcceptRole);
    syncButton->setObjectName(QStringLiteral("syncButton"));
    syncButton->setDefault(true);
    cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (QLineEdit* edit : {urlEdit, userEdit, passwordEdit})
        connect(edit, &QLineEdit::textChanged, this, &RemoteSyncDialog::UpdateButtons);
}

void RemoteSyncDialog::UpdateButtons()
{
    // StrictMode makes a malformed address invalid instead of repairing it. A text such as
    // "dav.example.org/x" parses as a bare path without scheme or host, so Sync stays disabled.
    const QUrl url(urlEdit->text().trimmed(), QUrl::StrictMode);
    const bool address =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    // A user needs a password, typed or known.
    const bool password =
        userEdit->text().isEmpty() || passwordKnown || !passwordEdit->text().isEmpty();
    syncButton->setEnabled(address && password);
    keepBox->setEnabled(!passwordEdit->text().isEmpty());
}

std::optional<RemoteSyncChoice> RemoteSyncDialog::Ask(const RemoteSyncInput& input)
{
    // Must precede the setText calls, which may already run UpdateButtons.
    passwordKnown = input.passwordKnown;
    urlEdit->setText(input.url);
    userEdit->setText(input.user);
    passwordEdit->clear();
    passwordEdit->setPlaceholderText(input.passwordKnown ? QStringLiteral("(as known)")
                                                         : QString());
    // setText emits nothing when the text stays the same, so a change of passwordKnown alone would
    // otherwise leave the buttons stale.
    UpdateButtons();
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    RemoteSyncChoice choice;
    choice.url = urlEdit->text().trimmed();
    choice.user = userEdit->text();
    choice.password = passwordEdit->text();
    // The box can be disabled and still ticked; with no password typed there is nothing to keep,
    // so the answer is false.
    choice.keepPassword = keepBox->isEnabled() && keepBox->isChecked();
    return choice;
}
