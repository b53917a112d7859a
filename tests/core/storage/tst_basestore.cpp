/*
 * Tests of the base that BaseStore keeps for a database file: the copy of an earlier version that
 * a later merge can start from. The tests save and load a Document as the program does and then
 * compare the stored base with the bytes they expect. The base lies under XDG_STATE_HOME, so tests
 * that write one first point that variable into a temporary folder, through a guard that has to
 * live as long as the store is used. Further tests cover the folder's place, the names of conflict
 * copies and a state folder that cannot be written.
 */
#include "common/DatabaseSketch.h"
#include "common/TestSupport.h"
#include "core/storage/BaseStore.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using TestSupport::ReadAll;
using TestSupport::SketchText;
using TestSupport::WriteAll;

namespace {

// An environment variable set for the life of the object, and put back after.
class EnvironmentValue
{
public:
    // The old value is fetched in the initialisers, before the body changes the variable. The name
    // is kept as a pointer, not copied, so it must outlive the object; the tests pass string
    // literals.
    EnvironmentValue(const char* name_, const QString& value)
        : name(name_)
        , old(qgetenv(name_))
        , had(qEnvironmentVariableIsSet(name_))
    {
        // A null string removes the variable, while an empty one sets it to nothing.
        // theFolderFollowsXdg has a row for both cases, so isEmpty would not do here.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~EnvironmentValue()
    {
        // qgetenv gives an empty array both for an unset variable and for an empty one; the flag
        // tells them apart, so that an unset variable is removed again and not left behind empty.
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    // A copy would put the old value back a second time, possibly over a value set in between.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name;
    QByteArray old;
    bool had;
};

// A missing base gives the text "(none)", so a comparison fails with readable output. The path is
// worked out at each call and depends on the environment at that moment.
std::string BaseBytes(const std::string& dbPath)
{
    const QString path = QString::fromStdString(BaseStore::PathFor(dbPath));
    return QFile::exists(path) ? ReadAll(path) : std::string("(none)");
}

// Goes through LoadDatabase, not ReadDatabaseFile, because loading a document is the step that may
// replace the base. The path is set first, as LoadDatabase takes it from the document. The
// function returns nothing, which QCOMPARE needs.
void Load(Document& doc, const std::string& path)
{
    doc.dbPath = path;
    QCOMPARE(LoadDatabase(doc, DatabaseReadOptions{}).outcome, LoadOutcome::Loaded);
}

} // namespace

class TestBaseStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFolderFollowsXdg_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        // An absolute path is used as it is, with "zendrel/bases" below it. The three other rows
        // fall back to .local/state in the home folder: unset, empty, and relative, which the XDG
        // rules tell programs to ignore.
        QTest::newRow("set") << "/srv/state"
                             << "/srv/state/zendrel/bases";
        QTest::newRow("unset") << QString() << "/home/u/.local/state/zendrel/bases";
        QTest::newRow("empty") << ""
                               << "/home/u/.local/state/zendrel/bases";
        QTest::newRow("relative, ignored") << "state"
                                           << "/home/u/.local/state/zendrel/bases";
    }

    void theFolderFollowsXdg()
    {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        // HOME is fixed too, so the fallback does not depend on who runs the test. Both variables
        // are put back when the guards leave scope, in reverse order.
        const EnvironmentValue home("HOME", QStringLiteral("/home/u"));
        const EnvironmentValue xdg("XDG_STATE_HOME", state);
        QCOMPARE(BaseStore::Folder(), expected);
    }

    // One base per database file: named after it, apart for two files of one name, the same
    // through a symbolic link.
    void aBaseFilePerDatabase()
    {
        const TestSupport::WorkFolder work;
        // Declared after the work folder and so destroyed before it: the variable is back to its
        // old value by the time the folder is removed.
        const EnvironmentValue xdg("XDG_STATE_HOME", work.QPath(QStringLiteral("state")));
        QDir().mkpath(work.QPath(QStringLiteral("a")));
        QDir().mkpath(work.QPath(QStringLiteral("b")));
        WriteAll(work.QPath(QStringLiteral("a/links.zdd")), SketchText({}));
        QFile::link(work.QPath(QStringLiteral("a/links.zdd")), work.QPath(QStringLiteral("c.zdd")));
        const std::string a = BaseStore::PathFor(work.Path(QStringLiteral("a/links.zdd")));
        // No file is ever written at b/links.zdd, so a base's path can be asked for before its
        // database exists.
        const std::string b = BaseStore::PathFor(work.Path(QStringLiteral("b/links.zdd")));
        // The name starts with the database's file name; what follows the dash has to tell files
        // of the same name in different folders apart, as the next check shows.
        QVERIFY(QString::fromStdString(a).startsWith(
            work.QPath(QStringLiteral("state/zendrel/bases/links.zdd-"))));
        QVERIFY(a != b);
        // The link is called c.zdd, yet the path equals that of a/links.zdd in full, so the name
        // comes from the file the link leads to.
        QCOMPARE(BaseStore::PathFor(work.Path(QStringLiteral("c.zdd"))), a);
    }

