#include "common/ApacheServer.h"
#include "common/StandInMerge.h"
#include "common/TestSupport.h"
#include "core/document/LinkEdit.h"
#include "core/remote/RemoteMerge.h"
#include "core/remote/RemoteSync.h"
#include "core/remote/WebDavClient.h"
#include "core/remote/XbelFile.h"
#include "core/storage/DatabaseFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

// The sync loop against Debian's Apache with mod_dav: the syncs of two sides with the real merge,
// the transport (rounds, locks, failures) with the stand-in one.
using TestSupport::CopyOf;
using TestSupport::TheirsAndMyNewLinks;

namespace {

std::string PathIn(const QTemporaryDir& folder, const QString& name)
{
    return folder.filePath(name).toStdString();
}

std::set<std::string> Urls(const LinkDatabase& db)
{
    std::set<std::string> urls;
    for (const auto& link : db.links) {
        if (link->active)
            urls.insert(link->url.str());
    }
    return urls;
}

std::set<std::string> UrlSet(std::initializer_list<const char*> urls)
{
    return {urls.begin(), urls.end()};
}

// The merge zendrel-cli runs, conflicts settled by the newer link.
SyncMergeFunction RealMerge()
{
    return SettlingSyncMerge({MergePreference::Newer, false}, QStringLiteral("the remote"));
}

// The element of the bookmark of that href (or the separator of that id) as the file holds it.
std::string ElementOf(const std::string& file, const std::string& start)
{
    const size_t from = file.find(start);
    if (from == std::string::npos)
        return {};
    const size_t empty = file.find("/>", from);
    const size_t open = file.find('>', from);
    if (empty != std::string::npos && empty + 1 == open)
        return file.substr(from, empty + 2 - from);
    const std::string close = "</" + start.substr(1, start.find_first_of(" >") - 1) + ">";
    const size_t end = file.find(close, from);
    return end == std::string::npos ? std::string() : file.substr(from, end + close.size() - from);
}

} // namespace

class TestRemoteSync : public QObject
{
    Q_OBJECT

    ApacheServer server;
    QTemporaryDir home;

    RemoteOptions Options(const QString& name) const
    {
        RemoteOptions options;
        options.url = QUrl(server.Url(name));
        options.user = server.user;
        options.password = server.password;
        options.stateFolder = home.filePath(QStringLiteral("state"));
        options.lockWaitMs = 1200;
        options.lockPollMs = 300;
        options.timeoutMs = 5000;
        return options;
    }

    // A database saved at home/NAME with those links.
    std::unique_ptr<Document> Database(const QString& name, std::initializer_list<const char*> urls)
    {
        auto doc = std::make_unique<Document>();
        const std::string path = PathIn(home, name);
        StartNewDatabase(*doc, path, 0);
        for (const char* url : urls)
            TestSupport::AddLink(*doc, std::string("About ") + url, url);
        if (Status status = SaveDatabase(*doc); !status)
            qFatal("%s", qPrintable(status.message()));
        return doc;
    }

    static void AddLink(Document& doc, const char* url, const char* category = "default")
    {
        bool made = false;
        NewLinkFields fields;
        fields.url = url;
        fields.description = std::string("About ") + url;
        fields.category1 = category;
        doc.AddLinkRecord(fields, made);
    }

    // What the remote holds now, read as the sync reads it.
    std::set<std::string> RemoteUrls(const QString& name)
    {
        WebDavClient client;
        client.SetCredentials(server.user, server.password);
        const RemoteReply reply = client.Get(QUrl(server.Url(name)));
        if (!reply.Succeeded())
            return {};
        LinkDatabase db;
        if (RemoteKindOf(QUrl(server.Url(name))) == RemoteKind::Xbel) {
            XbelFile file;
            if (!XbelFile::Parse(reply.body.toStdString(), name, file))
                return {};
            file.ToDatabase(db);
        } else {
            QTemporaryDir folder;
            TestSupport::WriteAll(folder.filePath(name), reply.body.toStdString());
            (void)ReadDatabaseFile(PathIn(folder, name), db, {});
        }
        return Urls(db);
    }

    static std::set<std::string> DiskUrls(const Document& doc)
    {
        LinkDatabase db;
        (void)ReadDatabaseFile(doc.dbPath, db, {});
        return Urls(db);
    }

