#include "common/CliRun.h"
#include "common/DatabaseSketch.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using TestSupport::ReadAll;
using TestSupport::RunCli;
using TestSupport::Sketch;
using TestSupport::SketchText;
using TestSupport::WriteAll;

namespace {

// HOME and the XDG folders of the state (the bases) and the data (the trash) in the test's own
// folder, put back after.
class OwnHome
{
public:
    explicit OwnHome(const QString& folder)
    {
        for (const char* name : {"HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
            saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        QDir().mkpath(folder + QStringLiteral("/home"));
        qputenv("HOME", QFile::encodeName(folder + QStringLiteral("/home")));
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder + QStringLiteral("/state")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + QStringLiteral("/data")));
    }
    ~OwnHome()
    {
        for (const Saved& s : saved) {
            if (s.had)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    struct Saved
    {
        const char* name;
        QByteArray value;
        bool had;
    };
    std::vector<Saved> saved;
};

// A work folder of its own with its own home: every test starts without a base.
struct Folder
{
    TestSupport::WorkFolder work;
    OwnHome home{work.path()};

    QString Path(const QString& name) const { return work.QPath(name); }
    void Write(const QString& name, const QStringList& sketch) const
    {
        WriteAll(Path(name), SketchText(sketch));
    }
    // The links of a database file, as sketched.
    QStringList Links(const QString& name) const
    {
        LinkDatabase db;
        if (ReadDatabaseFile(Path(name).toStdString(), db, DatabaseReadOptions{}).outcome !=
            LoadOutcome::Loaded)
            return {QStringLiteral("(no database)")};
        QStringList links = Sketch(db).filter(QRegularExpression(QStringLiteral("^L ")));
        for (QString& link : links)
            link = link.section(u'|', 0, 1);
        return links;
    }
};

} // namespace

class TestSyncCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A field changed two ways: listed and nothing saved, unless --prefer settles it.
    void conflictsAreListedOrSettled_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("description");
        QTest::newRow("asked") << QStringList() << 1 << "Old";
        QTest::newRow("mine") << QStringList{"--prefer", "mine"} << 0 << "Mine";
        QTest::newRow("theirs") << QStringList{"--prefer", "theirs"} << 0 << "Theirs";
        QTest::newRow("newer") << QStringList{"--prefer", "newer"} << 0 << "Theirs";
        QTest::newRow("no such side") << QStringList{"--prefer", "both"} << 2 << "Old";
    }

