#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What "Sync with Server" shows first: the remote of the last sync of this database.
struct RemoteSyncInput
{
    QString url;
    QString user;
    // A password is known already (the keyring's, or one given earlier in this run): the
    // password box may stay empty.
    bool passwordKnown = false;
};

struct RemoteSyncChoice
{
    QString url;
    QString user;
    QString password;          // empty: the known one
    bool keepPassword = false; // in the keyring
};

// "Sync with Server": the WebDAV URL of the file (.zdd or .xbel), the user name and the
// password.
class RemoteSyncDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RemoteSyncDialog(QWidget* parent = nullptr);

    // Nothing when cancelled.
    std::optional<RemoteSyncChoice> Ask(const RemoteSyncInput& input);

private:
    void UpdateButtons();

    QLineEdit* urlEdit = nullptr;
    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QCheckBox* keepBox = nullptr;
    QPushButton* syncButton = nullptr;
    QPushButton* cancelButton = nullptr;
    bool passwordKnown = false;
};
