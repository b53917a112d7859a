#include "cli/RemoteSyncCommand.h"
#include "common/ApacheServer.h"
#include "common/StandInMerge.h"
#include "common/TestSupport.h"
#include "core/storage/DatabaseFile.h"

#include <QFile>
#include <QTest>

#include <sstream>

#include <unistd.h>

namespace {

struct Outcome
{
    int status = -1;
    std::string out;
    std::string err;
};

Outcome Run(const QStringList& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    outcome.status = Cli::SyncRemote(arguments, out, err, TestSupport::TheirsAndMyNewLinks);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

} // namespace

class TestRemoteSyncCommand : public QObject
{
    Q_OBJECT

    ApacheServer server;
    TestSupport::WorkFolder* work = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        work = new TestSupport::WorkFolder;
        qputenv("XDG_STATE_HOME", work->path().toUtf8() + "/state");
    }
    void cleanupTestCase()
    {
        server.Stop();
        delete work;
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no remote") << QStringList{"a.zdd"};
        QTest::newRow("remote without URL") << QStringList{"a.zdd", "--remote"};
        QTest::newRow("unknown option")
            << QStringList{"a.zdd", "--remote", "https://x.example/a.zdd", "--force", "1"};
        QTest::newRow("option first") << QStringList{"--remote", "https://x.example/a.zdd"};
    }
    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        const Outcome outcome = Run(arguments);
        QCOMPARE(outcome.status, 2);
        QVERIFY(!QFile::exists(QStringLiteral("a.zdd")));
    }

    // A password over plain http to another machine is refused before anything is read or made.
    void refusesAPasswordInTheClear()
    {
        TestSupport::WriteAll(QStringLiteral("pw"), "secret\n");
        const Outcome outcome = Run({"clear.zdd", "--remote", "http://dav.example.org/a.zdd",
                                     "--user", "bob", "--password-file", "pw"});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.starts_with("zendrel-cli: The password for dav.example.org:80 would "
                                         "travel unencrypted"),
                 outcome.err.c_str());
        QVERIFY(!QFile::exists(QStringLiteral("clear.zdd")));
    }

    void syncsWithApache()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        const QString url = server.Url(QStringLiteral("cli.xbel"));
        const std::string server_ = QStringLiteral("127.0.0.1:%1").arg(server.Port()).toStdString();
        TestSupport::WriteAll(QStringLiteral("good"), server.password.toStdString() + "\n");
        TestSupport::WriteAll(QStringLiteral("bad"), "guess\n");
        Document doc;
        StartNewDatabase(doc, work->Path(QStringLiteral("cli.zdd")), 0);
        TestSupport::AddLink(doc, "One", "https://one.example/");
        QVERIFY(SaveDatabase(doc));

        Outcome outcome =
            Run({"cli.zdd", "--remote", url, "--user", server.user, "--password-file", "bad"});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.find("on " + server_ + " failed: HTTP 401") != std::string::npos,
                 outcome.err.c_str());

        outcome =
            Run({"cli.zdd", "--remote", url, "--user", server.user, "--password-file", "good"});
        QVERIFY2(outcome.status == 0, outcome.err.c_str());
        QCOMPARE(outcome.out, "1 links added.\nMade cli.xbel on " + server_ + ".\n");
        QVERIFY(TestSupport::ReadAll(server.FilePath(QStringLiteral("cli.xbel")))
                    .find("https://one.example/") != std::string::npos);

        // A second database of the same remote, new: it gets the remote's links.
        outcome =
            Run({"fresh.zdd", "--remote", url, "--user", server.user, "--password-file", "good"});
        QVERIFY2(outcome.status == 0, outcome.err.c_str());
        QCOMPARE(outcome.out, "0 links added.\nNothing new to send to " + server_ + ".\n");
        QVERIFY(TestSupport::ReadAll(QStringLiteral("fresh.zdd")).find("https://one.example/") !=
                std::string::npos);

        // No password anywhere (no keyring answers here, and no terminal to ask on).
        if (!isatty(STDIN_FILENO)) {
            outcome = Run(
                {"cli.zdd", "--remote", url, "--user", QStringLiteral("nobody-%1").arg(getpid())});
            QCOMPARE(outcome.status, 1);
            QVERIFY2(outcome.err.find("give --password-file FILE") != std::string::npos,
                     outcome.err.c_str());
        }
    }
};

QTEST_GUILESS_MAIN(TestRemoteSyncCommand)
#include "tst_remotesynccommand.moc"