    void conflictsAreListedOrSettled()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, description);
        const Folder folder;
        folder.Write("base.zdd", {"L http://a/|Old|0|||0|2026-12-01", "L http://b/|B"});
        folder.Write("links.zdd", {"L http://a/|Mine|0|||0|2026-12-02", "L http://b/|B"});
        folder.Write("other.zdd", {"L http://a/|Theirs|0|||0|2026-12-09", "L http://c/|C"});
        const std::string mine = ReadAll(folder.Path("links.zdd"));

        const auto run =
            RunCli(QStringList{"merge", folder.Path("links.zdd"), folder.Path("other.zdd"),
                               "--base", folder.Path("base.zdd")} +
                   options);
        QCOMPARE(run.status, status);
        if (status == 1) {
            QCOMPARE(run.out, std::string("link\thttp://a/\tDescription\tMine\tTheirs\n"));
            QVERIFY(run.err.starts_with("zendrel-cli: 1 conflicts; nothing was saved"));
        }
        if (status != 0) {
            QCOMPARE(ReadAll(folder.Path("links.zdd")), mine);
            QVERIFY(!QFile::exists(folder.Path("links.zdd.bak")));
            return;
        }
        // a's dates merge to theirs' later one whichever description wins: changed.
        QCOMPARE(run.out, std::string("1 link added, 1 changed, 1 deleted, 1 conflict.\n"));
        QCOMPARE(folder.Links("links.zdd"),
                 (QStringList{"L http://a/|" + description, "L http://c/|C"}));
        QCOMPARE(ReadAll(folder.Path("links.zdd.bak")), mine);
    }

    // The counts as this side sees them, and a merge that would delete too much.
    void aLargeDeleteNeedsAllowDeletes_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("refused") << false;
        QTest::newRow("allowed") << true;
    }

    void aLargeDeleteNeedsAllowDeletes()
    {
        QFETCH(bool, allow);
        const Folder folder;
        QStringList all;
        for (int i = 0; i < 30; ++i)
            all << QStringLiteral("L http://x/%1|x%1").arg(i);
        folder.Write("base.zdd", all);
        folder.Write("links.zdd", all);
        folder.Write("other.zdd", all.mid(25));
        const std::string mine = ReadAll(folder.Path("links.zdd"));
        QStringList arguments{"merge", folder.Path("links.zdd"), folder.Path("other.zdd"), "--base",
                              folder.Path("base.zdd")};
        if (allow)
            arguments << "--allow-deletes";
        const auto run = RunCli(arguments);
        if (!allow) {
            QCOMPARE(run.status, 1);
            QVERIFY2(run.err.find("would delete 25 of the 30 links") != std::string::npos,
                     run.err.c_str());
            QCOMPARE(ReadAll(folder.Path("links.zdd")), mine);
            return;
        }
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("0 links added, 0 changed, 25 deleted, 0 conflicts.\n"));
        QCOMPARE(folder.Links("links.zdd").size(), 5);
    }

    // Without --base the merge starts from what this machine last read of the database: the
    // first merge has none and is a union; the second knows what the first read.
    void theBaseOfTheLastReadIsUsedNextTime()
    {
        const Folder folder;
        folder.Write("links.zdd", {"L http://a/|A", "L http://b/|B", "L http://c/|C"});
        folder.Write("other.zdd", {"L http://a/|A", "L http://b/|B", "L http://c/|C"});
        auto run = RunCli({"merge", folder.Path("links.zdd"), folder.Path("other.zdd")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("0 links added, 0 changed, 0 deleted, 0 conflicts.\n"));

        // c deleted here, d added there: without the base c would come back.
        folder.Write("links.zdd", {"L http://a/|A", "L http://b/|B"});
        folder.Write("other.zdd",
                     {"L http://a/|A", "L http://b/|B", "L http://c/|C", "L http://d/|D"});
        run = RunCli({"merge", folder.Path("links.zdd"), folder.Path("other.zdd")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("1 link added, 0 changed, 0 deleted, 0 conflicts.\n"));
        QCOMPARE(folder.Links("links.zdd"),
                 (QStringList{"L http://a/|A", "L http://b/|B", "L http://d/|D"}));
    }

    // A merge that stops at a conflict leaves the base as it was: run again with --prefer, it
    // still knows that m is new here and b was deleted there.
    void aStoppedMergeKeepsItsBase()
    {
        const Folder folder;
        const QStringList shared = {"L http://a/|A", "L http://b/|B"};
        folder.Write("links.zdd", shared);
        folder.Write("other.zdd", shared);
        QCOMPARE(RunCli({"merge", folder.Path("links.zdd"), folder.Path("other.zdd")}).status, 0);

        folder.Write("links.zdd", {"L http://a/|Mine", "L http://b/|B", "L http://m/|M"});
        folder.Write("other.zdd", {"L http://a/|Theirs", "L http://t/|T"});
        QCOMPARE(RunCli({"merge", folder.Path("links.zdd"), folder.Path("other.zdd")}).status, 1);
        const auto run = RunCli(
            {"merge", folder.Path("links.zdd"), folder.Path("other.zdd"), "--prefer", "theirs"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, std::string("1 link added, 1 changed, 1 deleted, 1 conflict.\n"));
        QCOMPARE(folder.Links("links.zdd"),
                 (QStringList{"L http://a/|Theirs", "L http://m/|M", "L http://t/|T"}));
    }

    // sync merges every conflict copy of the database and moves them to the trash; other files
    // stay.
    void syncMergesAndTrashesTheConflictCopies()
    {
        const Folder folder;
        const QStringList shared = {"L http://a/|A", "L http://b/|B"};
        folder.Write("links.zdd", shared);
        QCOMPARE(RunCli({"sync", folder.Path("links.zdd")}).out,
                 "No conflict copies of " + folder.Path("links.zdd").toStdString() + " found.\n");

        folder.Write("links.zdd", shared + QStringList{"L http://mine/|M"});
        const QStringList copies = {"links.sync-conflict-20261221-101010-ABC1234.zdd",
                                    "links (conflicted copy 2026-12-21 101010).zdd",
                                    "links (Ann's conflicted copy 2026-12-21).zdd"};
        for (int i = 0; i < copies.size(); ++i)
            folder.Write(copies[i],
                         shared + QStringList{QStringLiteral("L http://copy%1/|C%1").arg(i)});
        const QStringList others = {"other.sync-conflict-20261221-101010-ABC1234.zdd",
                                    "links.sync-conflict-2026.zdd", "links.zdd.bak"};
        for (const QString& name : others)
            folder.Write(name, {"L http://never/|N"});

        const auto run = RunCli({"sync", folder.Path("links.zdd")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.out, std::string("3 links added, 0 changed, 0 deleted, 0 conflicts.\n"));
        QStringList links = folder.Links("links.zdd");
        links.sort();
        QCOMPARE(links,
                 (QStringList{"L http://a/|A", "L http://b/|B", "L http://copy0/|C0",
                              "L http://copy1/|C1", "L http://copy2/|C2", "L http://mine/|M"}));
        QStringList trashed = QDir(folder.Path("data/Trash/files")).entryList(QDir::Files);
        trashed.sort();
        QStringList expected = copies;
        expected.sort();
        QCOMPARE(trashed, expected);
        for (const QString& name : copies)
            QVERIFY2(!QFile::exists(folder.Path(name)), qPrintable(name));
        QVERIFY(!QFile::exists(folder.Path("files")));
        for (const QString& name : others) {
            if (name != QLatin1String("links.zdd.bak"))
                QCOMPARE(folder.Links(name), QStringList{"L http://never/|N"});
        }
    }

    // Two machines share the folder; while the sync between them is paused each edits and saves
    // (one of them twice), then the sync tool keeps one version under the name and the other as
    // a conflict copy. sync on the first machine finds the version both went apart from and
    // keeps every change of both sides.
    void twoMachinesThatWroteWhileApart_data()
    {
        QTest::addColumn<bool>("oursKeepsTheName");
        QTest::newRow("theirs under the name") << false;
        QTest::newRow("ours under the name") << true;
    }

    void twoMachinesThatWroteWhileApart()
    {
        QFETCH(bool, oursKeepsTheName);
        const Folder folder;
        QDir().mkpath(folder.Path("a"));
        QDir().mkpath(folder.Path("b"));
        const QString onA = folder.Path("a/links.zdd");
        const QString onB = folder.Path("b/links.zdd");
        // Each machine has its own state folder; what it does to its copy of the file is what
        // the window or zendrel-cli do: a load, an edit, a save.
        auto machine = [&](const char* name, const QString& path, auto edit) {
            qputenv("XDG_STATE_HOME", QFile::encodeName(folder.Path(name)));
            Document doc;
            doc.dbPath = path.toStdString();
            if (LoadDatabase(doc, DatabaseReadOptions{}).outcome == LoadOutcome::NotFound)
                StartNewDatabase(doc, doc.dbPath, 0);
            edit(doc.db());
            QVERIFY(SaveDatabase(doc));
        };
        auto add = [](LinkDatabase& db, const char* url, const char* description) {
            db.links.push_back(
                std::make_unique<Link>(description, url, 0, "default", "", 0, "", ""));
        };
        auto copy = [](const QString& from, const QString& to) {
            QFile::remove(to);
            QVERIFY(QFile::copy(from, to));
        };

        machine("stateA", onA, [&](LinkDatabase& db) {
            add(db, "http://a/", "A");
            add(db, "http://b/", "B");
            add(db, "http://x/", "X");
        });
        copy(onA, onB);
        machine("stateB", onB, [&](LinkDatabase& db) {
            db.DeleteLinkRecords({db.links[2].get()});
            db.links[1]->description = "B by B";
            add(db, "http://c/", "C");
        });
        machine("stateA", onA, [](LinkDatabase& db) { db.links[0]->description = "A by A"; });
        machine("stateA", onA, [&](LinkDatabase& db) { add(db, "http://d/", "D"); });

        const QString conflict = folder.Path("a/links.sync-conflict-20261221-101010-BBBBBBB.zdd");
        if (oursKeepsTheName) {
            copy(onB, conflict);
        } else {
            copy(onA, conflict);
            copy(onB, onA);
        }
        qputenv("XDG_STATE_HOME", QFile::encodeName(folder.Path("stateA")));
        const auto run = RunCli({"sync", onA});
        QCOMPARE(run.status, 0);
        QStringList links = folder.Links("a/links.zdd");
        links.sort();
        QCOMPARE(links, (QStringList{"L http://a/|A by A", "L http://b/|B by B", "L http://c/|C",
                                     "L http://d/|D"}));
        QVERIFY(!QFile::exists(conflict));
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("merge without OTHER") << QStringList{"merge", "links.zdd"};
        QTest::newRow("merge, --base without FILE")
            << QStringList{"merge", "links.zdd", "other.zdd", "--base"};
        QTest::newRow("merge, unknown option")
            << QStringList{"merge", "links.zdd", "other.zdd", "--force"};
        QTest::newRow("sync of two") << QStringList{"sync", "links.zdd", "other.zdd"};
        QTest::newRow("sync, --base") << QStringList{"sync", "links.zdd", "--base", "b.zdd"};
    }

    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        const Folder folder;
        QCOMPARE(RunCli(arguments).status, 2);
        QVERIFY(!QFile::exists(folder.Path("links.zdd")));
    }
};

QTEST_GUILESS_MAIN(TestSyncCommands)
#include "tst_syncommands.moc"
