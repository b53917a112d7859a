/*
 * Checks the record of link checks: how a series of results becomes a state and a line of text,
 * and how the record is written to disk and read back. Results are built by two small helpers and
 * given to Record with explicit times, so nothing depends on the clock. Before each test
 * XDG_STATE_HOME is pointed at a new temporary folder, which has to happen before a store works
 * out its file path. The later tests save and reload a store, and read a file with broken lines in
 * it.
 */
#include "core/health/HealthStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int64_t kHour = 60 * 60;
constexpr int64_t kDay = 24 * kHour;

// Builds the result of a request that got an HTTP answer; any status counts as an answer, 404 and
// 500 included.
LinkCheckResult Answer(int status)
{
    LinkCheckResult result;
    result.outcome = LinkCheckResult::Outcome::Http;
    result.status = status;
    result.finalUrl = "http://example.org/";
    return result;
}

// Builds a result without an HTTP answer. The status keeps its default, so the outcome alone tells
// what happened.
LinkCheckResult Failure(LinkCheckResult::Outcome outcome)
{
    LinkCheckResult result;
    result.outcome = outcome;
    result.finalUrl = "http://example.org/";
    return result;
}

} // namespace

class TestHealthStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test and each data row, so no row sees a file left by another.
    // Assigning the new folder deletes the one before it.
    void init()
    {
        state = std::make_unique<QTemporaryDir>();
        QVERIFY(state->isValid());
        qputenv("XDG_STATE_HOME", state->path().toUtf8());
    }

    // A run of checks, each `hours` after the first, with what it found (0: a timeout).
    void stateAfterChecks_data()
    {
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        using S = HealthStore::State;
        QTest::newRow("one good check")
            << QList<int>{0} << QList<int>{200} << int(S::Ok) << "ok: 200, 2 hours ago";
        QTest::newRow("one failure is failed once")
            << QList<int>{0} << QList<int>{404} << int(S::FailedOnce)
            << "failed once: 404, 2 hours ago";
        // 23 hours fall short of the day that is needed for dead. The text names the latest
        // failure, the timeout, and not the 404 before it.
        QTest::newRow("two failures within a day")
            << QList<int>{0, 23} << QList<int>{404, 0} << int(S::FailedOnce)
            << "failed once: timeout, 2 hours ago";
        // Exactly 24 hours are enough, so the limit itself counts as a day.
        QTest::newRow("two failures a day apart")
            << QList<int>{0, 24} << QList<int>{0, 500} << int(S::Dead) << "dead: 500, 2 hours ago";
        // The two 404s are 48 hours apart, but the 200 between them ends the first run of
        // failures, and the last one counts as a first failure.
        QTest::newRow("a good answer between starts again")
            << QList<int>{0, 24, 48} << QList<int>{404, 200, 404} << int(S::FailedOnce)
            << "failed once: 404, 2 hours ago";
        QTest::newRow("good after dead") << QList<int>{0, 30, 60} << QList<int>{404, 404, 200}
                                         << int(S::Ok) << "ok: 200, 2 hours ago";
        // The time is measured from the first failure of the run: 25 hours in all, though the
        // neighbouring checks are only 12 and 13 hours apart.
        QTest::newRow("three failures, the first a day before the last")
            << QList<int>{0, 12, 25} << QList<int>{0, 0, 0} << int(S::Dead)
            << "dead: timeout, 2 hours ago";
    }

    void stateAfterChecks()
    {
        // The fetched state hides the member of the same name inside this function; here it is the
        // expected state as a number.
        QFETCH(QList<int>, hours);
        QFETCH(QList<int>, statuses);
        QFETCH(int, state);
        QFETCH(QString, text);
        HealthStore store;
        const int64_t start = 1'700'000'000;
        for (qsizetype i = 0; i < hours.size(); ++i) {
            const LinkCheckResult result =
                statuses[i] == 0 ? Failure(LinkCheckResult::Outcome::Timeout) : Answer(statuses[i]);
            store.Record("http://example.org/", result, start + hours[i] * kHour);
        }
        QCOMPARE(int(store.StateOf("http://example.org/")), state);
        // The text is asked for two hours after the last check, which is why each row ends in "2
        // hours ago" whatever its hours are.
        const int64_t later = start + hours.last() * kHour + 2 * kHour;
        QCOMPARE(store.StatusText("http://example.org/", later), text);
        const bool failed =
            state == int(HealthStore::State::FailedOnce) || state == int(HealthStore::State::Dead);
        QCOMPARE(store.LastCheckFailed("http://example.org/"), failed);
    }

    void keptPerDatabaseOutsideIt()
    {
        // The database's folder is separate from the state folder, so the check at the end can
        // tell whether anything was written beside the database.
        QTemporaryDir data;
        const QString db = data.filePath(QStringLiteral("links.zdd"));
        const QString other = data.filePath(QStringLiteral("other/links.zdd"));
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("other")));
        {
            // The block ends the first store's life before another one opens the same record, so
            // what is read below can only have come from the disk.
            HealthStore store(db);
            store.Record("http://a.example/", Answer(404), 1000);
            store.Record("http://a.example/", Answer(404), 1000 + kDay);
            store.Record("http://b.example/", Answer(301), 1000);
            // Of the five addresses recorded, two come back after the reload. Skipped and
            // unchecked links have no finding to keep, and the tab in the last address would split
            // its line, since tabs separate the fields of the file.
            store.Record("ftp://c.example/", Failure(LinkCheckResult::Outcome::Skipped), 1000);
            store.Record("http://d.example/", Failure(LinkCheckResult::Outcome::NotChecked), 1000);
            store.Record("http://e\texample/", Answer(200), 1000);
            QVERIFY(store.Save());
            QVERIFY(store.Path().startsWith(state->path() + QStringLiteral("/zendrel/health/")));
        }
        HealthStore again(db);
        QCOMPARE(int(again.Size()), 2);
        QCOMPARE(int(again.StateOf("http://a.example/")), int(HealthStore::State::Dead));
        const HealthStore::Entry* moved = again.Find("http://b.example/");
        QVERIFY(moved);
        QCOMPARE(moved->status, 301);
        QCOMPARE(moved->checkedAt, int64_t(1000));
        QCOMPARE(QString::fromStdString(moved->finalUrl), QStringLiteral("http://example.org/"));
        // Another database of the same name has its own.
        QVERIFY(HealthStore::FileFor(db) != HealthStore::FileFor(other));
        QCOMPARE(int(HealthStore(other).Size()), 0);
        // The database's folder holds nothing of it.
        QCOMPARE(QDir(data.path()).entryList(QDir::Files).size(), 0);
    }

    void aDamagedFileKeepsTheGoodLines()
    {
        const QString db = state->filePath(QStringLiteral("x.zdd"));
        // QFile creates a file but not the folders above it, so they have to exist before the
        // open.
        QVERIFY(QDir().mkpath(QFileInfo(HealthStore::FileFor(db)).absolutePath()));
        QFile file(HealthStore::FileFor(db));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // After the heading, a full line has eight fields parted by tabs. The line for b has a
        // letter where a number belongs and the line for c ends after three fields; both are
        // passed over, and the good line for d after them is still read.
        file.write("ZENDREL HEALTH 1\n"
                   "http://a/\t404\t404\tdead\t10\t10\t1\thttp://a/\n"
                   "http://b/\t404\tx\tdead\t10\t10\t1\thttp://b/\n"
                   "http://c/\t200\t200\n"
                   "http://d/\t200\t200\tok\t10\t0\t0\thttp://d/\n");
        // Closing writes out the buffered text, so that the store finds the whole file.
        file.close();
        HealthStore store(db);
        QCOMPARE(int(store.Size()), 2);
        QVERIFY(store.LastCheckFailed("http://a/"));
        QCOMPARE(int(store.StateOf("http://d/")), int(HealthStore::State::Ok));
    }

private:
    // Keeps the folder on disk for as long as a test uses it; the folder is removed when this is
    // replaced or destroyed.
    std::unique_ptr<QTemporaryDir> state;
};

QTEST_GUILESS_MAIN(TestHealthStore)
#include "tst_healthstore.moc"
