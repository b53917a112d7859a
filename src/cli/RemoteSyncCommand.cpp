/*
 * Runs one sync of a database with its remote file and reports the outcome. The arguments, the
 * password and the URL are settled first, and only then is the database locked and opened, so a
 * refusal up to there leaves it alone. SyncWithRemote does the exchange with the caller's merge,
 * and its report decides the lines printed and the exit code.
 */
#include "cli/RemoteSyncCommand.h"

#include "cli/CliDatabase.h"
#include "core/remote/Credentials.h"
#include "core/remote/WebDavClient.h"

#include <ostream>

namespace Cli {

int SyncRemote(const QStringList& arguments, std::ostream& out, std::ostream& err,
               const SyncMergeFunction& merge)
{
    if (arguments.isEmpty() || arguments[0].startsWith(QLatin1String("--")))
        return CliDatabase::WrongArguments(err);
    const QString& db = arguments[0];
    QString remote;
    QString user;
    QString passwordFile;
    // Each option takes a value, so they are read in pairs; an option given twice keeps its last
    // value.
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return CliDatabase::WrongArguments(err);
        const QString& option = arguments[i];
        const QString& value = arguments[i + 1];
        if (option == QLatin1String("--remote"))
            remote = value;
        else if (option == QLatin1String("--user"))
            user = value;
        else if (option == QLatin1String("--password-file"))
            passwordFile = value;
        else
            return CliDatabase::WrongArguments(err);
    }
    if (remote.isEmpty())
        return CliDatabase::WrongArguments(err);

    RemoteOptions options;
    // Strict mode makes a malformed URL invalid instead of having Qt mend it.
    options.url = QUrl(remote, QUrl::StrictMode);
    // --user wins over a user name in the URL. The name is read before the next line strips it
    // along with any password there, so the keyring is asked with the bare URL.
    if (user.isEmpty())
        user = options.url.userName();
    options.url.setUserInfo(QString());
    options.user = user;
    bool typed = false;
    if (!user.isEmpty()) {
        if (!passwordFile.isEmpty()) {
            if (Status status = Credentials::ReadPasswordFile(passwordFile, options.password);
                !status) {
                CliDatabase::Fail(err, status.message());
                return 1;
            }
        } else if (std::optional<QString> kept = Credentials::Load(options.url, user)) {
            options.password = *kept;
        } else if (std::optional<QString> asked =
                       Credentials::AskOnTerminal(QStringLiteral("Password for %1 at %2: ")
                                                      .arg(user, ServerName(options.url)))) {
            options.password = *asked;
            typed = true;
        } else {
            CliDatabase::Fail(err, QStringLiteral("no password for %1 at %2: no keyring answers; "
                                                  "give --password-file FILE")
                                       .arg(user, ServerName(options.url)));
            return 1;
        }
    }
    // Refused before the database is touched.
    WebDavClient check;
    check.SetCredentials(options.user, options.password);
    if (Status allowed = check.CheckUrl(options.url); !allowed) {
        CliDatabase::Fail(err, allowed.message());
        return 1;
    }

    DatabaseLock lock;
    Document doc;
    if (!CliDatabase::OpenForWriting(lock, doc, db, err))
        return 1;
    const SyncReport report = SyncWithRemote(doc, options, merge);
    // The summary is printed even when the sync failed, ahead of the error.
    if (!report.summary.empty())
        out << report.summary << '\n';
    if (!report.status) {
        CliDatabase::Fail(err, report.status.message());
        return 1;
    }
    // Kept only after a sync that succeeded, so a mistyped password is not stored. Failing to
    // store it does not fail the sync.
    if (typed)
        (void)Credentials::Store(options.url, user, options.password);
    const std::string server = ServerName(options.url).toStdString();
    // Tested first, so a newly made remote file is reported as made even if the report also says
    // sent.
    if (report.createdRemote)
        out << "Made " << options.url.fileName().toStdString() << " on " << server << ".\n";
    else if (report.sent)
        out << "Sent to " << server << ".\n";
    else
        out << "Nothing new to send to " << server << ".\n";
    return 0;
}

} // namespace Cli
