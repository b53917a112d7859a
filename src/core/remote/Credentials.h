#pragma once

#include "core/platform/Status.h"

#include <QString>
#include <QUrl>

#include <optional>

// Where a remote's password comes from. It is kept by the desktop's keyring (through
// QtKeychain) and never written to a file; where no keyring answers, the window asks once a run
// and zendrel-cli reads a password file or asks on the terminal.
namespace Credentials {

// The keyring entry of a user at a server: "zendrel" / "USER@HOST:PORT".
QString KeyringKey(const QUrl& url, const QString& user);

// The password the keyring keeps for that user and server; nothing when it keeps none or no
// keyring answers (`why` says which).
std::optional<QString> Load(const QUrl& url, const QString& user, QString* why = nullptr);
// Keeps the password in the keyring; an error when no keyring takes it.
Status Store(const QUrl& url, const QString& user, const QString& password);
Status Forget(const QUrl& url, const QString& user);

// The password of --password-file: the file's first line, its line end left out.
Status ReadPasswordFile(const QString& path, QString& password);

// Asks on the terminal, with the typed characters not shown; nothing when standard input is no
// terminal or it ended.
std::optional<QString> AskOnTerminal(const QString& prompt);

} // namespace Credentials
