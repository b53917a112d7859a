/*
 * Tests that commands which write a database take turns through a lock file beside it, named after
 * the database with ".lock" added. The tests put that lock into a known state, by holding a
 * DatabaseLock themselves or by writing a doctored lock file, then run a command or try a second
 * lock and look at messages, duration and stored links. The last test instead starts twenty real
 * processes on one database at once. The doctored cases depend on order: a real lock is taken, its
 * file is read as a template, and the lock is released before the changed text is written back.
 */
#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/document/Document.h"
#include "core/platform/DatabaseLock.h"
#include "core/platform/Paths.h"
#include "core/storage/DatabaseFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using Outcome = TestSupport::CliOutcome;

// Loads the file anew, so a test sees what reached the disk. A database that does not load gives
// an empty set, which then fails the caller's check for an address. Being a set, it tells whether
// an address is stored, not how often.
std::set<std::string> StoredUrls(const QString& db)
{
    LinkDatabase fresh;
    std::set<std::string> urls;
    if (ReadDatabaseFile(Paths::FromQt(db), fresh, {}).outcome == LoadOutcome::Loaded) {
        for (const auto& link : fresh.links)
            urls.emplace(link->url);
    }
    return urls;
}

std::string Bookmarks(const std::string& prefix, int count)
{
    std::string page = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n";
    for (int i = 0; i < count; ++i) {
        page += "    <DT><A HREF=\"http://" + prefix + ".example/" + std::to_string(i) + "\">" +
                prefix + " " + std::to_string(i) + "</A>\r\n";
    }
    return page + "</DL><p>\r\n";
}

// One link titled Old with no visits, categories, dates or notes. The three zeros at the end are
// the counts of categories, views and view rules.
const std::string kDatabase = "ZENDREL DATABASE 5.0.0\r\n1\r\nOld\r\nhttp://old.example/\r\n0\r\n"
                              "\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n";

// A pid no process has: one of a child that has ended.
qint64 GonePid()
{
    QProcess child;
    child.start(QStringLiteral("true"), {});
    if (!child.waitForStarted())
        qFatal("cannot start true");
    // Read between start and end: QProcess gives 0 as the pid once it has seen the child finish.
    const qint64 pid = child.processId();
    // Waiting also reaps the child. Until then it would be a zombie, and its pid would still count
    // as that of an existing process.
    child.waitForFinished();
    return pid;
}

} // namespace

