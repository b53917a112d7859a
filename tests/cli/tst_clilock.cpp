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
#include <QTest>

#include <algorithm>
#include <set>
#include <thread>

namespace {

using Outcome = TestSupport::CliOutcome;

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

const std::string kDatabase = "ZENDREL DATABASE 5.0.0\r\n1\r\nOld\r\nhttp://old.example/\r\n0\r\n"
                              "\r\n\r\n0\r\n\r\n\r\n0\r\n0\r\n0\r\n0\r\n";

// A pid no process has: one of a child that has ended.
qint64 GonePid()
{
    QProcess child;
    child.start(QStringLiteral("true"), {});
    if (!child.waitForStarted())
        qFatal("cannot start true");
    const qint64 pid = child.processId();
    child.waitForFinished();
    return pid;
}

} // namespace

class TestCliLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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

        QElapsedTimer timer;
        timer.start();
        Outcome import = TestSupport::RunCli({"import", db, work.QPath("new.html")});
        const qint64 waited = timer.elapsed();
        QCOMPARE(import.status, 1);
        QCOMPARE(import.err, "zendrel-cli: " + db.toStdString() +
                                 " is in use by another Zendrel (process " +
                                 std::to_string(QCoreApplication::applicationPid()) + ")\n");
        QCOMPARE(import.out, std::string());
        QVERIFY2(waited >= 9000, qPrintable(QString::number(waited)));
        QCOMPARE(TestSupport::ReadAll(db), kDatabase);
        QVERIFY(!QFile::exists(db + QStringLiteral(".bak")));
    }

    void everyWritingCommandWaitsForTheHolder_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the command: @db, then the rest
        QTest::addColumn<std::string>("added");     // a URL the command adds; empty: none
        QTest::newRow("import") << QStringList{"import", "@db", "@work/new.html"}
                                << std::string("http://new.example/0");
        QTest::newRow("import-text") << QStringList{"import-text", "@db", "@work/new.html"}
                                     << std::string("http://new.example/0");
        QTest::newRow("import-favorites") << QStringList{"import-favorites", "@db", "@work/Favs"}
                                          << std::string("http://fav.example/");
        QTest::newRow("import-browser")
            << QStringList{"import-browser", "@db", "--profile", "@work/profile"}
            << std::string("https://start.example/");
        QTest::newRow("convert") << QStringList{"convert", "@db"} << std::string();
        // Another name of the same file takes the same lock.
        QTest::newRow("import through a link")
            << QStringList{"import", "@work/alias.zdd", "@work/new.html"}
            << std::string("http://new.example/0");
        QTest::newRow("import through a linked folder")
            << QStringList{"import", "@work/linked/links.zdd", "@work/new.html"}
            << std::string("http://new.example/0");
    }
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
        QVERIFY(QFile::link(QStringLiteral("links.zdd"), work.QPath("alias.zdd")));
        QVERIFY(QFile::link(work.path(), work.QPath("linked")));
        arguments.replaceInStrings(QStringLiteral("@db"), db);
        arguments.replaceInStrings(QStringLiteral("@work"), work.path());

        DatabaseLock holder;
        QCOMPARE(holder.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
        Outcome run;
        std::thread command([&] { run = TestSupport::RunCli(arguments); });
        QTest::qSleep(700);
        // Still waiting: the database is untouched while the lock is held.
        QCOMPARE(TestSupport::ReadAll(db), before);
        holder.Unlock();
        command.join();
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QVERIFY(TestSupport::ReadAll(db) != before);
        const std::set<std::string> urls = StoredUrls(db);
        QVERIFY(urls.count("http://old.example/"));
        if (!added.empty())
            QVERIFY2(urls.count(added), added.c_str());
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
        QVERIFY(QFileInfo(work.QPath("alias.zdd")).isSymLink());
    }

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
            std::string content = TestSupport::ReadAll(lockPath);
            content = std::to_string(GonePid()) + content.substr(content.find('\n'));
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, content);
        }
        QElapsedTimer timer;
        timer.start();
        Outcome import = TestSupport::RunCli({"import", db, work.QPath("new.html")});
        QCOMPARE(import.err, std::string());
        QCOMPARE(import.status, 0);
        QVERIFY(timer.elapsed() < 9000);
        QVERIFY(StoredUrls(db).count("http://new.example/0"));
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
    }

    void lockLeftBehind_data()
    {
        QTest::addColumn<QString>("host"); // empty: this host
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("this host, its process gone") << QString() << 0 << true;
        QTest::newRow("this host, its process gone an hour ago") << QString() << 3600 << true;
        // Whether that process still runs cannot be told from here, and a window keeps its
        // database open for hours.
        QTest::newRow("another host, an hour old")
            << QStringLiteral("elsewhere.example") << 3600 << false;
    }
    void lockLeftBehind()
    {
        QFETCH(QString, host);
        QFETCH(int, ageSeconds);
        QFETCH(bool, takenOver);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("links.zdd");
        const QString lockPath = db + QStringLiteral(".lock");
        {
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(db)), DatabaseLock::Outcome::Locked);
            QStringList lines =
                QString::fromStdString(TestSupport::ReadAll(lockPath)).split(QLatin1Char('\n'));
            QVERIFY(lines.size() >= 3);
            lines[0] = QString::number(GonePid());
            // Pid, program, host name, then (where Qt writes them) the machine's and the boot's
            // ids, which name the host as well.
            if (!host.isEmpty()) {
                lines[2] = host;
                for (qsizetype i = 3; i < std::min<qsizetype>(lines.size(), 5); ++i) {
                    if (!lines[i].isEmpty())
                        lines[i] = QStringLiteral("0123456789abcdef0123456789abcdef");
                }
            }
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, lines.join(QLatin1Char('\n')).toStdString());
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
        }
        DatabaseLock lock;
        const DatabaseLock::Outcome outcome = lock.Lock(Paths::FromQt(db));
        if (takenOver) {
            QCOMPARE(outcome, DatabaseLock::Outcome::Locked);
        } else {
            QCOMPARE(outcome, DatabaseLock::Outcome::HeldByOther);
            QCOMPARE(lock.HolderHost(), host);
            QVERIFY(QFile::exists(lockPath));
        }
    }

    void lockInAMissingFolderFailsAtOnce()
    {
        TestSupport::WorkFolder work;
        DatabaseLock lock;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(lock.Lock(work.Path("missing/links.zdd"), 10000), DatabaseLock::Outcome::Failed);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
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
            process->start(QStringLiteral(ZENDREL_CLI_PROGRAM),
                           {QStringLiteral("import"), throughALink && i % 2 ? alias : db,
                            work.QPath(QStringLiteral("site%1.html").arg(i))});
            imports.push_back(std::move(process));
        }
        for (auto& process : imports) {
            QVERIFY(process->waitForFinished(60000));
            QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
            QCOMPARE(process->readAllStandardOutput(),
                     QByteArray("25 New links imported from 1 HTML file.\n"));
        }
        QCOMPARE(StoredUrls(db), expected);
        QVERIFY(!QFile::exists(db + QStringLiteral(".lock")));
        QVERIFY(!QFileInfo::exists(alias + QStringLiteral(".lock")));
        QVERIFY(QFileInfo(alias).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestCliLock)
#include "tst_clilock.moc"
