#include "common/CliRun.h"
#include "common/SyncthingPair.h"
#include "common/TestSupport.h"
#include "core/document/LinkDatabase.h"
#include "core/platform/Paths.h"
#include "core/storage/ConflictCopies.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

using TestSupport::SyncthingPair;

namespace {

std::set<std::string> Contents(const std::vector<QString>& files)
{
    std::set<std::string> contents;
    for (const QString& file : files)
        contents.insert(TestSupport::ReadAll(file));
    return contents;
}

std::set<std::string> StoredUrls(const QString& db)
{
    LinkDatabase fresh;
    std::set<std::string> urls;
    if (ReadDatabaseFile(Paths::FromQt(db), fresh, {}).outcome != LoadOutcome::Loaded)
        qFatal("cannot read %s", qPrintable(db));
    for (const auto& link : fresh.links)
        urls.emplace(link->url);
    return urls;
}

// A bookmark file of the links http://HOST.example/ for each host.
QString Bookmarks(const QString& folder, const std::string& name,
                  const std::vector<std::string>& hosts)
{
    std::string page = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (const std::string& host : hosts)
        page += "    <DT><A HREF=\"http://" + host + ".example/\">" + host + "</A>\n";
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
    TestSupport::WriteAll(path, page + "</DL><p>\n");
    return path;
}

QString Name(const std::string& path)
{
    return QFileInfo(Paths::ToQt(path)).fileName();
}

// The description of each link of the database, by URL.
std::map<std::string, std::string> Descriptions(const QString& db)
{
    LinkDatabase fresh;
    std::map<std::string, std::string> descriptions;
    if (ReadDatabaseFile(Paths::FromQt(db), fresh, {}).outcome != LoadOutcome::Loaded)
        qFatal("cannot read %s", qPrintable(db));
    for (const auto& link : fresh.links) {
        if (link->active)
            descriptions.emplace(link->url.str(), link->description.str());
    }
    return descriptions;
}

// The real zendrel-cli as one machine runs it: a home of its own, with its trash
// (XDG_DATA_HOME) and its bases (XDG_STATE_HOME) in it.
TestSupport::CliOutcome RunOn(const QString& home, const QStringList& arguments)
{
    QDir().mkpath(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start(QStringLiteral(ZENDREL_CLI_PROGRAM), arguments);
    TestSupport::CliOutcome outcome;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        outcome.err = "zendrel-cli " + arguments.join(' ').toStdString() + " did not end";
        return outcome;
    }
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
}

} // namespace

