/*
 * Tests of two steps in dealing with the copies that sync tools leave beside a database:
 * ConflictCopies finds them, and MoveToTrash puts one away so that it can be restored. The finder
 * is tried on real files in a temporary folder, first name by name and then for order, links and
 * missing folders. The trash test points HOME and XDG_DATA_HOME into its temporary folder, so the
 * user's own trash is not touched, and reads back both the moved file and the note written for it.
 */
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "core/storage/ConflictCopies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

namespace {

// Writes the file first and dates it afterwards, because writing would set the time to now again.
// With 3600 the file looks an hour old. setFileTime needs an open file, hence the second opening.
void Touch(const QString& path, qint64 secondsAgo)
{
    TestSupport::WriteAll(path, "copy of " + path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                          QFileDevice::FileModificationTime))
        qFatal("cannot date %s", qPrintable(path));
}

// Strips the folders and keeps the order, so a test can check names and sorting in one comparison.
std::vector<std::string> Names(const std::vector<std::string>& paths)
{
    std::vector<std::string> names;
    for (const std::string& path : paths)
        names.push_back(Paths::FromQt(QFileInfo(Paths::ToQt(path)).fileName()));
    return names;
}

// Sets an environment variable while it lives.
class ScopedEnv
{
public:
    // The earlier state is saved before the body overwrites it. The name is held as a pointer and
    // must stay valid until the destructor runs; a literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : name(name)
        , had(qEnvironmentVariableIsSet(name))
        , previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // An unset variable and an empty one give the same previous value, so the flag decides
        // between putting the value back and removing the variable.
        if (had)
            qputenv(name, previous);
        else
            qunsetenv(name);
    }
    // Two copies would both restore the variable, the later one perhaps undoing a newer setting.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name;
    bool had;
    QByteArray previous;
};

} // namespace

