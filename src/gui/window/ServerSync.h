#pragma once

#include "core/remote/RemoteSync.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

class Document;
class QUrl;
class QWidget;

// The passwords given in this run for remotes whose keyring keeps none (or where no keyring
// answers): each is asked once a run, and never written anywhere.
struct RunPasswords
{
    std::map<QString, QString> byKey; // Credentials::KeyringKey
};

// "Sync with Server…" on the open database: the dialog, showing the remote of this database's
// last sync; the password typed, this run's, or the keyring's (kept there when asked); one sync
// through that merge; a failure in a box that names the server and the HTTP status. Nothing
// when the dialog was cancelled. `progress` is told of each step (for a status line).
std::optional<SyncReport> SyncWithServer(QWidget* owner, Document& doc,
                                         const SyncMergeFunction& merge, RunPasswords& passwords,
                                         const QString& stateFolder = {},
                                         const std::function<void(const QString&)>& progress = {});

// The same sync without the dialog, with the server of this database's last sync and a password
// known already (this run's or the keyring's), as the clock and the start and exit of the window
// ask for it. Nothing when the database has no server yet or no password is known (`why` says
// which); a failure is in the report, not in a box.
std::optional<SyncReport>
SyncWithKnownServer(Document& doc, const SyncMergeFunction& merge, const RunPasswords& passwords,
                    QString& why, const QString& stateFolder = {},
                    const std::function<void(const QString&)>& progress = {});

// The status line after a sync that went through: the merge's count line and what became of the
// file on the server at url.
QString SyncOutcome(const SyncReport& report, const QUrl& url);
