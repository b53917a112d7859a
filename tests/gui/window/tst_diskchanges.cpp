/*
 * Tests how the main window shares its database file with others: the lock file it keeps beside
 * the open database, and the watcher that notices when the file is changed from outside. A second
 * DatabaseLock in the same process plays the other Zendrel, so the process id it meets or reports
 * is the test's own. The watcher works from the event loop, so answers are queued before the file
 * is touched, and the tests then wait with QTRY_COMPARE or Settle. Saves by the window itself must
 * pass unnoticed, while a save over someone else's version must ask first.
 */
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using Button = ModalHost::Button;

namespace {

const QString kChanged = QStringLiteral("Database changed on disk");
// Asked by a save, not by the watcher: it comes when the user kept their own changes and the file
// on disk is still the other program's version.
const QString kOverwrite = QStringLiteral(
    "The database file was changed by another program since it was opened. Overwrite it?");

// A database of links (description, URL) in category "news", which has a tab of its own.
std::string Database(const std::vector<std::pair<std::string, std::string>>& links)
{
    // The second line is the number of links and has to match the records that follow. Each link
    // takes nine lines and the closing part seven, so two links give 2 + 18 + 7 = 27 lines.
    std::vector<std::string> lines{"ZENDREL DATABASE 5.0.0", std::to_string(links.size())};
    for (const auto& [description, url] : links) {
        // The literals are wrapped in std::string because a braced list in a range-for needs
        // elements of one type, and description and url are strings already.
        for (const std::string& line :
             {description, url, std::string("0"), std::string("news"), std::string(),
              std::string("0"), std::string("1/2/03"), std::string(), std::string("0")})
            lines.push_back(line);
    }
    for (const char* line : {"1", "news", "News", "2", "1", "0", "0"})
        lines.emplace_back(line);
    return TestSupport::CrLf(lines);
}

// Written beside it and renamed over it, as sync tools and editors replace a file.
void ReplaceFromOutside(const QString& path, const std::string& bytes)
{
    // In the same folder, so that the rename stays within one file system and swaps the file in
    // one step; the watcher then faces a different file under the old name.
    const QString incoming = path + QStringLiteral(".incoming");
    TestSupport::WriteAll(incoming, bytes);
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to.
    // It returns non-zero on failure.
    if (std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()))
        qFatal("cannot rename over %s", qPrintable(path));
}

// Leaves out links that are not active and keeps the order of the database, so comparing the
// result checks content and order together.
std::vector<std::string> Urls(const Document& doc)
{
    std::vector<std::string> urls;
    for (const auto& link : doc.db().links) {
        if (link->active)
            urls.emplace_back(link->url);
    }
    return urls;
}

// A started main window on links.zdd in a fresh folder, holding one link, on the "news" tab.
struct Session
{
    // Built from top to bottom: the folder first, as db takes its path from it, and the window
    // after the host that answers its boxes.
    TestSupport::WorkFolder work;
    ScopedScriptedHost host;
    MainWindow form;
    QString db = work.QPath("links.zdd");

    // The database is written before the window starts, so start-up loads it instead of making a
    // new one. With open set to false the test can first prepare a lock or another file and then
    // call Start itself.
    explicit Session(bool open = true)
    {
        TestSupport::WriteAll(db, Database({{"One", "http://one.example/"}}));
        if (open)
            Start();
    }
    void Start()
    {
        if (!form.Startup())
            qFatal("start-up failed");
        const int news = form.FindTab("news");
        form.tabStrip->SetTabIndex(news);
        form.TabStripChange();
    }
    void AddLink(const char* url)
    {
        form.LinkRipper().Append(std::make_unique<Link>("Mine", url, 0, "news", "", 0, "", ""));
    }
    // Lets the watcher see what happened on disk and its pause pass.
    void Settle() { QTest::qWait(800); }
};

// Returns the id of a process that has ended. The id has to be read while the child is known to
// QProcess as started, since processId() gives 0 after it finished; waiting for the end then makes
// sure that no such process is left.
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

