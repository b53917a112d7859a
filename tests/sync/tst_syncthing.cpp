#include "common/SyncthingPair.h"
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "core/sync/ConflictCopies.h"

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
        QCOMPARE(sync.Pause(), QString());
        TestSupport::WriteAll(a, "changed on a\n");
        TestSupport::WriteAll(b, "changed on b, at more length\n");
        QCOMPARE(sync.Scan(SyncthingPair::A), QString());
        QCOMPARE(sync.Scan(SyncthingPair::B), QString());
        QCOMPARE(sync.Resume(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(ConflictCopies(Paths::FromQt(a)).size() == 1 &&
                                     ConflictCopies(Paths::FromQt(b)).size() == 1,
                                 120000);
        QCOMPARE(sync.WaitInSync(), QString());

        const std::vector<std::string> onA = ConflictCopies(Paths::FromQt(a));
        const std::vector<std::string> onB = ConflictCopies(Paths::FromQt(b));
        QCOMPARE(onA.size(), size_t(1));
        QCOMPARE(onB.size(), size_t(1));
        const QString name = QFileInfo(Paths::ToQt(onA[0])).fileName();
        qInfo("Syncthing's conflict copy: %s", qPrintable(name));
        QCOMPARE(QFileInfo(Paths::ToQt(onB[0])).fileName(), name);
        // Named after the machine whose change lost the file's name.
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
};

QTEST_GUILESS_MAIN(TestSyncthing)
#include "tst_syncthing.moc"
