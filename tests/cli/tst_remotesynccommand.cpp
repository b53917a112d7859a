#include "cli/RemoteSyncCommand.h"
#include "common/ApacheServer.h"
#include "common/CliRun.h"
#include "common/StandInMerge.h"
#include "common/TestSupport.h"
#include "core/storage/DatabaseFile.h"

#include <QFile>
#include <QTest>

#include <sstream>

#include <unistd.h>

namespace {

// The status starts at -1, which none of the tests expects, so an outcome that was never filled in
// cannot pass.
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
    // Made in initTestCase and deleted in cleanupTestCase, so it is null outside of these.
    TestSupport::WorkFolder* work = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        work = new TestSupport::WorkFolder;
        // Set before any command runs, so that state kept between syncs lands in the test's folder
        // and not in the user's home.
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
        // Status 2 is for arguments that cannot be understood; a sync that is understood but fails
        // gives 1, as in the tests below.
        QCOMPARE(outcome.status, 2);
        QVERIFY(!QFile::exists(QStringLiteral("a.zdd")));
    }

    // A password over plain http to another machine is refused before anything is read or made.
    void refusesAPasswordInTheClear()
    {
        TestSupport::WriteAll(QStringLiteral("pw"), "secret\n");
        // The address names no port, yet the message is expected to show 80, the default of plain
        // http.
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
        // Host and port as the messages print them; the underscore keeps the name apart from the
        // member server.
        const std::string server_ = QStringLiteral("127.0.0.1:%1").arg(server.Port()).toStdString();
        TestSupport::WriteAll(QStringLiteral("good"), server.password.toStdString() + "\n");
        TestSupport::WriteAll(QStringLiteral("bad"), "guess\n");
        Document doc;
        StartNewDatabase(doc, work->Path(QStringLiteral("cli.zdd")), 0);
        TestSupport::AddLink(doc, "One", "https://one.example/");
        QVERIFY(SaveDatabase(doc));

        // The wrong password goes first, while the remote file does not exist yet. The later "Made
        // cli.xbel" thus also shows that the failed try left nothing behind.
        Outcome outcome =
            Run({"cli.zdd", "--remote", url, "--user", server.user, "--password-file", "bad"});
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.find("on " + server_ + " failed: HTTP 401") != std::string::npos,
                 outcome.err.c_str());

        outcome =
            Run({"cli.zdd", "--remote", url, "--user", server.user, "--password-file", "good"});
        QVERIFY2(outcome.status == 0, outcome.err.c_str());
        QCOMPARE(outcome.out, "1 link added.\nMade cli.xbel on " + server_ + ".\n");
        // Read straight from the server's folder, so the upload is proved without trusting the
        // command's own message.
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
            // The process number makes a user name for which a stored password is hardly to be
            // found.
            outcome = Run(
                {"cli.zdd", "--remote", url, "--user", QStringLiteral("nobody-%1").arg(getpid())});
            QCOMPARE(outcome.status, 1);
            QVERIFY2(outcome.err.find("give --password-file FILE") != std::string::npos,
                     outcome.err.c_str());
        }
    }

    // The command as the table runs it, with the real merge: each side's change comes over, a
    // field both changed is listed and nothing saved until --prefer settles it, and a merge that
    // deletes most links needs --allow-deletes.
    void theSyncCommandMergesWithTheServer()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        // The server may still be running from syncsWithApache; it is started here when this test
        // runs alone.
        if (!server.Running())
            QVERIFY2(server.Start(), qPrintable(server.Error()));
        const QString url = server.Url(QStringLiteral("merged.zdd"));
        const std::string server_ = QStringLiteral("127.0.0.1:%1").arg(server.Port()).toStdString();
        TestSupport::WriteAll(QStringLiteral("pass"), server.password.toStdString() + "\n");
        const auto sync = [&](const QString& db, QStringList more = {}) {
            return TestSupport::RunCli(QStringList{"sync", db, "--remote", url, "--user",
                                                   server.user, "--password-file", "pass"} +
                                       more);
        };
        // For preparing steps that have to work. It ends the program on failure, since a QVERIFY
        // in here would leave only the lambda and let the test go on.
        const auto cli = [](const QStringList& arguments) {
            const TestSupport::CliOutcome run = TestSupport::RunCli(arguments);
            if (run.status != 0)
                qFatal("%s failed: %s", qPrintable(arguments.join(' ')), run.err.c_str());
        };
        {
            Document doc;
            StartNewDatabase(doc, work->Path(QStringLiteral("here.zdd")), 0);
            // 24 links, so that the deletion of 21 further down is most of the database.
            for (int i = 1; i <= 24; ++i)
                TestSupport::AddLink(doc, "Link " + std::to_string(i),
                                     "https://l" + std::to_string(i) + ".example/");
            QVERIFY(SaveDatabase(doc));
        }

        TestSupport::CliOutcome run = sync(QStringLiteral("here.zdd"));
        QVERIFY2(run.status == 0, (run.out + run.err).c_str());
        QCOMPARE(run.out, "0 links added, 0 changed, 0 deleted, 0 conflicts.\nMade merged.zdd on " +
                              server_ + ".\n");
        // there.zdd does not exist before this: the sync creates it and fills it with all 24
        // links. From here on both databases have synced once and the remote is their common
        // ground.
        run = sync(QStringLiteral("there.zdd"));
        QVERIFY2(run.status == 0, run.err.c_str());
        QCOMPARE(run.out, "24 links added, 0 changed, 0 deleted, 0 conflicts.\nNothing new to "
                          "send to " +
                              server_ + ".\n");

        // Link 1's description changed on both sides, link 2's here only.
        cli({"edit", "here.zdd", "1", "--description", "Here's"});
        cli({"edit", "here.zdd", "2", "--description", "Two, here"});
        run = sync(QStringLiteral("here.zdd"));
        QVERIFY2(run.status == 0, run.err.c_str());
        // The counts tell what changed in the local database. Both edits were made here, so they
        // are all 0 although two links are sent.
        QCOMPARE(run.out,
                 "0 links added, 0 changed, 0 deleted, 0 conflicts.\nSent to " + server_ + ".\n");
        cli({"edit", "there.zdd", "1", "--description", "There's"});
        const std::string before = TestSupport::ReadAll(QStringLiteral("there.zdd"));
        run = sync(QStringLiteral("there.zdd"));
        QCOMPARE(run.status, 1);
        // The columns are the kind of record, its address, the field, this side's value and the
        // server's. Link 2 is missing because only one side changed it.
        QCOMPARE(run.out, std::string("link\thttps://l1.example/\tDescription\tThere's\tHere's\n"));
        QVERIFY2(run.err.find("1 conflicts; nothing was saved") != std::string::npos,
                 run.err.c_str());
        QCOMPARE(TestSupport::ReadAll(QStringLiteral("there.zdd")), before);

        run = sync(QStringLiteral("there.zdd"), {"--prefer", "theirs"});
        QVERIFY2(run.status == 0, run.err.c_str());
        // Two changed: link 1 takes the server's text by --prefer, link 2 comes over without a
        // conflict. The result equals the remote, so nothing is sent.
        QCOMPARE(run.out, "0 links added, 2 changed, 0 deleted, 1 conflict.\nNothing new to send "
                          "to " +
                              server_ + ".\n");
        const std::string there = TestSupport::ReadAll(QStringLiteral("there.zdd"));
        QVERIFY(there.find("Here's") != std::string::npos);
        QVERIFY(there.find("Two, here") != std::string::npos);
        QVERIFY(there.find("There's") == std::string::npos);

        // 21 of the 24 links deleted here: there, the merge is refused without --allow-deletes.
        QStringList ids{"delete", "here.zdd"};
        // Numbers 4 to 24 are 21 links, which leaves links 1 to 3.
        for (int i = 4; i <= 24; ++i)
            ids << QString::number(i);
        cli(ids);
        // No --allow-deletes is needed on this side: the links are already gone here, so the merge
        // deletes none locally.
        run = sync(QStringLiteral("here.zdd"));
        QVERIFY2(run.status == 0, run.err.c_str());
        run = sync(QStringLiteral("there.zdd"));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.find("would delete 21 of the 24 links of there.zdd; nothing was saved "
                              "(--allow-deletes lets it)") != std::string::npos,
                 run.err.c_str());
        QCOMPARE(TestSupport::ReadAll(QStringLiteral("there.zdd")), there);
        run = sync(QStringLiteral("there.zdd"), {"--allow-deletes"});
        QVERIFY2(run.status == 0, run.err.c_str());
        // The refused try must not have recorded the deletions as seen, or this run would not find
        // the same 21 to delete.
        QCOMPARE(run.out, "0 links added, 0 changed, 21 deleted, 0 conflicts.\nNothing new to send "
                          "to " +
                              server_ + ".\n");
    }
};

QTEST_GUILESS_MAIN(TestRemoteSyncCommand)
#include "tst_remotesynccommand.moc"