// Qt Test runs a slot once for each row its `_data` partner adds. Each test works in its own
// WorkFolder, so no lock or database carries over from one row to the next.
class TestCliLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The test process is itself the holder, which is why the expected message names this
    // process's pid.
    void writingWaitsForTheHolderThenFailsAndLeavesTheDatabase()
    {
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        TestSupport::WriteAll(db, kDatabase);
        TestSupport::WriteAll(work.QPath("new.html"), Bookmarks("new", 2));
        DatabaseLock holder;
        QCOMPARE(holder.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);

        // Reading needs no lock.
        Outcome list = TestSupport::RunCli({"list", db});
        QCOMPARE(list.status, 0);
        QVERIFY(list.out.find("http://old.example/") != std::string::npos);

        // Started after the listing, so that it measures the import's wait alone.
        QElapsedTimer timer;
        timer.start();
        Outcome import = TestSupport::RunCli({"import", db, work.QPath("new.html")});
        const qint64 waited = timer.elapsed();
        QCOMPARE(import.status, 1);
        QCOMPARE(import.err, "zendrel-cli: " + db.toStdString() +
                                 " is in use by another Zendrel (process " +
                                 std::to_string(QCoreApplication::applicationPid()) + ")\n");
        QCOMPARE(import.out, std::string());
        // Status 1 alone would also fit a command that gave up at once; the lower bound of nine
        // seconds proves that it kept trying.
        QVERIFY2(waited >= 9000, qPrintable(QString::number(waited)));
        QCOMPARE(TestSupport::ReadAll(db), kDatabase);
        // A successful write keeps the replaced file as .bak, so its absence shows that saving
        // never began.
        QVERIFY(!QFile::exists(db + QStringLiteral(".bak")));
    }

    // The rows are built before any work folder exists, so paths are written as @db and @work and
    // filled in by the test. An empty `added` asks only that the file changed and the old link
    // stayed.
    void everyWritingCommandWaitsForTheHolder_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the command: @db, then the rest
        QTest::addColumn<std::string>("added"); // a URL the command adds; empty: none; "-": deletes
        QTest::newRow("import") << QStringList{"import", "@db", "@work/new.html"}
                                << std::string("http://new.example/0");
        QTest::newRow("import-text") << QStringList{"import-text", "@db", "@work/new.html"}
                                     << std::string("http://new.example/0");
        QTest::newRow("import-favorites") << QStringList{"import-favorites", "@db", "@work/Favs"}
                                          << std::string("http://fav.example/");
        // The profile is a folder holding a file named Bookmarks, which the test copies from a
        // fixture; the expected address comes from there.
        QTest::newRow("import-browser")
            << QStringList{"import-browser", "@db", "--profile", "@work/profile"}
            << std::string("https://start.example/");
        QTest::newRow("convert") << QStringList{"convert", "@db"} << std::string();
        QTest::newRow("add") << QStringList{"add", "@db", "https://added.example/"}
                             << std::string("https://added.example/");
        QTest::newRow("edit") << QStringList{"edit", "@db", "1", "--visits", "4"} << std::string();
        // The one link deleted: the check of the old link below is turned round for this row.
        QTest::newRow("delete") << QStringList{"delete", "@db", "1"} << std::string("-");
        // Another name of the same file takes the same lock.
        QTest::newRow("import through a link")
            << QStringList{"import", "@work/alias.zdd", "@work/new.html"}
            << std::string("http://new.example/0");
        // Here the last part of the path is the real file name and the folder is the link, so
        // resolving only the file itself would not find the shared lock.
        QTest::newRow("import through a linked folder")
            << QStringList{"import", "@work/linked/links.zdd", "@work/new.html"}
            << std::string("http://new.example/0");
    }
    // Holds the lock, starts the command in a second thread, checks that nothing is written while
    // the lock is held, then releases it and checks that the command finishes its work.
    void everyWritingCommandWaitsForTheHolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::string, added);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        // Lone LF line ends: whatever the command writes differs from it.
        std::string before = kDatabase;
        before.erase(std::remove(before.begin(), before.end(), '\r'), before.end());
        TestSupport::WriteAll(db, before);
        TestSupport::WriteAll(work.QPath("new.html"), Bookmarks("new", 2));
        QVERIFY(QDir().mkpath(work.QPath("Favs")));
        TestSupport::WriteAll(work.QPath("Favs/Fav.url"),
                              "[InternetShortcut]\r\nURL=http://fav.example/\r\n");
        QVERIFY(QDir().mkpath(work.QPath("profile")));
        QVERIFY(QFile::copy(TestSupport::Fixture("chromium_Bookmarks.json"),
                            work.QPath("profile/Bookmarks")));
        // The target is relative and is resolved from the folder the link stands in.
        QVERIFY(QFile::link(QStringLiteral("links.zdd"), work.QPath("alias.zdd")));
        // The link leads back to the work folder itself, so linked/links.zdd and links.zdd are one
        // file.
        QVERIFY(QFile::link(work.path(), work.QPath("linked")));
        arguments.replaceInStrings(QStringLiteral("@db"), db);
        arguments.replaceInStrings(QStringLiteral("@work"), work.path());

        DatabaseLock holder;
        // Taken before the thread starts, so the command cannot get to the database first.
        QCOMPARE(holder.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
        Outcome run;
        // The command blocks until the lock is free, and this thread has to free it, hence a
        // second thread. It fills `run` by reference, so `run` may be read only after join().
        std::thread command([&] { run = TestSupport::RunCli(arguments); });
        // Long enough for a command that ignored the lock to have written, and far below the nine
        // seconds a command is known to wait, so it can still succeed.
        QTest::qSleep(700);
        // Still waiting: the database is untouched while the lock is held.
        QCOMPARE(TestSupport::ReadAll(db), before);
        // Must come before join(): otherwise the command would wait out its time and fail while
        // this thread waited for it.
        holder.Unlock();
        command.join();
        // A wait that ends well is not reported.
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        // For convert this is the one visible effect, since its links stay the same and just the
        // line ends change.
        QVERIFY(TestSupport::ReadAll(db) != before);
        const std::set<std::string> urls = StoredUrls(db);
        const bool deletes = added == "-";
        QCOMPARE(urls.count("http://old.example/"), deletes ? 0U : 1U);
        if (!added.empty() && !deletes)
            QVERIFY2(urls.count(added), added.c_str());
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
        // Saving wrote to the file behind the link and did not put a regular file in the link's
        // place.
        QVERIFY(QFileInfo(work.QPath("alias.zdd")).isSymLink());
    }

    // Forges the lock of a dead process on this host. The takeover has to be silent and quick.
    void lockOfAProcessThatIsGoneIsTakenOver()
    {
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        TestSupport::WriteAll(db, kDatabase);
        TestSupport::WriteAll(work.QPath("new.html"), Bookmarks("new", 1));
        {
            // The lock file as a Zendrel that was killed leaves it: its own layout, a dead pid.
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
            const QString lockPath = db + QStringLiteral(".lock");
            // Read while the lock is held, because a released lock leaves no file to copy.
            std::string content = TestSupport::ReadAll(lockPath);
            // Replaces the first line and keeps the rest from its line break on:
            // "4242\nprogram\nhost\n" becomes the dead pid followed by "\nprogram\nhost\n".
            content = std::to_string(GonePid()) + content.substr(content.find('\n'));
            // Released before the forged text is written, so that the release cannot remove the
            // forgery.
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, content);
        }
        QElapsedTimer timer;
        timer.start();
        Outcome import = TestSupport::RunCli({"import", db, work.QPath("new.html")});
        QCOMPARE(import.err, std::string());
        QCOMPARE(import.status, 0);
        // Less than the time spent on a live holder, so the lock was taken over and not waited
        // out.
        QVERIFY(timer.elapsed() < 9000);
        QVERIFY(StoredUrls(db).count("http://new.example/0"));
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
    }

    void lockLeftBehind_data()
    {
        QTest::addColumn<QString>("host");      // the host line; empty: this host's
        QTest::addColumn<bool>("otherMachine"); // the machine's and the boot's ids not ours
        QTest::addColumn<bool>("pidAlive");     // the pid of a running process (this one)
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<QByteArray>("content"); // not null: the whole file instead
        QTest::addColumn<QString>("said");       // @db, @lock: the paths; empty: nothing
        // A default QByteArray is null, while QByteArray("") is empty but not null. The test
        // relies on that difference to tell "keep the doctored lines" from "write an empty file".
        const QByteArray asWritten;
        const QString otherHost = QStringLiteral("@db was locked on elsewhere.example; ignored");
        // A dead process on this machine is the ordinary case after a crash, so its rows expect no
        // message.
        QTest::newRow("this host, its process gone")
            << QString() << false << false << 0 << asWritten << QString();
        QTest::newRow("this host, its process gone an hour ago")
            << QString() << false << false << 3600 << asWritten << QString();
        // The sync tool carried it: whatever its pid names here, it is no process of this
        // machine, and an old one is no more held than a new one.
        QTest::newRow("another host, an hour old") << QStringLiteral("elsewhere.example") << true
                                                   << true << 3600 << asWritten << otherHost;
        QTest::newRow("another host, just written")
            << QStringLiteral("elsewhere.example") << true << true << 0 << asWritten << otherHost;
        // The machine's id decides over a name two machines may share.
        QTest::newRow("this host's name, another machine")
            << QSysInfo::machineHostName() << true << true << 0 << asWritten
            << QStringLiteral("@db was locked on %1; ignored").arg(QSysInfo::machineHostName());
        // The counterpart of the row above: the ids are ours, so the foreign name does not make it
        // another host, and the dead pid gives a silent takeover.
        QTest::newRow("another name, this machine, its process gone")
            << QStringLiteral("renamed.example") << false << false << 0 << asWritten << QString();
        QTest::newRow("empty") << QString() << false << false << 3600 << QByteArray("")
                               << QStringLiteral("The lock file @lock was empty; taken over");
        // Two line breaks make a file of two bytes, yet it is reported as empty like one of no
        // bytes.
        QTest::newRow("blank lines") << QString() << false << false << 0 << QByteArray("\n\n")
                                     << QStringLiteral("The lock file @lock was empty; taken over");
        QTest::newRow("not a lock file")
            << QString() << false << false << 0 << QByteArray("hello\n")
            << QStringLiteral("The lock file @lock could not be read; taken over");
        // The pid is that of a running process, but a live pid without the lines after it does not
        // hold the lock.
        QTest::newRow("cut short after the pid")
            << QString() << false << true << 0
            << QByteArray::number(QCoreApplication::applicationPid())
            << QStringLiteral("The lock file @lock could not be read; taken over");
    }
    // Turns a real lock file into the one the row describes, then expects an import to take it
    // over, print `said` once and remove the file. The rows where host name and ids disagree are
    // skipped if no ids are written: "renamed.example" with our own ids gives false == false, and
    // our name with foreign ids gives true == true.
    void lockLeftBehind()
    {
        QFETCH(QString, host);
        QFETCH(bool, otherMachine);
        QFETCH(bool, pidAlive);
        QFETCH(int, ageSeconds);
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        const QString lockPath = db + QStringLiteral(".lock");
        TestSupport::WriteAll(db, kDatabase);
        TestSupport::WriteAll(work.QPath("new.html"), Bookmarks("new", 1));
        {
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
            QStringList lines =
                QString::fromStdString(TestSupport::ReadAll(lockPath)).split(QLatin1Char('\n'));
            // The lines at index 0 and 2 are overwritten below without a further check.
            QVERIFY(lines.size() >= 3);
            // Pid, program, host name, then (where Qt writes them) the machine's and the boot's
            // ids, which name the host as well.
            const bool idsWritten = lines.size() > 3 && !lines[3].isEmpty();
            // Where the name and the ids disagree, the ids decide: without them no row to run.
            if (!idsWritten && !host.isEmpty() &&
                (host == QSysInfo::machineHostName()) == otherMachine)
                QSKIP("Qt writes no machine id into lock files here");
            lines[0] = QString::number(pidAlive ? QCoreApplication::applicationPid() : GonePid());
            if (!host.isEmpty())
                lines[2] = host;
            // Covers index 3 and 4 at most, and nothing when the row keeps our ids. Empty lines
            // stay empty: splitting text that ends in a line break leaves an empty last part,
            // which must not turn into an id.
            for (qsizetype i = 3; otherMachine && i < std::min<qsizetype>(lines.size(), 5); ++i) {
                if (!lines[i].isEmpty())
                    lines[i] = QStringLiteral("0123456789abcdef0123456789abcdef");
            }
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, content.isNull()
                                                ? lines.join(QLatin1Char('\n')).toStdString()
                                                : content.toStdString());
            // The time is set after the text, since writing would renew it. ReadWrite keeps the
            // content, where WriteOnly alone would truncate it.
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }
        QElapsedTimer timer;
        timer.start();
        const Outcome import = TestSupport::RunCli({"import", db, work.QPath("new.html")});
        QString expected = said;
        expected.replace(QStringLiteral("@db"), db).replace(QStringLiteral("@lock"), lockPath);
        // Said once, and the command goes on without waiting for anyone.
        QCOMPARE(import.err, expected.isEmpty() ? std::string()
                                                : "zendrel-cli: " + expected.toStdString() + "\n");
        QCOMPARE(import.status, 0);
        // Well below the nine seconds of a real wait, with room for a slow machine.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(StoredUrls(db).count("http://new.example/0"));
        QVERIFY(!QFile::exists(lockPath));

        // A lock file of this host's live process still blocks.
        DatabaseLock holder;
        QCOMPARE(holder.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
        // A second object in the same process is refused too, so the lock belongs to the object
        // that took it and not to the process as a whole.
        DatabaseLock second;
        QCOMPARE(second.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::HeldByOther);
        QCOMPARE(second.TakenOver(), DatabaseLock::TakeOver::None);
    }

    // However old its file, the lock of a process that still runs on this host holds: a window
    // keeps its database open for days.
    void lockOfARunningProcessHoldsHoweverOld()
    {
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        const QString lockPath = db + QStringLiteral(".lock");
        TestSupport::WriteAll(db, kDatabase);
        // Declared outside the block so that the text outlives `earlier`, whose end releases the
        // lock. After that no object backs the rewritten file; it holds just because its pid is
        // that of this running process.
        std::string written;
        {
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
            written = TestSupport::ReadAll(lockPath);
        }
        // The file as this process wrote it, an hour old.
        TestSupport::WriteAll(lockPath, written);
        {
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
        }
        DatabaseLock lock;
        // The holder does not end during the test, so a short wait is enough to show the refusal.
        QCOMPARE(lock.Lock(Paths::FromQt(db), 200), DatabaseLock::Outcome::HeldByOther);
        QCOMPARE(lock.HolderPid(), QCoreApplication::applicationPid());
        QCOMPARE(lock.TakenOver(), DatabaseLock::TakeOver::None);
        // A refused attempt must leave the holder's file byte for byte as it was.
        QCOMPARE(TestSupport::ReadAll(lockPath), written);
    }

    void lockInAMissingFolderFailsAtOnce()
    {
        TestSupport::WorkFolder work;
        DatabaseLock lock;
        QElapsedTimer timer;
        timer.start();
        // The long wait is passed on purpose: a missing folder is an error that waiting cannot
        // mend, so it must be reported within a second and not retried.
        QCOMPARE(lock.Lock(work.Path("missing/links.zdd"), 10000), DatabaseLock::Outcome::Failed);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        // The message names the lock file, not the database, because that is the file that could
        // not be created.
        QCOMPARE(lock.ErrorText(),
                 QStringLiteral("Cannot create the lock file %1: No such file or directory")
                     .arg(work.QPath("missing/links.zdd.lock")));
        QVERIFY(!lock.IsLocked());
    }

    void parallelImportsEndWithEveryLinkOfEveryFile_data()
    {
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("one name") << false;
        // Half of them name the database through a link made before it exists.
        QTest::newRow("a link and the file it leads to, in turn") << true;
    }
    // Guards against lost updates. An import reads the database, adds its links and writes it
    // back; if two overlapped, the later write would drop the links of the earlier one. With 20
    // imports of 25 links, all 500 addresses must be there at the end.
    void parallelImportsEndWithEveryLinkOfEveryFile()
    {
        QFETCH(bool, throughALink);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("shared.zdd");
        const QString alias = work.QPath("alias.zdd");
        QVERIFY(QFile::link(QStringLiteral("shared.zdd"), alias));
        constexpr int kImports = 20;
        constexpr int kLinks = 25;
        std::set<std::string> expected;
        // A QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> imports;
        for (int i = 0; i < kImports; ++i) {
            const std::string prefix = "site" + std::to_string(i);
            const QString file = work.QPath(QString::fromStdString(prefix + ".html"));
            TestSupport::WriteAll(file, Bookmarks(prefix, kLinks));
            for (int k = 0; k < kLinks; ++k)
                expected.insert("http://" + prefix + ".example/" + std::to_string(k));
        }
        // All started before any is waited for, into a database none of them finds at first.
        for (int i = 0; i < kImports; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setWorkingDirectory(work.path());
            // The condition groups as (throughALink && i % 2), so imports 1, 3, 5 and so on use
            // the link and the even ones the file.
            process->start(QStringLiteral(ZENDREL_CLI_PROGRAM),
                           {QStringLiteral("import"), throughALink && i % 2 ? alias : db,
                            work.QPath(QStringLiteral("site%1.html").arg(i))});
            imports.push_back(std::move(process));
        }
        for (auto& process : imports) {
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
            // Each import counts its own 25 links, however many others are in the database by
            // then.
            QCOMPARE(process->readAllStandardOutput(),
                     QByteArray("25 New links imported from 1 HTML file.\n"));
        }
        // Equality of the sets rules out stray addresses as well as missing ones.
        QCOMPARE(StoredUrls(db), expected);
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
        // The lock is named after the file the link leads to. A lock under the link's own name
        // would let the two halves write at the same time.
        QVERIFY(!QFileInfo::exists(alias + QStringLiteral(".lock")));
        QVERIFY(QFileInfo(alias).isSymLink());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file below is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCliLock)
#include "tst_clilock.moc"