class TestConflictCopies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copyNames_data()
    {
        // A row gives the database's name, the name of a file beside it and whether that file
        // counts as a copy. The first group covers the forms of three sync tools, the second names
        // that come close and must be refused.
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");
        const QString links = QStringLiteral("links.zdd");
        // As Syncthing wrote it in the two-machine test.
        QTest::newRow("Syncthing")
            << links << "links.sync-conflict-20261221-101329-KFZRYUE.zdd" << true;
        QTest::newRow("Nextcloud")
            << links << "links (conflicted copy 2026-12-21 101010).zdd" << true;
        QTest::newRow("Nextcloud with the user's name")
            << links << "links (conflicted copy Jane Doe 2026-12-21 101010).zdd" << true;
        QTest::newRow("Dropbox") << links << "links (Jane's conflicted copy 2026-12-21).zdd"
                                 << true;
        QTest::newRow("Dropbox, the second that day")
            << links << "links (Jane's conflicted copy 2026-12-21 (1)).zdd" << true;
        // The same form as the Dropbox row above, but with the curly apostrophe U+2019; both
        // spellings have to match.
        QTest::newRow("Dropbox, a typographic apostrophe")
            << links << "links (Jane\u2019s conflicted copy 2026-12-21).zdd" << true;
        // The brackets belong to the database's own name and must be matched as plain characters,
        // not read as part of a pattern or of a tool's marker.
        QTest::newRow("a name with blanks and brackets")
            << "my links (2026).zdd"
            << "my links (2026).sync-conflict-20261221-101329-KFZRYUE.zdd" << true;
        // Without an extension nothing follows the device id, not even a dot.
        QTest::newRow("a name without an extension")
            << "links"
            << "links.sync-conflict-20261221-101329-KFZRYUE" << true;

        QTest::newRow("another database's copy")
            << links << "other.sync-conflict-20261221-101329-KFZRYUE.zdd" << false;
        // "mylinks" ends in "links", so the name has to be compared from its first character; a
        // search anywhere in it would accept this file.
        QTest::newRow("a database whose name ends the same")
            << links << "mylinks.sync-conflict-20261221-101329-KFZRYUE.zdd" << false;
        QTest::newRow("the backup") << links << "links.zdd.bak" << false;
        QTest::newRow("the lock file") << links << "links.zdd.lock" << false;
        // Here the name before the marker is "links.zdd" and the extension is "bak", so this is a
        // copy of links.zdd.bak and not of the database.
        QTest::newRow("a copy of the backup")
            << links << "links.zdd.sync-conflict-20261221-101329-KFZRYUE.bak" << false;
        QTest::newRow("another extension")
            << links << "links (conflicted copy 2026-12-21 101010).txt" << false;
        QTest::newRow("Syncthing's temporary file") << links << ".syncthing.links.zdd.tmp" << false;
        // The time has four digits, 1013, where the form has six, as in 101329.
        QTest::newRow("a short time")
            << links << "links.sync-conflict-20261221-1013-KFZRYUE.zdd" << false;
        QTest::newRow("a device id in lower case")
            << links << "links.sync-conflict-20261221-101329-kfzryue.zdd" << false;
        // Falls between two forms: the Nextcloud one needs a time after the date, the Dropbox one
        // a name before "conflicted".
        QTest::newRow("Nextcloud without the time")
            << links << "links (conflicted copy 2026-12-21).zdd" << false;
        QTest::newRow("Dropbox without a name")
            << links << "links (conflicted copy 2026-12-21 (1)).zdd" << false;
        // The name is right up to ".zdd", so the match must reach the very end to refuse it.
        QTest::newRow("something after the extension")
            << links << "links.sync-conflict-20261221-101329-KFZRYUE.zdd.tmp" << false;
    }
    void copyNames()
    {
        QFETCH(QString, database);
        QFETCH(QString, name);
        QFETCH(bool, isCopy);
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath(database), "database");
        Touch(work.QPath(name), 0);
        // The whole list is compared: one name or none at all. The database lies in the same
        // folder, so this also shows that it is not listed as a copy of itself.
        QCOMPARE(Names(ConflictCopies(work.Path(database))),
                 isCopy ? std::vector<std::string>{Paths::FromQt(name)}
                        : std::vector<std::string>{});
    }

    void copiesComeOldestFirstFromBesideTheFileItself()
    {
        TestSupport::WorkFolder work;
        QVERIFY(QDir().mkpath(work.QPath("Sync")));
        TestSupport::WriteAll(work.QPath("Sync/links.zdd"), "database");
        // Found through a link elsewhere, beside the file it leads to.
        QVERIFY(QFile::link(work.QPath("Sync/links.zdd"), work.QPath("alias.zdd")));
        // Bears the link's name and lies beside the link. It must not be listed, because the
        // search uses the name and the folder of the file the link leads to.
        Touch(work.QPath("alias.sync-conflict-20261221-101329-KFZRYUE.zdd"), 100);
        // The files are made with ages of 10, 3600 and 600 seconds, and are expected back as 3600,
        // 600, 10. The order in which they were made differs from the one asked for.
        Touch(work.QPath("Sync/links.sync-conflict-20261221-101329-KFZRYUE.zdd"), 10);
        Touch(work.QPath("Sync/links (Jane's conflicted copy 2026-12-20).zdd"), 3600);
        Touch(work.QPath("Sync/links (conflicted copy 2026-12-21 090000).zdd"), 600);
        // A folder by such a name is no copy.
        QVERIFY(QDir().mkpath(work.QPath("Sync/links (conflicted copy 2026-12-21 080000).zdd")));
        const std::vector<std::string> copies = ConflictCopies(work.Path("alias.zdd"));
        QCOMPARE(Names(copies), (std::vector<std::string>{
                                    "links (Jane's conflicted copy 2026-12-20).zdd",
                                    "links (conflicted copy 2026-12-21 090000).zdd",
                                    "links.sync-conflict-20261221-101329-KFZRYUE.zdd",
                                }));
        // The path is built on the resolved folder, not on the folder of the link given. Canonical
        // is used for the expected value too, since the temporary folder may itself be reached
        // through a link.
        QCOMPARE(copies.front(), Paths::Join(Paths::Canonical(work.Path("Sync")),
                                             "links (Jane's conflicted copy 2026-12-20).zdd"));
        // Neither a database that does not exist nor a folder that does not exist is an error;
        // both give an empty list.
        QVERIFY(ConflictCopies(work.Path("Sync/other.zdd")).empty());
        QVERIFY(ConflictCopies(work.Path("missing/links.zdd")).empty());
    }

    void trashedCopyCanBeRestored()
    {
        TestSupport::WorkFolder work;
        // The trash of the home's volume, as a desktop has it.
        ScopedEnv home("HOME", QFile::encodeName(work.path()));
        // The trash lies in the folder Trash below XDG_DATA_HOME, with the files in "files" and
        // their notes in "info".
        ScopedEnv data("XDG_DATA_HOME", QFile::encodeName(work.QPath("data")));
        const QString copy = work.QPath("links.sync-conflict-20261221-101329-KFZRYUE.zdd");
        const QString trash = work.QPath("data/Trash");
        std::vector<std::string> placed;
        // Twice by one name: both are kept.
        for (const std::string content : {"first", "second"}) {
            // The first round moved the file away, so it is written again under the same name with
            // other content; the second move then meets a name already taken in the trash.
            TestSupport::WriteAll(copy, content);
            QString error;
            std::string inTrash;
            QVERIFY2(MoveToTrash(Paths::FromQt(copy), error, &inTrash), qPrintable(error));
            QVERIFY(error.isEmpty());
            QVERIFY(!QFile::exists(copy));
            QCOMPARE(TestSupport::ReadAll(Paths::ToQt(inTrash)), content);
            // canonicalFilePath gives an empty string for a path that does not exist, so this
            // works just because the move has created the folder by now.
            QCOMPARE(QFileInfo(Paths::ToQt(inTrash)).absolutePath(),
                     QFileInfo(trash + QStringLiteral("/files")).canonicalFilePath());
            placed.push_back(inTrash);

            // The note beside it says where it came from and when.
            const QString name = QFileInfo(Paths::ToQt(inTrash)).fileName();
            // The note is named after the file as it is called in the trash, which may differ from
            // its old name, with .trashinfo added.
            const std::vector<std::string> info = TestSupport::Lines(
                trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            QVERIFY(info.size() >= 3);
            QCOMPARE(info[0], std::string("[Trash Info]"));
            QString origin;
            bool dated = false;
            for (const std::string& line : info) {
                const QString text = QString::fromStdString(line);
                // Five characters are skipped for "Path=" and thirteen for "DeletionDate=". The
                // path is stored percent-encoded, so blanks and other special characters must be
                // decoded before comparing.
                if (text.startsWith(QLatin1String("Path=")))
                    origin = QUrl::fromPercentEncoding(text.mid(5).toUtf8());
                if (text.startsWith(QLatin1String("DeletionDate=")))
                    dated = QDateTime::fromString(text.mid(13), Qt::ISODate).isValid();
            }
            // The expected path is put together from the resolved folder and the file's name,
            // because the file is gone from there and its own canonical path would be empty.
            QCOMPARE(origin, QFileInfo(work.path()).canonicalFilePath() + QLatin1Char('/') +
                                 QFileInfo(copy).fileName());
            QVERIFY(dated);
        }
        QVERIFY(placed[0] != placed[1]);

        QString error;
        // The copy was moved away in the last round, so this call finds nothing. It must return
        // false and name the path as it was given; the place in the trash need not be asked for.
        QVERIFY(!MoveToTrash(Paths::FromQt(copy), error));
        QCOMPARE(error, QStringLiteral("Cannot move %1 to the trash: no such file").arg(copy));
    }
};

QTEST_GUILESS_MAIN(TestConflictCopies)
#include "tst_conflictcopies.moc"
