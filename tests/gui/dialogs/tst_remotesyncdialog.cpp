/*
 * Checks the dialog for syncing with a server in two ways: alone, for when it offers Sync, and
 * through SyncWithServer against a running Apache. Nobody clicks anything: a test queues a script
 * with the ScopedScriptedHost, then makes the call that opens the dialog, and the script fills in
 * the fields and ends it. Scripts must be queued before that call. The server test makes three
 * syncs in a row that share one document, one state path and one RunPasswords, so each builds on
 * what the one before left.
 */
#include "common/ApacheServer.h"
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/StandInMerge.h"
#include "common/TestSupport.h"
#include "core/storage/DatabaseFile.h"
#include "gui/dialogs/RemoteSyncDialog.h"
#include "gui/window/ServerSync.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills the dialog as a user does and presses Sync.
ScriptedModalHost::DialogScript Fill(const QString& url, const QString& user,
                                     const QString& password, QStringList* shown = nullptr)
{
    // Captures by value because the script runs long after Fill has returned. `shown` is copied as
    // a pointer, so the list it points to must outlive the sync.
    return [=](QDialog& dialog) {
        auto& urlEdit = Child<QLineEdit>(dialog, "urlEdit");
        auto& userEdit = Child<QLineEdit>(dialog, "userEdit");
        // Read before the fields are overwritten, so the list holds what the dialog itself came up
        // with.
        if (shown)
            *shown = {urlEdit.text(), userEdit.text()};
        urlEdit.setText(url);
        userEdit.setText(user);
        Child<QLineEdit>(dialog, "passwordEdit").setText(password);
        // Never the real keyring of whoever runs the tests.
        Child<QCheckBox>(dialog, "keepPasswordBox").setChecked(false);
        auto& sync = Child<QPushButton>(dialog, "syncButton");
        // click() does nothing on a disabled button, so the script cancels here instead. A user
        // without a typed or known password ends this way.
        if (!sync.isEnabled())
            return int(QDialog::Rejected);
        sync.click();
        return dialog.result();
    };
}

} // namespace

// QTest runs the private slots as tests and calls a slot ending in _data first, to fill the table
// for its namesake.
class TestRemoteSyncDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sync is offered for an http(s) address, and with a user only when a password is typed or
    // known.
    void offersSyncWhenComplete_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("enabled");
        const QString https = QStringLiteral("https://dav.example.org/b.xbel");
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false << false;
        QTest::newRow("no http") << "ftp://dav.example.org/b.xbel"
                                 << ""
                                 << "" << false << false;
        QTest::newRow("no user") << https << ""
                                 << "" << false << true;
        QTest::newRow("user, no password") << https << "bob"
                                           << "" << false << false;
        // With "bob" as user, a typed password or a known one is enough on its own; the row above
        // has neither and is refused.
        QTest::newRow("user, password") << https << "bob"
                                        << "pw" << false << true;
        QTest::newRow("user, password known") << https << "bob"
                                              << "" << true << true;
    }
    void offersSyncWhenComplete()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, known);
        QFETCH(bool, enabled);
        ScopedScriptedHost host;
        // Starts as the opposite of the expected state, so the comparison at the end fails if the
        // script never runs.
        bool wasEnabled = !enabled;
        host->dialogScripts.push_back([&](QDialog& dialog) {
            Child<QLineEdit>(dialog, "urlEdit").setText(url);
            Child<QLineEdit>(dialog, "userEdit").setText(user);
            Child<QLineEdit>(dialog, "passwordEdit").setText(password);
            wasEnabled = Child<QPushButton>(dialog, "syncButton").isEnabled();
            return int(QDialog::Rejected);
        });
        RemoteSyncDialog dialog;
        RemoteSyncInput input;
        input.passwordKnown = known;
        QVERIFY(!dialog.Ask(input));
        QCOMPARE(wasEnabled, enabled);
    }

    // Through the dialog against Apache: the remote is made; the next time the dialog shows it
    // and this run's password; a wrong password ends in a box naming the server and the status.
    void syncsWithTheServer()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        ApacheServer server;
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QTemporaryDir home;
        // Lies in the temporary directory, so the syncs leave nothing in the user's own settings
        // folder through it.
        const QString state = home.filePath(QStringLiteral("state"));
        Document doc;
        StartNewDatabase(doc, home.filePath(QStringLiteral("w.zdd")).toStdString(), 0);
        TestSupport::AddLink(doc, "One", "https://one.example/");
        QVERIFY(SaveDatabase(doc));
        const QString url = server.Url(QStringLiteral("window.xbel"));
        RunPasswords passwords;

        ScopedScriptedHost host;
        // First sync: the file is not on the server yet, so the report must say that the remote
        // was created.
        host->dialogScripts.push_back(Fill(url, server.user, server.password));
        std::optional<SyncReport> report =
            SyncWithServer(nullptr, doc, TestSupport::TheirsAndMyNewLinks, passwords, state);
        QVERIFY(report && report->status && report->createdRemote);
        QVERIFY(QFile::exists(server.FilePath(QStringLiteral("window.xbel"))));
        QVERIFY(host->boxes.empty());

        QStringList shown;
        // Gives the second sync something new to send, which report->sent then confirms.
        TestSupport::AddLink(doc, "Two", "https://two.example/");
        // The password is left empty on purpose. Sync is enabled only because `passwords` still
        // knows the one from the first run; otherwise the script would cancel and the report would
        // be empty.
        host->dialogScripts.push_back(Fill(url, server.user, QString(), &shown));
        report = SyncWithServer(nullptr, doc, TestSupport::TheirsAndMyNewLinks, passwords, state);
        QCOMPARE(shown, QStringList({url, server.user}));
        QVERIFY2(report && report->status && report->sent,
                 report ? qPrintable(report->status.message()) : "cancelled");

        // A typed password counts over the remembered one, which would have worked. The report is
        // present, since nobody cancelled, but its status is a failure.
        host->dialogScripts.push_back(Fill(url, server.user, QStringLiteral("wrong")));
        report = SyncWithServer(nullptr, doc, TestSupport::TheirsAndMyNewLinks, passwords, state);
        QVERIFY(report && !report->status);
        QCOMPARE(host->boxes.size(), size_t(1));
        QVERIFY2(host->boxes[0].text.contains(
                     QStringLiteral("127.0.0.1:%1 failed: HTTP 401").arg(server.Port())),
                 qPrintable(host->boxes[0].text));
        QCOMPARE(host->boxes[0].caption, QStringLiteral("Sync with Server"));
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestRemoteSyncDialog)
#include "tst_remotesyncdialog.moc"
