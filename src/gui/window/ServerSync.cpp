/*
 * Syncs a document with its remote, either through a dialog or from what is known already, and
 * words the outcome. Both ways start from the options of the last sync, look for a password in
 * this run's map before the keyring, and hand the merge function on to SyncWithRemote. Only the
 * way through the dialog changes the map, and only after a sync that succeeded, so a mistyped
 * password is not remembered.
 */
#include "gui/window/ServerSync.h"

#include "core/document/Document.h"
#include "core/remote/Credentials.h"
#include "core/remote/WebDavClient.h"
#include "gui/dialogs/RemoteSyncDialog.h"
#include "gui/platform/ModalHost.h"

namespace {

const QString kCaption = QStringLiteral("Sync with Server");

// The password known for that user and server: this run's first, then the keyring's.
std::optional<QString> KnownPassword(const QUrl& url, const QString& user,
                                     const RunPasswords& passwords)
{
    // Without a user or a valid URL, neither the map nor the keyring is asked.
    if (user.isEmpty() || !url.isValid())
        return std::nullopt;
    if (auto given = passwords.byKey.find(Credentials::KeyringKey(url, user));
        given != passwords.byKey.end())
        return given->second;
    return Credentials::Load(url, user);
}

} // namespace

std::optional<SyncReport> SyncWithServer(QWidget* owner, Document& doc,
                                         const SyncMergeFunction& merge, RunPasswords& passwords,
                                         const QString& stateFolder,
                                         const std::function<void(const QString&)>& progress)
{
    const RemoteOptions last = LastRemote(doc.dbPath, stateFolder);
    RemoteSyncInput input;
    input.url = last.url.toString();
    input.user = last.user;
    // The dialog learns only that a password is known, not the password itself.
    input.passwordKnown = KnownPassword(last.url, last.user, passwords).has_value();
    RemoteSyncDialog dialog(owner);
    const std::optional<RemoteSyncChoice> choice = dialog.Ask(input);
    if (!choice)
        return std::nullopt;

    RemoteOptions options;
    // Strict parsing makes a malformed URL invalid, where the default mode would try to repair it.
    options.url = QUrl(choice->url, QUrl::StrictMode);
    options.user = choice->user;
    options.stateFolder = stateFolder;
    options.progress = progress;
    options.password = choice->password;
    // A password left empty stands for the known one, looked up for the URL and user just chosen,
    // which may differ from the last sync's. If none is found, the sync still runs, with an empty
    // password.
    if (!options.user.isEmpty() && options.password.isEmpty()) {
        if (std::optional<QString> known = KnownPassword(options.url, options.user, passwords))
            options.password = *known;
    }
    const SyncReport report = SyncWithRemote(doc, options, merge);
    // The failed report is returned too, so the caller can tell a failure from a cancelled dialog.
    if (!report.status) {
        ModalHost::Current().MessageBox(owner, report.status.message(), kCaption,
                                        ModalHost::Buttons::Ok);
        return report;
    }
    if (!choice->password.isEmpty()) {
        passwords.byKey[Credentials::KeyringKey(options.url, options.user)] = choice->password;
        if (choice->keepPassword) {
            // A keyring that refuses does not undo anything: the password is already in this run's
            // map and the report still goes back.
            if (Status kept = Credentials::Store(options.url, options.user, choice->password);
                !kept)
                ModalHost::Current().MessageBox(
                    owner, kept.message() + QStringLiteral(" It is asked again at the next run."),
                    kCaption, ModalHost::Buttons::Ok);
        }
    }
    return report;
}

std::optional<SyncReport> SyncWithKnownServer(Document& doc, const SyncMergeFunction& merge,
                                              const RunPasswords& passwords, QString& why,
                                              const QString& stateFolder,
                                              const std::function<void(const QString&)>& progress)
{
    RemoteOptions options = LastRemote(doc.dbPath, stateFolder);
    if (options.url.isEmpty()) {
        why = QStringLiteral(
            "This database has no server yet: choose one with File > Sync with Server….");
        return std::nullopt;
    }
    options.stateFolder = stateFolder;
    options.progress = progress;
    if (!options.user.isEmpty()) {
        std::optional<QString> known = KnownPassword(options.url, options.user, passwords);
        if (!known) {
            why = QStringLiteral("No password is known for %1 on %2: give it in File > Sync with "
                                 "Server….")
                      .arg(options.user, ServerName(options.url));
            return std::nullopt;
        }
        options.password = *known;
    }
    // Drops a reason left from an earlier attempt; from here on a failure is told by the report.
    why.clear();
    return SyncWithRemote(doc, options, merge);
}

QString SyncOutcome(const SyncReport& report, const QUrl& url)
{
    QString said = QString::fromStdString(report.summary);
    const QString server = ServerName(url);
    // Tested first, so a report with both flags set speaks of a file made, not of one sent.
    if (report.createdRemote)
        said += QStringLiteral(" Made %1 on %2.").arg(url.fileName(), server);
    else if (report.sent)
        said += QStringLiteral(" Sent to %1.").arg(server);
    else
        said += QStringLiteral(" %1 was up to date.").arg(server);
    // The endings start with a space, which would stay in front if the summary were empty.
    return said.trimmed();
}