    // The base is a version known to others: what was read that this machine did not write, or
    // its first write when there is nothing else.
    void theBaseIsTheLastVersionFromElsewhere()
    {
        const TestSupport::WorkFolder work;
        const EnvironmentValue xdg("XDG_STATE_HOME", work.QPath(QStringLiteral("state")));
        const std::string path = work.Path(QStringLiteral("links.zdd"));
        // SketchText gives the bytes of a database with these links, so the file and the base can
        // be compared with it exactly. The three versions hold A, then A and B, then C alone.
        const std::string first = SketchText({"L http://a/|A"});
        const std::string second = SketchText({"L http://a/|A", "L http://b/|B"});
        const std::string outside = SketchText({"L http://c/|C"});

        Document doc;
        doc.dbPath = path;
        StartNewDatabase(doc, path, 0);
        doc.db().links.push_back(
            std::make_unique<Link>("A", "http://a/", 0, "default", "", 0, "", ""));
        // There is no base yet, so this first write becomes the base, and file and base hold the
        // same bytes.
        QVERIFY(SaveDatabase(doc));
        QCOMPARE(ReadAll(QString::fromStdString(path)), first);
        QCOMPARE(BaseBytes(path), first);

        // This machine's own writes, and reading them back, leave the base.
        doc.db().links.push_back(
            std::make_unique<Link>("B", "http://b/", 0, "default", "", 0, "", ""));
        QVERIFY(SaveDatabase(doc));
        // The file now holds A and B while the base still holds A alone. Reading it back must not
        // count as news from elsewhere, or the base would move up with our own saves.
        Load(doc, path);
        QCOMPARE(BaseBytes(path), first);

        // A file another machine wrote becomes the base when it is read, and stays through the
        // saves after it.
        WriteAll(QString::fromStdString(path), outside);
        Load(doc, path);
        QCOMPARE(BaseBytes(path), outside);
        doc.db().links.push_back(
            std::make_unique<Link>("D", "http://d/", 0, "default", "", 0, "", ""));
        QVERIFY(SaveDatabase(doc));
        QCOMPARE(BaseBytes(path), outside);

        // Even an earlier write of this machine read back is its own.
        WriteAll(QString::fromStdString(path), second);
        Load(doc, path);
        QCOMPARE(BaseBytes(path), outside);

        // While a sync tool's conflict copy waits to be merged, what is read is no base.
        const QString copy =
            work.QPath(QStringLiteral("links.sync-conflict-20261221-101010-ABC1234.zdd"));
        // What counts is that the copy exists beside the database; the file at the path itself is
        // new from outside and would otherwise become the base at once.
        WriteAll(copy, first);
        WriteAll(QString::fromStdString(path), SketchText({"L http://e/|E"}));
        Load(doc, path);
        QCOMPARE(BaseBytes(path), outside);
        QFile::remove(copy);
        // The same bytes are read a second time with the copy gone, and now they do become the
        // base. Having been read before does not rule them out.
        Load(doc, path);
        QCOMPARE(BaseBytes(path), SketchText({"L http://e/|E"}));

        LinkDatabase base;
        // The base is a full database file, so it can be read into a database of its own, apart
        // from the document.
        QCOMPARE(BaseStore::Read(path, base).outcome, LoadOutcome::Loaded);
        QCOMPARE(base.links.size(), size_t(1));
        QCOMPARE(base.links[0]->url, "http://e/");
    }

    void conflictCopiesAreKnownByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("Syncthing") << "links.sync-conflict-20261221-101010-ABC1234.zdd" << true;
        QTest::newRow("Nextcloud") << "links (conflicted copy 2026-12-21 101010).zdd" << true;
        QTest::newRow("Dropbox") << "links (Ann's conflicted copy 2026-12-21).zdd" << true;
        // Well formed as a copy, but of a database called "other". The part before the marker must
        // match the database's own name.
        QTest::newRow("another database's")
            << "other.sync-conflict-20261221-101010-ABC1234.zdd" << false;
        QTest::newRow("a backup") << "links.zdd.bak" << false;
        // The device id has three characters here against seven in the first row, so the pattern
        // must check its length.
        QTest::newRow("a short device id")
            << "links.sync-conflict-20261221-101010-ABC.zdd" << false;
    }

    void conflictCopiesAreKnownByName()
    {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        const TestSupport::WorkFolder work;
        WriteAll(work.QPath(QStringLiteral("links.zdd")), SketchText({}));
        // Checked once before the named file appears, so a later true can come from nothing but
        // that file.
        QVERIFY(!BaseStore::HasConflictCopies(work.Path(QStringLiteral("links.zdd"))));
        WriteAll(work.QPath(name), SketchText({}));
        QCOMPARE(BaseStore::HasConflictCopies(work.Path(QStringLiteral("links.zdd"))), copy);
    }

    // The base only helps a later merge: a state folder that cannot be written fails no save.
    void aBaseThatCannotBeWrittenFailsNoSave()
    {
        const TestSupport::WorkFolder work;
        // A plain file stands where the state folder should be, so no folder can be made below it
        // and storing the base must fail.
        WriteAll(work.QPath(QStringLiteral("state")), "a file, not a folder");
        const EnvironmentValue xdg("XDG_STATE_HOME", work.QPath(QStringLiteral("state")));
        const std::string path = work.Path(QStringLiteral("links.zdd"));
        Document doc;
        StartNewDatabase(doc, path, 0);
        // Marked as changed by hand, since nothing was added; that the mark is gone after the save
        // shows the save ran to its end in spite of the base.
        doc.SetModified(true);
        QVERIFY(SaveDatabase(doc));
        QVERIFY(!doc.modified);
        QCOMPARE(ReadAll(QString::fromStdString(path)), SketchText({}));
        Load(doc, path);
        LinkDatabase base;
        // With no base stored the answer is NotFound, not Failed, so a caller can tell a missing
        // base from a damaged one.
        QCOMPARE(BaseStore::Read(path, base).outcome, LoadOutcome::NotFound);
    }
};

QTEST_GUILESS_MAIN(TestBaseStore)
#include "tst_basestore.moc"