// The tests follow the lock first (taken, contested, left over, carried over from elsewhere) and
// then changes of the file while it is open.
class TestDiskChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Probes the lock from outside at each step: if the second DatabaseLock gets it, the window
    // has let go. Its holder id is that of this process, as both run here.
    void windowHoldsTheLockWhileTheDatabaseIsOpen()
    {
        {
            DatabaseLock other;
            Session s;
            QVERIFY(QFile::exists(s.db + QStringLiteral(".lock")));
            QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::HeldByOther);
            QCOMPARE(other.HolderPid(), QCoreApplication::applicationPid());
            // New leaves the file, and its lock with it.
            s.form.NewClick();
            QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::Locked);
            // The probe has to give the lock back, or the window would find its own file in use
            // when it opens it again and ask about it.
            other.Unlock();
            // Opening it again takes it again; closing lets go.
            s.host->openAnswers.push_back({s.db});
            s.form.OpenClick();
            QVERIFY(s.host->boxes.empty());
            QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::HeldByOther);
            s.form.close();
            QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::Locked);
            other.Unlock();
        }
    }

    // Three ways to reach a database, each answered No and Yes, give six rows.
    void openingADatabaseAnotherZendrelHoldsAsksFirst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("anyway");
        for (const char* how : {"Open", "start-up", "start-up with the database named"}) {
            QTest::addRow("%s, answered No", how) << QString::fromLatin1(how) << false;
            QTest::addRow("%s, answered Yes", how) << QString::fromLatin1(how) << true;
        }
    }
    // The other lock is taken before the window tries the file. Yes opens the database without a
    // lock of its own; No leaves an untitled, empty database at start-up, and on Open the database
    // that was open before, with its lock.
    void openingADatabaseAnotherZendrelHoldsAsksFirst()
    {
        QFETCH(QString, how);
        QFETCH(bool, anyway);
        const bool named = how.endsWith(QLatin1String("named"));
        const bool atStartup = how != QLatin1String("Open");
        Session s(false);
        // A plain start-up goes to links.zdd, so this is the file in dispute there, and the next
        // line replaces its content. The other rows dispute shared.zdd.
        const QString shared = atStartup && !named ? s.db : s.work.QPath("shared.zdd");
        TestSupport::WriteAll(shared, Database({{"Shared", "http://shared.example/"}}));
        // For Open the window must already hold links.zdd, so that a No has something to fall back
        // to.
        if (!atStartup)
            s.Start();
        DatabaseLock other;
        QCOMPARE(other.Lock(Paths::FromQt(shared)), DatabaseLock::Outcome::Locked);
        s.host->answers.push_back(anyway ? Button::Yes : Button::No);
        if (named) {
            // Passes the folder and the database to Startup, so Start(), which calls it without
            // arguments, is not used here.
            QVERIFY(s.form.Startup(Paths::FromQt(s.work.path()), Paths::FromQt(shared)).ok());
        } else if (atStartup) {
            s.Start();
        } else {
            s.host->openAnswers.push_back({shared});
            s.form.OpenClick();
        }
        // The question names the file, its caption the whole path.
        QCOMPARE(s.host->BoxTexts(),
                 QStringList{QStringLiteral("%1 is open in another Zendrel (process %2 on %3). "
                                            "Open it anyway?")
                                 .arg(QFileInfo(shared).fileName())
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QSysInfo::machineHostName())});
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Database in use - ") + shared);
        QVERIFY(s.host->unexpected.isEmpty());
        if (anyway) {
            QCOMPARE(s.form.document.dbPath, Paths::FromQt(shared));
            QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://shared.example/"});
            // The other keeps its lock.
            QVERIFY(other.IsLocked());
            QVERIFY(!s.form.document.lock);
        } else if (atStartup) {
            QCOMPARE(s.form.document.dbPath, s.form.untitledName);
            QVERIFY(s.form.db().links.empty());
        } else {
            QCOMPARE(s.form.document.dbPath, Paths::FromQt(s.db));
            QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://one.example/"});
            QVERIFY(s.form.document.lock && s.form.document.lock->IsLocked());
        }
    }

    void lockOfAZendrelThatIsGoneIsTakenOverInSilence()
    {
        Session s(false);
        {
            // The lock file a killed Zendrel leaves: the layout of a real one, a dead pid.
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::Locked);
            const QString lockPath = s.db + QStringLiteral(".lock");
            std::string content = TestSupport::ReadAll(lockPath);
            // Replaces the first line, the process id, and keeps everything from the first line
            // break on: "123\nrest" becomes the dead id followed by "\nrest".
            content = std::to_string(GonePid()) + content.substr(content.find('\n'));
            // Lets go of the real lock before the made-up file is written, so that unlocking
            // cannot disturb it.
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, content);
        }
        s.Start();
        QVERIFY(s.host->boxes.empty());
        QCOMPARE(s.form.document.dbPath, Paths::FromQt(s.db));
        QVERIFY(s.form.document.lock && s.form.document.lock->IsLocked());
        // The takeover must leave a full lock and not just a silent start: a further attempt is
        // refused and is told the id of this process, no longer the dead one.
        DatabaseLock other;
        QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::HeldByOther);
        QCOMPARE(other.HolderPid(), QCoreApplication::applicationPid());
    }

    // The process id in the file belongs to a running process, so judging by the id alone would
    // take the lock for a live one. The host name has to decide that it means nothing on this
    // machine.
    void lockFromAnotherHostIsIgnoredAndSaidOnce()
    {
        Session s(false);
        {
            // As a sync tool carries it over: another machine's name and ids, a pid that runs
            // here (this one).
            DatabaseLock earlier;
            QCOMPARE(earlier.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::Locked);
            const QString lockPath = s.db + QStringLiteral(".lock");
            QStringList lines =
                QString::fromStdString(TestSupport::ReadAll(lockPath)).split(QLatin1Char('\n'));
            QVERIFY(lines.size() >= 3);
            lines[2] = QStringLiteral("laptop.example");
            // The host name is at index 2 and the ids at 3 and 4. A shorter file ends the loop
            // early, and empty lines stay empty.
            for (qsizetype i = 3; i < std::min<qsizetype>(lines.size(), 5); ++i) {
                if (!lines[i].isEmpty())
                    lines[i] = QStringLiteral("0123456789abcdef0123456789abcdef");
            }
            earlier.Unlock();
            TestSupport::WriteAll(lockPath, lines.join(QLatin1Char('\n')).toStdString());
        }
        s.Start();
        QCOMPARE(s.host->BoxTexts(),
                 QStringList{s.db + QStringLiteral(" was locked on laptop.example; ignored")});
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Database lock"));
        QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://one.example/"});
        QVERIFY(s.form.document.lock && s.form.document.lock->IsLocked());
        DatabaseLock other;
        QCOMPARE(other.Lock(Paths::FromQt(s.db)), DatabaseLock::Outcome::HeldByOther);
        QCOMPARE(other.HolderHost(), QSysInfo::machineHostName());
        // Said once: saving keeps the lock taken and says nothing more.
        s.AddLink("http://mine.example/");
        QVERIFY(s.form.SaveClick());
        QCOMPARE(s.host->boxes.size(), size_t(1));
        QVERIFY(s.host->unexpected.isEmpty());
    }

    // Without unsaved changes a plain Yes or No is enough. Yes loads the new content and must
    // bring the user back to the tab they were on, although the tabs belong to a reloaded
    // database.
    void fileReplacedFromOutsideOffersReloadKeepingTheTab()
    {
        Session s;
        QCOMPARE(s.form.currentTab, std::string("news"));
        // Queued first, because the box opens while the macro below runs the event loop.
        s.host->answers.push_back(Button::Yes);
        ReplaceFromOutside(
            s.db, Database({{"One", "http://one.example/"}, {"Two", "http://two.example/"}}));
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(1), 5000);
        QCOMPARE(s.host->boxes[0].caption, kChanged);
        QCOMPARE(s.host->boxes[0].buttons, ModalHost::Buttons::YesNo);
        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://one.example/", "http://two.example/"}));
        QCOMPARE(s.form.currentTab, std::string("news"));
        QCOMPARE(s.form.tabStrip->TabIndex(), s.form.FindTab("news"));
        QVERIFY(!s.form.document.modified);

        // Watching goes on on the file that came in its place: a second change is seen too.
        s.host->answers.push_back(Button::No);
        TestSupport::WriteAll(s.db, Database({{"Three", "http://three.example/"}}));
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(2), 5000);
        // Not reloaded: the window keeps what it shows, and is not asked again about that file.
        QCOMPARE(Urls(s.form.document).size(), size_t(2));
        // Leaves the watcher time for a second question about the same content; the count staying
        // at two shows that the No was remembered.
        s.Settle();
        QCOMPARE(s.host->boxes.size(), size_t(2));
    }

    // Saving changes the file on disk too, so the watcher has to recognise the window's own
    // writes. Two saves, each followed by a wait, also cover the state after the first one. The
    // link from the start plus two added ones make three.
    void ownSavesAskNothing()
    {
        Session s;
        for (const char* url : {"http://a.example/", "http://b.example/"}) {
            s.AddLink(url);
            s.form.saveButton->click();
            s.Settle();
        }
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(QLatin1Char('|'))));
        QCOMPARE(Urls(s.form.document).size(), size_t(3));
    }

    // The number is the place in the list of choices, counted from 0 for Merge. The Reload row
    // ends before any save, so its overwrite value is not used.
    void unsavedChangesChooseBetweenMergeReloadAndKeepMine_data()
    {
        QTest::addColumn<int>("choice"); // 1 Reload (lose mine), 2 Keep mine
        QTest::addColumn<Button>("overwrite");
        QTest::newRow("Reload (lose mine)") << 1 << Button::Cancel;
        QTest::newRow("Keep mine, then a save that overwrites") << 2 << Button::Yes;
        QTest::newRow("Keep mine, then a save that does not") << 2 << Button::No;
    }
    void unsavedChangesChooseBetweenMergeReloadAndKeepMine()
    {
        QFETCH(int, choice);
        QFETCH(Button, overwrite);
        Session s;
        // The unsaved link is what turns the question about reloading into a choice of three.
        s.AddLink("http://mine.example/");
        s.host->choiceAnswers.push_back(choice);
        const std::string theirs = Database({{"Theirs", "http://theirs.example/"}});
        ReplaceFromOutside(s.db, theirs);
        QTRY_COMPARE_WITH_TIMEOUT(s.host->boxes.size(), size_t(1), 5000);
        QCOMPARE(s.host->boxes[0].caption, kChanged);
        QCOMPARE(s.host->boxes[0].choices,
                 (QStringList{QStringLiteral("Merge"), QStringLiteral("Reload (lose mine)"),
                              QStringLiteral("Keep mine")}));
        // Reloading takes the file as it is: neither the unsaved link nor "One", which the other
        // version lacks, remains.
        if (choice == 1) {
            QCOMPARE(Urls(s.form.document), std::vector<std::string>{"http://theirs.example/"});
            QVERIFY(!s.form.document.modified);
            return;
        }
        // Keeping mine leaves the database in memory untouched; nothing of the other version is
        // mixed in, and the changes still count as unsaved.
        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://one.example/", "http://mine.example/"}));
        QVERIFY(s.form.document.modified);

        s.host->answers.push_back(overwrite);
        s.form.saveButton->click();
        QCOMPARE(s.host->boxes.size(), size_t(2));
        QCOMPARE(s.host->boxes[1].text, kOverwrite);
        QCOMPARE(s.host->boxes[1].buttons, ModalHost::Buttons::YesNo);
        if (overwrite == Button::Yes) {
            QVERIFY(TestSupport::ReadAll(s.db).find("http://mine.example/") != std::string::npos);
            // The version that was written over is not lost: the backup holds the other program's
            // bytes.
            QCOMPARE(TestSupport::ReadAll(s.db + QStringLiteral(".bak")), theirs);
            QVERIFY(!s.form.document.modified);
            // Saved over, the file is this window's again: the next save asks nothing.
            s.AddLink("http://more.example/");
            s.form.saveButton->click();
            QCOMPARE(s.host->boxes.size(), size_t(2));
        } else {
            // Answering No stops the save before it writes, so the file keeps the other version
            // byte for byte and the own changes stay unsaved.
            QCOMPARE(TestSupport::ReadAll(s.db), theirs);
            QVERIFY(s.form.document.modified);
            s.form.document.SetModified(false);
        }
        s.Settle();
        QVERIFY(s.host->unexpected.isEmpty());
    }
};

QTEST_MAIN(TestDiskChanges)
#include "tst_diskchanges.moc"