// Two real Syncthing instances on the loopback, one folder between them.
class TestSyncthing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileArrivesAndAConflictLeavesOneCopyOnBothSides()
    {
        TestSupport::WorkFolder work;
        SyncthingPair sync(work.path(), QStringLiteral(SYNCTHING_PROGRAM));
        QCOMPARE(sync.Start(), QString());
        const QString db = QStringLiteral("links.zdd");
        const QString a = sync.File(SyncthingPair::A, db);
        const QString b = sync.File(SyncthingPair::B, db);

        TestSupport::WriteAll(a, "written on a\n");
        // The lock and the backup stay on their machine.
        TestSupport::WriteAll(a + QStringLiteral(".lock"), "1\nzendrel\na.example\n");
        TestSupport::WriteAll(a + QStringLiteral(".bak"), "before\n");
        QCOMPARE(sync.WaitInSync(), QString());
        QCOMPARE(TestSupport::ReadAll(b), std::string("written on a\n"));
        QVERIFY(!QFile::exists(b + QStringLiteral(".lock")));
        QVERIFY(!QFile::exists(b + QStringLiteral(".bak")));

        // Both change the file while they cannot see each other.
        QCOMPARE(sync.Apart([&] {
            TestSupport::WriteAll(a, "changed on a\n");
            TestSupport::WriteAll(b, "changed on b, at more length\n");
        }),
                 QString());
        QCOMPARE(sync.WaitForConflictCopies(db), QString());

        const std::vector<std::string> onA = ConflictCopies(Paths::FromQt(a));
        const std::vector<std::string> onB = ConflictCopies(Paths::FromQt(b));
        QCOMPARE(onA.size(), size_t(1));
        QCOMPARE(onB.size(), size_t(1));
        const QString name = Name(onA[0]);
        qInfo("Syncthing's conflict copy: %s", qPrintable(name));
        QCOMPARE(Name(onB[0]), name);
        // Named after one of the two machines.
        const QRegularExpression form(
            QStringLiteral("^links\\.sync-conflict-\\d{8}-\\d{6}-(%1|%2)\\.zdd$")
                .arg(sync.ShortId(SyncthingPair::A), sync.ShortId(SyncthingPair::B)));
        QVERIFY2(form.match(name).hasMatch(), qPrintable(name));
        // Nothing lost: each side holds both changes, one in the file and one in the copy, and
        // both sides the same.
        const std::set<std::string> both{"changed on a\n", "changed on b, at more length\n"};
        QCOMPARE(Contents({a, Paths::ToQt(onA[0])}), both);
        QCOMPARE(TestSupport::ReadAll(b), TestSupport::ReadAll(a));
        QCOMPARE(TestSupport::ReadAll(Paths::ToQt(onB[0])),
                 TestSupport::ReadAll(Paths::ToQt(onA[0])));
    }

    void databaseChangedThroughTheCliOnBothSidesKeepsEachSideWhole()
    {
        TestSupport::WorkFolder work;
        SyncthingPair sync(work.path(), QStringLiteral(SYNCTHING_PROGRAM));
        QCOMPARE(sync.Start(), QString());
        const QString db = QStringLiteral("links.zdd");
        const QString a = sync.File(SyncthingPair::A, db);
        const QString b = sync.File(SyncthingPair::B, db);
        const auto import = [&](const QString& into, const std::string& file,
                                const std::vector<std::string>& hosts) {
            return TestSupport::RunCli(
                {QStringLiteral("import"), into, Bookmarks(work.path(), file, hosts)});
        };

        TestSupport::CliOutcome run = import(a, "first.html", {"one", "two"});
        QCOMPARE(run.err, std::string());
        QCOMPARE(sync.WaitInSync(), QString());
        QCOMPARE(StoredUrls(b),
                 (std::set<std::string>{"http://one.example/", "http://two.example/"}));

        std::vector<TestSupport::CliOutcome> apart;
        QCOMPARE(sync.Apart([&] {
            apart.push_back(import(a, "on-a.html", {"from-a"}));
            apart.push_back(import(b, "on-b.html", {"from-b"}));
        }),
                 QString());
        for (const TestSupport::CliOutcome& outcome : apart) {
            QCOMPARE(outcome.err, std::string());
            QCOMPARE(outcome.out, std::string("1 New link imported from 1 HTML file.\n"));
        }
        QCOMPARE(sync.WaitForConflictCopies(db), QString());

        // One side's database won the name, the other's is the copy, whole: on both machines
        // the same two databases.
        const std::set<std::string> first{"http://one.example/", "http://two.example/"};
        std::set<std::string> fromA = first, fromB = first;
        fromA.insert("http://from-a.example/");
        fromB.insert("http://from-b.example/");
        for (SyncthingPair::Side side : {SyncthingPair::A, SyncthingPair::B}) {
            const QString here = sync.File(side, db);
            const std::vector<std::string> copies = ConflictCopies(Paths::FromQt(here));
            QCOMPARE(copies.size(), size_t(1));
            const std::set<std::set<std::string>> held{StoredUrls(here),
                                                       StoredUrls(Paths::ToQt(copies[0]))};
            QCOMPARE(held, (std::set<std::set<std::string>>{fromA, fromB}));
        }
        QCOMPARE(TestSupport::ReadAll(b), TestSupport::ReadAll(a));
        // The lock files were made and removed on each side; none came over.
        QVERIFY(!QFile::exists(a + QStringLiteral(".lock")));
        QVERIFY(!QFile::exists(b + QStringLiteral(".lock")));
    }

    // Both machines edit the database through zendrel-cli while they cannot see each other: on
    // each a link added, one edited, one deleted, and the description of one link changed on
    // both. Syncthing leaves a conflict copy; zendrel-cli sync on one machine merges it and moves
    // it to the trash, and once the two are in step again both hold every change of both sides in
    // one file, and no copy.
    void editsOnBothMachinesAreMergedByZendrelSync()
    {
        TestSupport::WorkFolder work;
        SyncthingPair sync(work.path(), QStringLiteral(SYNCTHING_PROGRAM));
        QCOMPARE(sync.Start(), QString());
        const QString db = QStringLiteral("links.zdd");
        const std::array<QString, 2> file = {sync.File(SyncthingPair::A, db),
                                             sync.File(SyncthingPair::B, db)};
        const std::array<QString, 2> home = {work.path() + QStringLiteral("/machine-a"),
                                             work.path() + QStringLiteral("/machine-b")};
        std::vector<std::string> failures;
        const auto on = [&](SyncthingPair::Side side, const QStringList& arguments) {
            const TestSupport::CliOutcome run = RunOn(home[side], arguments);
            if (run.status != 0)
                failures.push_back(arguments.join(' ').toStdString() + ": " + run.err);
            return run;
        };

        on(SyncthingPair::A,
           {"import", file[0],
            Bookmarks(work.path(), "start.html", {"one", "two", "three", "four", "five"})});
        QCOMPARE(sync.WaitInSync(), QString());
        // B reads what came from A: that is its base.
        QCOMPARE(on(SyncthingPair::B, {"list", file[1]}).out.empty(), false);

        QCOMPARE(sync.Apart([&] {
            on(SyncthingPair::A,
               {"add", file[0], "http://new-a.example/", "--description", "New on A"});
            on(SyncthingPair::A, {"edit", file[0], "1", "--description", "One, edited on A"});
            on(SyncthingPair::A, {"edit", file[0], "4", "--description", "Four on A"});
            on(SyncthingPair::A, {"delete", file[0], "--url", "http://two.example/"});
            on(SyncthingPair::B,
               {"add", file[1], "http://new-b.example/", "--description", "New on B"});
            on(SyncthingPair::B, {"edit", file[1], "3", "--description", "Three, edited on B"});
            on(SyncthingPair::B, {"edit", file[1], "4", "--description", "Four on B"});
            on(SyncthingPair::B, {"delete", file[1], "--url", "http://five.example/"});
        }),
                 QString());
        QVERIFY2(failures.empty(), failures.empty() ? "" : failures.front().c_str());
        QCOMPARE(sync.WaitForConflictCopies(db), QString());
        for (SyncthingPair::Side side : {SyncthingPair::A, SyncthingPair::B}) {
            for (const std::string& copy : ConflictCopies(Paths::FromQt(file[side])))
                qInfo("Syncthing's conflict copy on %c: %s", side == SyncthingPair::A ? 'A' : 'B',
                      qPrintable(Name(copy)));
        }
        const std::vector<std::string> copies = ConflictCopies(Paths::FromQt(file[0]));
        QCOMPARE(copies.size(), size_t(1));

        const TestSupport::CliOutcome merged =
            on(SyncthingPair::A, {"sync", file[0], "--prefer", "newer"});
        QVERIFY2(merged.status == 0, merged.err.c_str());
        qInfo("zendrel-cli sync on A: %s", merged.out.c_str());
        QVERIFY2(merged.out.ends_with(", 1 conflict.\n"), merged.out.c_str());
        // The copy is in A's trash, whence it can be restored.
        QVERIFY(QFile::exists(home[0] + QStringLiteral("/.local/share/Trash/files/") +
                              Name(copies[0])));
        QCOMPARE(sync.WaitInSync(), QString());

        const std::map<std::string, std::string> onA = Descriptions(file[0]);
        QCOMPARE(TestSupport::ReadAll(file[1]), TestSupport::ReadAll(file[0]));
        QCOMPARE(onA.size(), size_t(5));
        QCOMPARE(onA.at("http://new-a.example/"), std::string("New on A"));
        QCOMPARE(onA.at("http://new-b.example/"), std::string("New on B"));
        QCOMPARE(onA.at("http://one.example/"), std::string("One, edited on A"));
        QCOMPARE(onA.at("http://three.example/"), std::string("Three, edited on B"));
        // Both changed four the same day: --prefer newer cannot tell them apart and keeps the
        // value of the file the merge ran on, whichever side's Syncthing kept under the name.
        const std::string four = onA.at("http://four.example/");
        qInfo("four.example after the merge: %s", four.c_str());
        QVERIFY2(four == "Four on A" || four == "Four on B", four.c_str());
        for (SyncthingPair::Side side : {SyncthingPair::A, SyncthingPair::B})
            QVERIFY(ConflictCopies(Paths::FromQt(file[side])).empty());
    }
};

QTEST_GUILESS_MAIN(TestSyncthing)
#include "tst_syncthing.moc"
