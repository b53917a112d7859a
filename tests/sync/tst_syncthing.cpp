#include "common/CliRun.h"
#include "common/SyncthingPair.h"
#include "common/TestSupport.h"
#include "core/document/LinkDatabase.h"
#include "core/platform/Paths.h"
#include "core/storage/ConflictCopies.h"
#include "core/storage/DatabaseFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestSyncthing)
#include "tst_syncthing.moc"