    static SyncReport Sync(Document& doc, const RemoteOptions& options,
                           const SyncMergeFunction& merge = TheirsAndMyNewLinks)
    {
        const SyncReport report = SyncWithRemote(doc, options, merge);
        qInfo().noquote() << "sync of" << QString::fromStdString(doc.dbPath).section('/', -1)
                          << "->"
                          << (report.status ? QStringLiteral("ok") : report.status.message());
        for (const QString& line : report.log)
            qInfo().noquote() << "   " << line;
        return report;
    }

    static int IndexOf(const QStringList& log, const QString& start, int from = 0)
    {
        for (int i = from; i < log.size(); ++i) {
            if (log[i].startsWith(start))
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!ApacheServer::Installed())
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");
        QVERIFY(home.isValid());
        QVERIFY2(server.Start(), qPrintable(server.Error()));
    }

    // A test that stopped the server and failed on the way leaves it stopped.
    void init()
    {
        if (!server.Running())
            QVERIFY2(server.Start(), qPrintable(server.Error()));
    }

    // The first sync creates the remote file (If-None-Match: *); a second database finds its
    // links and adds its own; the first finds those at its next sync. Each sync comes within a
    // second of the last PUT: the weak ETag is asked again until it is strong.
    void createsTheRemoteAndSyncsTwoDatabases_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::newRow("database") << "shared.zdd";
        QTest::newRow("xbel") << "bookmarks.xbel";
    }
    void createsTheRemoteAndSyncsTwoDatabases()
    {
        QFETCH(QString, remote);
        RemoteOptions options = Options(remote);
        QStringList steps;
        options.progress = [&](const QString& step) { steps << step; };
        auto a = Database(QStringLiteral("a-") + QTest::currentDataTag() + ".zdd",
                          {"https://a1.example/", "https://a2.example/"});
        auto b = Database(QStringLiteral("b-") + QTest::currentDataTag() + ".zdd",
                          {"https://b1.example/"});

        SyncReport report = Sync(*a, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(report.createdRemote && report.sent);
        QVERIFY(IndexOf(report.log, QStringLiteral("GET %1: 404").arg(remote)) >= 0);
        QVERIFY(IndexOf(report.log, QStringLiteral("PUT %1: 201").arg(remote)) >= 0);
        QCOMPARE(RemoteUrls(remote), UrlSet({"https://a1.example/", "https://a2.example/"}));
        // Each request was announced before it went out.
        QCOMPARE(steps.size(), report.log.size());
        QCOMPARE(
            steps.first(),
            QStringLiteral("Reading %1.lock on 127.0.0.1:%2\u2026").arg(remote).arg(server.Port()));
        QVERIFY(steps.contains(
            QStringLiteral("Writing %1 on 127.0.0.1:%2\u2026").arg(remote).arg(server.Port())));

        report = Sync(*b, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QCOMPARE(report.rounds, 1);
        QCOMPARE(QString::fromStdString(report.summary),
                 QStringLiteral("2 links added, 0 changed, 0 deleted, 0 conflicts."));
        // Within a second of A's PUT the ETag is weak (on a slow machine it may be strong by
        // then); the PUT goes with a strong one.
        const int strong = IndexOf(report.log, QStringLiteral("GET %1: 200, ETag \"").arg(remote));
        QVERIFY2(strong >= 0, qPrintable(report.log.join('\n')));
        QVERIFY(IndexOf(report.log, QStringLiteral("PUT %1: 204").arg(remote), strong) > strong);
        const std::set<std::string> three = {"https://a1.example/", "https://a2.example/",
                                             "https://b1.example/"};
        QCOMPARE(DiskUrls(*b), three);
        QCOMPARE(RemoteUrls(remote), three);

        AddLink(*a, "https://a3.example/", "Later");
        report = Sync(*a, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        const std::set<std::string> four = {"https://a1.example/", "https://a2.example/",
                                            "https://a3.example/", "https://b1.example/"};
        QCOMPARE(DiskUrls(*a), four);
        QCOMPARE(RemoteUrls(remote), four);
        QVERIFY(!a->modified);

        // B deletes a link A had made: A's next sync deletes it there too.
        b->DeleteLinkRecords(
            {b->db().links[size_t(b->db().FindLinkByUrl("https://a1.example/"))].get()});
        report = Sync(*b, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        report = Sync(*a, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QCOMPARE(QString::fromStdString(report.summary),
                 QStringLiteral("0 links added, 0 changed, 1 deleted, 0 conflicts."));
        const std::set<std::string> three2 = {"https://a2.example/", "https://a3.example/",
                                              "https://b1.example/"};
        QCOMPARE(DiskUrls(*a), three2);
        QCOMPARE(RemoteUrls(remote), three2);

        // Nothing new on either side: nothing is written.
        report = Sync(*b, options, RealMerge());
        QVERIFY(report.status);
        report = Sync(*b, options, RealMerge());
        QVERIFY(report.status);
        QVERIFY(!report.sent && !report.localSaved);
        QCOMPARE(IndexOf(report.log, QStringLiteral("PUT")), -1);
    }

    // Apache keeps an ETag weak while the file's time is less than a second behind the request's
    // (a file written this very second; here a time set ahead). The sync asks again until it is
    // strong; one that stays weak has the PUT go by the date instead.
    void aWeakEtagIsAskedAgain_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::addColumn<QString>("condition");
        QTest::newRow("strong after two more tries") << 2 << "If-Match: \"";
        QTest::newRow("weak at every try") << 60 << "If-Unmodified-Since: ";
    }
    void aWeakEtagIsAskedAgain()
    {
        QFETCH(int, ahead);
        QFETCH(QString, condition);
        const QString remote = QStringLiteral("weak-%1.zdd").arg(ahead);
        const RemoteOptions options = Options(remote);
        auto other =
            Database(QStringLiteral("weak-other-%1.zdd").arg(ahead), {"https://o.example/"});
        QVERIFY(Sync(*other, options).status);
        QFile file(server.FilePath(remote));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(ahead),
                                 QFileDevice::FileModificationTime));
        file.close();

        auto doc = Database(QStringLiteral("weak-mine-%1.zdd").arg(ahead), {"https://m.example/"});
        const SyncReport report = Sync(*doc, options);
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QCOMPARE(report.rounds, 1);
        const int firstGet = IndexOf(report.log, QStringLiteral("GET %1: 200").arg(remote));
        QVERIFY(report.log[firstGet].contains(QStringLiteral("(weak)")));
        const int put = IndexOf(report.log, QStringLiteral("PUT %1: 204").arg(remote));
        QVERIFY2(put > firstGet && report.log[put].contains(QStringLiteral("(sent ") + condition),
                 qPrintable(report.log.join('\n')));
        QCOMPARE(RemoteUrls(remote), UrlSet({"https://o.example/", "https://m.example/"}));
    }

    // Someone writes between our GET and our PUT: the PUT gets 412, and the next round merges
    // their file too.
    void aLostRaceIsMergedAgain()
    {
        const QString remote = QStringLiteral("race.zdd");
        const RemoteOptions options = Options(remote);
        auto doc = Database(QStringLiteral("race-mine.zdd"), {"https://mine.example/"});
        auto other = Database(QStringLiteral("race-other.zdd"), {"https://first.example/"});
        QVERIFY(Sync(*other, options).status);

        int merges = 0;
        const SyncMergeFunction racing = [&](const LinkDatabase* base, const LinkDatabase& mine,
                                             const LinkDatabase& theirs) {
            if (++merges == 1) {
                auto racer = CopyOf(theirs);
                racer->links.push_back(std::make_unique<Link>("Raced", "https://raced.example/", 0,
                                                              "default", "", 0, "", ""));
                WebDavClient client;
                client.SetCredentials(server.user, server.password);
                const RemoteReply put =
                    client.Put(options.url, QByteArray::fromStdString(DatabaseText(*racer)), {});
                if (!put.Succeeded())
                    qFatal("the racing PUT failed: %d", put.status);
            }
            return TheirsAndMyNewLinks(base, mine, theirs);
        };
        const SyncReport report = Sync(*doc, options, racing);
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QCOMPARE(report.rounds, 2);
        QCOMPARE(merges, 2);
        QVERIFY(IndexOf(report.log, QStringLiteral("PUT %1: 412").arg(remote)) >= 0);
        const std::set<std::string> all = {"https://first.example/", "https://mine.example/",
                                           "https://raced.example/"};
        QCOMPARE(RemoteUrls(remote), all);
        QCOMPARE(DiskUrls(*doc), all);

        // A file that changes at every round: three rounds, then the sync says so.
        const SyncMergeFunction always = [&](const LinkDatabase* base, const LinkDatabase& mine,
                                             const LinkDatabase& theirs) {
            WebDavClient client;
            client.SetCredentials(server.user, server.password);
            auto racer = CopyOf(theirs);
            racer->links.push_back(std::make_unique<Link>(
                "Raced", "https://raced" + std::to_string(merges++) + ".example/", 0, "default", "",
                0, "", ""));
            (void)client.Put(options.url, QByteArray::fromStdString(DatabaseText(*racer)), {});
            return TheirsAndMyNewLinks(base, mine, theirs);
        };
        AddLink(*doc, "https://mine2.example/");
        const SyncReport lost = Sync(*doc, options, always);
        QVERIFY(!lost.status);
        QCOMPARE(lost.rounds, 3);
        QVERIFY2(lost.status.message().contains(QStringLiteral("each of 3 tries")),
                 qPrintable(lost.status.message()));
        QVERIFY(DiskUrls(*doc).count("https://mine2.example/"));
    }

    // The server goes away between the GET and the PUT: the merge is on the local disk, and the
    // next sync sends it. With no server at all nothing changes here.
    void aFailedNetworkLosesNothing()
    {
        const QString remote = QStringLiteral("outage.zdd");
        const RemoteOptions options = Options(remote);
        auto doc = Database(QStringLiteral("outage.zdd"), {"https://kept.example/"});
        QVERIFY(Sync(*doc, options).status);

        AddLink(*doc, "https://unsaved.example/"); // not saved yet
        const SyncMergeFunction cut = [&](const LinkDatabase* base, const LinkDatabase& mine,
                                          const LinkDatabase& theirs) {
            server.Stop();
            return TheirsAndMyNewLinks(base, mine, theirs);
        };
        SyncReport report = Sync(*doc, options, cut);
        QVERIFY(!report.status);
        QVERIFY2(
            report.status.message().contains(QStringLiteral("127.0.0.1:%1").arg(server.Port())),
            qPrintable(report.status.message()));
        QVERIFY(report.status.message().contains(QStringLiteral("sent at the next sync")));
        QVERIFY(report.localSaved && !doc->modified);
        QCOMPARE(DiskUrls(*doc), UrlSet({"https://kept.example/", "https://unsaved.example/"}));

        // No server: the sync stops at its first request and changes nothing.
        const std::string before = TestSupport::ReadAll(QString::fromStdString(doc->dbPath));
        report = Sync(*doc, options);
        QVERIFY(!report.status);
        QCOMPARE(TestSupport::ReadAll(QString::fromStdString(doc->dbPath)), before);

        QVERIFY2(server.Start(), qPrintable(server.Error()));
        QCOMPARE(RemoteUrls(remote), UrlSet({"https://kept.example/"}));
        report = Sync(*doc, options);
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(report.sent && report.resent);
        QCOMPARE(RemoteUrls(remote), UrlSet({"https://kept.example/", "https://unsaved.example/"}));
    }

    void aWrongPasswordIsRefused()
    {
        RemoteOptions options = Options(QStringLiteral("secret.zdd"));
        options.password = QStringLiteral("guessed");
        auto doc = Database(QStringLiteral("secret.zdd"), {"https://x.example/"});
        const std::string before = TestSupport::ReadAll(QString::fromStdString(doc->dbPath));
        const SyncReport report = Sync(*doc, options);
        QVERIFY(!report.status);
        QVERIFY2(report.status.message().contains(
                     QStringLiteral("on 127.0.0.1:%1 failed: HTTP 401: the user name or password "
                                    "was refused")
                         .arg(server.Port())),
                 qPrintable(report.status.message()));
        QCOMPARE(TestSupport::ReadAll(QString::fromStdString(doc->dbPath)), before);
        QVERIFY(!QFile::exists(server.FilePath(QStringLiteral("secret.zdd"))));
    }

    // Another writer's lock file is waited for and then given up on; one older than 15
    // minutes is taken over. Ours is there while we PUT and gone afterwards.
    void theLockFileIsHonouredAndTakenOverWhenOld()
    {
        const QString remote = QStringLiteral("locked.xbel");
        const RemoteOptions options = Options(remote);
        auto doc = Database(QStringLiteral("locked.zdd"), {"https://one.example/"});
        QVERIFY(Sync(*doc, options).status);
        const std::string remoteBefore = TestSupport::ReadAll(server.FilePath(remote));

        const QString lockPath = server.FilePath(remote + QStringLiteral(".lock"));
        TestSupport::WriteAll(lockPath, "held by a browser");
        server.HandOver();
        AddLink(*doc, "https://two.example/");
        SyncReport report = Sync(*doc, options);
        QVERIFY(!report.status);
        QVERIFY2(report.status.message().contains(QStringLiteral("is locked by another program")),
                 qPrintable(report.status.message()));
        QVERIFY(IndexOf(report.log, QStringLiteral("GET %1.lock: 200").arg(remote)) >= 0);
        QCOMPARE(TestSupport::ReadAll(server.FilePath(remote)), remoteBefore);
        QVERIFY(doc->modified); // nothing was merged or saved

        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-20 * 60),
                                 QFileDevice::FileModificationTime));
        lock.close();
        report = Sync(*doc, options);
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(IndexOf(report.log, QStringLiteral("%1.lock is").arg(remote)) >= 0);
        const int locked = IndexOf(report.log, QStringLiteral("PUT %1.lock: 204").arg(remote));
        const int put = IndexOf(report.log, QStringLiteral("PUT %1: 204").arg(remote));
        const int unlocked = IndexOf(report.log, QStringLiteral("DELETE %1.lock: 204").arg(remote));
        QVERIFY2(locked >= 0 && locked < put && put < unlocked, qPrintable(report.log.join('\n')));
        QVERIFY(!QFile::exists(lockPath));
        QCOMPARE(RemoteUrls(remote), UrlSet({"https://one.example/", "https://two.example/"}));
    }

    // A file of the browsers' shape on the server: this side's new link and the browser's go in,
    // and every bookmark nobody touched keeps its bytes and its id.
    void anXbelFileOfTheBrowsersKeepsItsItems()
    {
        const QString remote = QStringLiteral("floccus.xbel");
        const RemoteOptions options = Options(remote);
        const std::string original =
            TestSupport::ReadAll(TestSupport::Fixture(QStringLiteral("floccus.xbel")));
        TestSupport::WriteAll(server.FilePath(remote), original);
        server.HandOver();

        auto doc = Database(QStringLiteral("floccus-mine.zdd"), {});
        SyncReport report = Sync(*doc, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(!report.sent); // nothing of ours to send
        QCOMPARE(DiskUrls(*doc).size(), size_t(9));
        QCOMPARE(TestSupport::ReadAll(server.FilePath(remote)), original);

        // The browser adds a bookmark (and raises the comment); we add one to "Inner".
        std::string browser = original;
        const std::string bottom = "<bookmark href=\"https://bottom.example/\"";
        browser.insert(browser.find(bottom),
                       "<bookmark href=\"https://browser.example/\" "
                       "id=\"24\"><title>From the browser</title></bookmark>\n");
        browser.replace(browser.find(":23:"), 4, ":24:");
        TestSupport::WriteAll(server.FilePath(remote), browser);
        server.HandOver();
        AddLink(*doc, "https://zendrel.example/", "Inner");
        report = Sync(*doc, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(report.sent);

        const std::string written = TestSupport::ReadAll(server.FilePath(remote));
        XbelFile file;
        QVERIFY(XbelFile::Parse(written, remote, file));
        QCOMPARE(file.HighestId(), 25);
        QVERIFY(written.find("<!--- highestId :25:") != std::string::npos);
        QVERIFY(written.find("<bookmark href=\"https://zendrel.example/\" id=\"25\">") !=
                std::string::npos);
        // Without our bookmark and the comment's new number, the file is the browser's, byte
        // for byte.
        const std::string withoutOurs = [&] {
            std::string copy = written;
            const size_t start = copy.find("\n    <bookmark href=\"https://zendrel.example/\"");
            copy.erase(start, copy.find("</bookmark>", start) + 11 - start);
            copy.replace(copy.find(":25:"), 4, ":24:");
            return copy;
        }();
        QCOMPARE(withoutOurs, browser);
        QCOMPARE(DiskUrls(*doc).size(), size_t(11));
    }

    // Both sides change the browsers' file while apart, each adding, editing and deleting one
    // bookmark (the browser's side written into the file on the server as the extension writes
    // it). One sync brings both in: every bookmark and item nobody touched keeps its bytes, ids
    // stay unique, and the highestId comment stays above every id.
    void anXbelFileChangedOnBothSidesKeepsBoth()
    {
        const QString remote = QStringLiteral("both.xbel");
        const RemoteOptions options = Options(remote);
        const std::string original =
            TestSupport::ReadAll(TestSupport::Fixture(QStringLiteral("floccus.xbel")));
        TestSupport::WriteAll(server.FilePath(remote), original);
        server.HandOver();
        auto doc = Database(QStringLiteral("both-mine.zdd"), {});
        QVERIFY(Sync(*doc, options, RealMerge()).status);
        QCOMPARE(DiskUrls(*doc).size(), size_t(9));

        // Here: a link added, the weather link's description edited, "Delete me" deleted.
        AddLink(*doc, "https://zendrel.example/", "Reading");
        const auto linkOf = [&](const char* url) {
            const int at = doc->db().FindLinkByUrl(url);
            if (at < 0)
                qFatal("no link of %s", url);
            return doc->db().links[size_t(at)].get();
        };
        LinkEdit edit;
        edit.description = QStringLiteral("Weather, edited here");
        edit.setDescription = true;
        doc->ApplyLinkEdit({linkOf("https://weather.example/?a=1&b=2")}, edit);
        doc->DeleteLinkRecords({linkOf("https://delete-me.example/")});
        QVERIFY(SaveDatabase(*doc));

        // The browser: a bookmark added to "Inner" with the next id, "Edit me" retitled, the
        // bare bookmark deleted.
        std::string browser = original;
        const auto replace = [&](const std::string& from, const std::string& to) {
            const size_t at = browser.find(from);
            if (at == std::string::npos)
                qFatal("no %s in the file", from.c_str());
            browser.replace(at, from.size(), to);
        };
        replace("<title>Edit me</title>", "<title>Edited in the browser</title>");
        replace("\n  <bookmark href=\"https://bare.example/\" id=\"14\"/>", "");
        replace("    <bookmark href=\"https://edit-me.example/\"",
                "    <bookmark href=\"https://browser.example/\" id=\"24\" "
                "added=\"1700000003000\"><title>From the browser</title></bookmark>\n"
                "    <bookmark href=\"https://edit-me.example/\"");
        replace(":23:", ":24:");
        TestSupport::WriteAll(server.FilePath(remote), browser);
        server.HandOver();

        SyncReport report = Sync(*doc, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(report.sent);
        QCOMPARE(QString::fromStdString(report.summary),
                 QStringLiteral("1 link added, 1 changed, 1 deleted, 0 conflicts."));

        const std::string written = TestSupport::ReadAll(server.FilePath(remote));
        // Untouched items, byte for byte.
        for (const char* start :
             {"<bookmark href=\"https://top.example/\"", "<bookmark href=\"https://news.example/\"",
              "<separator id=\"6\"", "<bookmark href=\"https://caf%C3%A9.example/\"",
              "<bookmark href=\"https://move-me.example/\"",
              "<bookmark href=\"https://bottom.example/\"",
              "<bookmark href=\"https://browser.example/\"", "<info>"}) {
            const std::string item = ElementOf(browser, start);
            QVERIFY2(!item.empty(), start);
            QVERIFY2(written.find(item) != std::string::npos,
                     qPrintable(QString::fromStdString(item + "\nnot in\n" + written)));
        }
        QVERIFY(written.find("<!-- a note of a person -->") != std::string::npos);
        QVERIFY(written.find("<bookmark href=\"https://edit-me.example/\" id=\"10\"><title>Edited "
                             "in the browser</title></bookmark>") != std::string::npos);

        // Ids: unique, and none above the comment's number.
        XbelFile file;
        QVERIFY(XbelFile::Parse(written, remote, file));
        static const QRegularExpression idAttribute(QStringLiteral(" id=\"(\\d+)\""));
        std::set<long long> ids;
        long long highest = 0;
        for (const QRegularExpressionMatch& match :
             idAttribute.globalMatch(QString::fromStdString(written))) {
            const long long id = match.captured(1).toLongLong();
            QVERIFY2(ids.insert(id).second, qPrintable(match.captured()));
            highest = std::max(highest, id);
        }
        QCOMPARE(ids.size(), size_t(13)); // the 11 items kept, and one new of each side
        QVERIFY(highest > 23);
        QVERIFY2(written.find("<!--- highestId :" + std::to_string(highest) + ":") !=
                     std::string::npos,
                 written.c_str());
        QVERIFY(written.find("<bookmark href=\"https://zendrel.example/\" id=\"25\">") !=
                std::string::npos);

        // Both sides' changes, there and here.
        LinkDatabase there;
        file.ToDatabase(there);
        const std::set<std::string> urls = {"https://top.example/",
                                            "https://news.example/",
                                            "https://weather.example/?a=1&b=2",
                                            "https://caf%C3%A9.example/",
                                            "https://edit-me.example/",
                                            "https://move-me.example/",
                                            "https://bottom.example/",
                                            "https://browser.example/",
                                            "https://zendrel.example/"};
        QCOMPARE(Urls(there), urls);
        QCOMPARE(Urls(doc->db()), urls);
        QVERIFY(!Urls(there).count("https://delete-me.example/"));
        QVERIFY(!Urls(there).count("https://bare.example/"));
        const auto description = [](const LinkDatabase& db, const char* url) {
            const int at = db.FindLinkByUrl(url);
            return at < 0 ? std::string() : db.links[size_t(at)]->description.str();
        };
        for (const LinkDatabase* db : {&there, &doc->db()}) {
            QCOMPARE(description(*db, "https://weather.example/?a=1&b=2"),
                     std::string("Weather, edited here"));
            QCOMPARE(description(*db, "https://edit-me.example/"),
                     std::string("Edited in the browser"));
        }
        QCOMPARE(DiskUrls(*doc), Urls(there));

        // And the next sync finds nothing to do.
        report = Sync(*doc, options, RealMerge());
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QVERIFY(!report.sent && !report.localSaved);
    }

    // A database that holds some of the browsers' bookmarks already meets their file for the
    // first time (no base: a union). What the file cannot hold (visits, favorite marks, a second
    // category, dates, a category's order and export mark) is no difference: no conflict, and
    // this side keeps it.
    void aFirstSyncWithTheBrowsersFileKeepsWhatTheFileCannotHold()
    {
        const QString remote = QStringLiteral("first.xbel");
        const RemoteOptions options = Options(remote);
        TestSupport::WriteAll(server.FilePath(remote), TestSupport::ReadAll(TestSupport::Fixture(
                                                           QStringLiteral("floccus.xbel"))));
        server.HandOver();
        auto doc = Database(QStringLiteral("first-mine.zdd"), {});
        TestSupport::AddCategory(*doc, "Reading", "Things to read", 7, 0);
        TestSupport::AddLink(*doc, "Top & first", "https://top.example/", 5, "default", "Reading",
                             1, "12/01/2026", "12/20/2026");
        QVERIFY(SaveDatabase(*doc));

        // Any conflict would call this sync off.
        const SyncReport report = Sync(
            *doc, options, SettlingSyncMerge({MergePreference::Ask, false}, QStringLiteral("x")));
        QVERIFY2(report.status, qPrintable(report.status.message()));
        QCOMPARE(QString::fromStdString(report.summary),
                 QStringLiteral("8 links added, 0 changed, 0 deleted, 0 conflicts."));
        const LinkDatabase& db = doc->db();
        const Link& top = *db.links[size_t(db.FindLinkByUrl("https://top.example/"))];
        QCOMPARE(top.visits, 5);
        QCOMPARE(top.favorite, 1);
        QCOMPARE(top.category2.str(), std::string("Reading"));
        QCOMPARE(top.lastAccessed.str(), std::string("12/20/2026"));
        for (const auto& category : db.categories) {
            if (category->code == "Reading")
                QCOMPARE(category->order, 7);
        }
    }

    void cleanupTestCase()
    {
        // ZENDREL_SHOW_HTTP=1 prints what the server was asked and what it answered.
        if (qEnvironmentVariableIsSet("ZENDREL_SHOW_HTTP")) {
            for (const QString& request : server.Requests())
                qInfo("%s", qPrintable(request));
        }
        server.Stop();
    }
};

QTEST_GUILESS_MAIN(TestRemoteSync)
#include "tst_remotesync.moc"
