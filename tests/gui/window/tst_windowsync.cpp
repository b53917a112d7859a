#include "common/ApacheServer.h"
#include "common/DatabaseSketch.h"
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "core/document/LinkEdit.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>

using Button = ModalHost::Button;

// The window's sync with its server when nobody asked for it just then: by the clock, at start
// and at exit, against Debian's Apache with mod_dav on the loopback.

namespace {

const QString kCategory = QStringLiteral("C news|News|2|1");

// A database of links in category "news" (a tab of its own): "url|description" each.
std::string Database(const QStringList& links)
{
    QStringList sketch;
    for (const QString& link : links)
        sketch << QStringLiteral("L ") + link + QStringLiteral("|0|news");
    sketch << kCategory;
    return TestSupport::SketchText(sketch);
}

QStringList Numbered(int count)
{
    QStringList links;
    for (int i = 0; i < count; ++i)
        links << QStringLiteral("http://%1.example/|Link %1").arg(i);
    return links;
}

std::vector<std::string> Urls(const Document& doc)
{
    std::vector<std::string> urls;
    for (const auto& link : doc.db().links) {
        if (link->active)
            urls.emplace_back(link->url);
    }
    std::sort(urls.begin(), urls.end());
    return urls;
}

Link* Find(Document& doc, const std::string& url)
{
    for (const auto& link : doc.db().links) {
        if (link->active && std::string(link->url) == url)
            return link.get();
    }
    return nullptr;
}

bool FileHolds(const QString& path, const std::string& line)
{
    return TestSupport::ReadAll(path).find("\r\n" + line + "\r\n") != std::string::npos;
}

// A window on links.zdd in a fresh folder, tied to links.zdd on a running Apache by one
// File > Sync with Server (the password typed, so this run knows it).
struct Synced
{
    ApacheServer server;
    TestSupport::WorkFolder work;
    ScopedScriptedHost host;
    MainWindow form;
    QString db = work.QPath("links.zdd");
    QString remote;

    // Empty, or what went wrong.
    QString Connect(const QStringList& links)
    {
        if (!server.Start())
            return server.Error();
        remote = server.FilePath(QStringLiteral("links.zdd"));
        TestSupport::WriteAll(db, Database(links));
        if (!form.Startup())
            return QStringLiteral("start-up failed");
        CreateDialogs(form);
        form.tabStrip->SetTabIndex(form.FindTab("news"));
        form.TabStripChange();
        host->dialogScripts.push_back([this](QDialog& dialog) {
            Child<QLineEdit>(dialog, "urlEdit").setText(server.Url(QStringLiteral("links.zdd")));
            Child<QLineEdit>(dialog, "userEdit").setText(server.user);
            Child<QLineEdit>(dialog, "passwordEdit").setText(server.password);
            Child<QCheckBox>(dialog, "keepPasswordBox").setChecked(false);
            Child<QPushButton>(dialog, "syncButton").click();
            return dialog.result();
        });
        form.syncServerAction->trigger();
        if (!host->boxes.empty())
            return host->BoxTexts().join(u'|');
        if (!QFileInfo::exists(remote))
            return QStringLiteral("the server has no database");
        return {};
    }
    // Another machine's sync leaves these links on the server.
    void ServerHolds(const QStringList& links)
    {
        TestSupport::WriteAll(remote, Database(links));
        server.HandOver();
    }
    void AddLink(const char* description, const char* url)
    {
        form.LinkRipper().Append(
            std::make_unique<Link>(description, url, 0, "news", "", 0, "", ""));
    }
    void Describe(const std::string& url, const char* description)
    {
        LinkEdit edit;
        edit.description = QString::fromUtf8(description);
        edit.setDescription = true;
        form.document.ApplyLinkEdit({Find(form.document, url)}, edit);
    }
    std::vector<std::string> SelectedUrls() const
    {
        std::vector<std::string> urls;
        for (const Link* link : form.SelectedLinks())
            urls.emplace_back(link->url);
        return urls;
    }
    QString Said() const { return form.statusBar()->currentMessage(); }
    QString ServerName() const { return QStringLiteral("127.0.0.1:%1").arg(server.Port()); }
};

#define CONNECT(s, links)                                                                          \
    do {                                                                                           \
        if (!ApacheServer::Installed())                                                            \
            QSKIP("apache2 with mod_dav_fs is not installed (make deps)");                         \
        const QString failed = (s).Connect(links);                                                 \
        QVERIFY2(failed.isEmpty(), qPrintable(failed));                                            \
    } while (false)

} // namespace

class TestWindowSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Options dialog sets the clock; 0 stops it, and so does an untitled database.
    void clockFollowsTheOptions()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        TestSupport::WriteAll(work.QPath("links.zdd"), Database({"http://one.example/|One"}));
        QVERIFY(form.Startup());
        CreateDialogs(form);
        QVERIFY(!form.syncClock->isActive());
        auto every = [&](int minutes) {
            host->dialogScripts.push_back([minutes](QDialog& dialog) {
                Child<QSpinBox>(dialog, "syncMinutesBox").setValue(minutes);
                Child<QPushButton>(dialog, "okButton").click();
                return dialog.result();
            });
            form.optionsAction->trigger();
        };
        every(7);
        QVERIFY(form.syncClock->isActive());
        QCOMPARE(form.syncClock->interval(), 7 * 60 * 1000);
        every(0);
        QVERIFY(!form.syncClock->isActive());
        every(3);
        QCOMPARE(form.syncClock->interval(), 3 * 60 * 1000);
        form.newAction->trigger();
        QVERIFY(!form.syncClock->isActive());
    }

    // The clock's tick brings in a link another machine put on the server and sends mine; the
    // tab and the selection stay, and a tick that comes while the sync runs does nothing.
    void clockBringsInTheirsAndSendsMine()
    {
        Synced s;
        CONNECT(s, QStringList{"http://one.example/|One"});
        s.ServerHolds({"http://one.example/|One", "http://theirs.example/|Theirs"});
        s.AddLink("Mine", "http://mine.example/");
        QVERIFY(s.form.SaveClick());
        s.form.SelectLinkRows({Find(s.form.document, "http://mine.example/")});
        bool ticked = false;
        bool innerRan = true;
        QTimer::singleShot(0, &s.form, [&] {
            ticked = true;
            innerRan = s.form.SyncUnattended(MainWindow::SyncOccasion::Clock);
        });
        s.form.SyncByClock();
        QVERIFY(ticked);
        QVERIFY(!innerRan);
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(u'|')));
        QCOMPARE(Urls(s.form.document),
                 (std::vector<std::string>{"http://mine.example/", "http://one.example/",
                                           "http://theirs.example/"}));
        for (const QString& file : {s.db, s.remote}) {
            QVERIFY2(FileHolds(file, "http://mine.example/"), qPrintable(file));
            QVERIFY2(FileHolds(file, "http://theirs.example/"), qPrintable(file));
        }
        QVERIFY(!s.form.document.modified);
        QCOMPARE(s.form.currentTab, std::string("news"));
        QCOMPARE(s.SelectedUrls(), std::vector<std::string>{"http://mine.example/"});
        QCOMPARE(s.Said(),
                 QStringLiteral("1 link added, 0 changed, 0 deleted, 0 conflicts. Sent to %1.")
                     .arg(s.ServerName()));
    }

    // What needs a choice is never asked by the clock: the merge is called off, both files stay
    // as they were, and the status line points to the command that asks.
    void clockCallsOffWhatNeedsAChoice_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("server");
        QTest::addColumn<QString>("why");
        QTest::newRow("conflict") << QStringList{"http://one.example/|One"}
                                  << QStringList{"http://one.example/|Server one"}
                                  << QStringLiteral("1 conflict needs a choice");
        QTest::newRow("deletes too many") << Numbered(30) << Numbered(5)
                                          << QStringLiteral("it would delete 25 of the 30 links "
                                                            "of this database");
    }
    void clockCallsOffWhatNeedsAChoice()
    {
        QFETCH(QStringList, start);
        QFETCH(QStringList, server);
        QFETCH(QString, why);
        Synced s;
        CONNECT(s, start);
        s.ServerHolds(server);
        if (Find(s.form.document, "http://one.example/")) {
            s.Describe("http://one.example/", "Window one");
            QVERIFY(s.form.SaveClick());
        }
        const std::string local = TestSupport::ReadAll(s.db);
        const std::string remote = TestSupport::ReadAll(s.remote);
        const std::vector<std::string> urls = Urls(s.form.document);
        const size_t dialogs = s.host->dialogsShown.size();
        s.form.SyncByClock();
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(u'|')));
        QCOMPARE(s.host->dialogsShown.size(), dialogs);
        QCOMPARE(TestSupport::ReadAll(s.db), local);
        QCOMPARE(TestSupport::ReadAll(s.remote), remote);
        QCOMPARE(Urls(s.form.document), urls);
        QVERIFY(!s.form.document.modified);
        QCOMPARE(s.Said(), QStringLiteral("The sync with %1 was called off: %2; nothing was "
                                          "changed. Settle it with File > Sync with Server….")
                               .arg(s.ServerName(), why));
    }

    // The clock waits while the user has unsaved work (the sync would save it) or a box is up.
    void clockWaits_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("unsaved changes") << true;
        QTest::newRow("a box is up") << false;
    }
    void clockWaits()
    {
        QFETCH(bool, unsaved);
        Synced s;
        CONNECT(s, QStringList{"http://one.example/|One"});
        s.ServerHolds({"http://one.example/|One", "http://theirs.example/|Theirs"});
        s.AddLink("Mine", "http://mine.example/");
        QDialog box(&s.form);
        if (unsaved) {
            s.form.statusBar()->clearMessage();
        } else {
            QVERIFY(s.form.SaveClick());
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            QVERIFY(QApplication::activeModalWidget() == &box);
        }
        const std::string local = TestSupport::ReadAll(s.db);
        s.form.SyncByClock();
        QVERIFY(!FileHolds(s.remote, "http://mine.example/"));
        QVERIFY(!Find(s.form.document, "http://theirs.example/"));
        QCOMPARE(TestSupport::ReadAll(s.db), local);
        QCOMPARE(s.form.document.modified, unsaved);
        if (unsaved)
            QCOMPARE(s.Said(), QStringLiteral("The sync with %1 waits until the database is saved.")
                                   .arg(s.ServerName()));
        else
            QVERIFY(!s.Said().contains(QStringLiteral("sync"), Qt::CaseInsensitive));
        box.hide();
        s.form.document.SetModified(false);
    }

    // A server that does not answer, or refuses the password, is named in the status line with
    // what went wrong; no box, and mine is kept here to be sent next time.
    void failureGoesToTheStatusLine_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("what");
        QTest::newRow("server down") << false << QStringLiteral("Connection refused");
        QTest::newRow("password refused")
            << true << QStringLiteral("HTTP 401: the user name or password was refused.");
    }
    void failureGoesToTheStatusLine()
    {
        QFETCH(bool, running);
        QFETCH(QString, what);
        Synced s;
        CONNECT(s, QStringList{"http://one.example/|One"});
        s.server.Stop();
        if (running) {
            s.server.password = QStringLiteral("changed meanwhile");
            QVERIFY2(s.server.Start(), qPrintable(s.server.Error()));
        }
        s.AddLink("Mine", "http://mine.example/");
        QVERIFY(s.form.SaveClick());
        s.form.SyncByClock();
        QVERIFY2(s.host->boxes.empty(), qPrintable(s.host->BoxTexts().join(u'|')));
        const QString said = s.Said();
        QVERIFY2(said.contains(QStringLiteral(" on %1 failed: ").arg(s.ServerName())),
                 qPrintable(said));
        QVERIFY2(said.contains(what), qPrintable(said));
        QVERIFY(FileHolds(s.db, "http://mine.example/"));
        QVERIFY(!FileHolds(s.remote, "http://mine.example/"));
    }

    // At exit the sync sends what the save question saved; what it left unsaved stays here.
    void exitSendsWhatWasSaved_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved at the question") << true;
        QTest::newRow("not saved") << false;
    }
    void exitSendsWhatWasSaved()
    {
        QFETCH(bool, save);
        Synced s;
        CONNECT(s, QStringList{"http://one.example/|One"});
        s.form.settings.syncAtStartAndExit = 1;
        s.form.settings.promptToSave = 1;
        s.AddLink("Mine", "http://mine.example/");
        s.host->answers.push_back(save ? Button::Yes : Button::No);
        QVERIFY(s.form.close());
        QCOMPARE(FileHolds(s.db, "http://mine.example/"), save);
        QCOMPARE(FileHolds(s.remote, "http://mine.example/"), save);
    }

    // At start, once the database is open, the server's links come in; a database with no
    // server yet says so there, and the clock stays quiet about it.
    void startBringsInTheServersLinks()
    {
        Synced s;
        CONNECT(s, QStringList{"http://one.example/|One"});
        s.form.settings.syncAtStartAndExit = 1;
        QVERIFY(s.form.close());
        s.ServerHolds({"http://one.example/|One", "http://theirs.example/|Theirs"});

        MainWindow again;
        again.runPasswords = s.form.runPasswords;
        QVERIFY(again.Startup());
        QTRY_VERIFY_WITH_TIMEOUT(Find(again.document, "http://theirs.example/"), 10000);
        QVERIFY(FileHolds(s.db, "http://theirs.example/"));
        QVERIFY2(again.statusBar()->currentMessage().startsWith(
                     QStringLiteral("1 link added, 0 changed, 0 deleted, 0 conflicts.")),
                 qPrintable(again.statusBar()->currentMessage()));
        QVERIFY(again.close());

        TestSupport::WorkFolder other;
        TestSupport::WriteAll(other.QPath("links.zdd"), Database({"http://one.example/|One"}));
        MainWindow fresh;
        QVERIFY(fresh.Startup());
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        fresh.settings.syncAtStartAndExit = 1;
        // The options of this folder have it off: the start is run as it runs with it on.
        QVERIFY(!fresh.SyncUnattended(MainWindow::SyncOccasion::Start));
        QCOMPARE(fresh.statusBar()->currentMessage(),
                 QStringLiteral("This database has no server yet: choose one with File > Sync "
                                "with Server…."));
        // The status line, shown for the first time, leaves the tabs in view.
        QTest::qWait(50);
        QVERIFY(fresh.statusBar()->isVisible());
        QVERIFY2(fresh.tabStrip->geometry().bottom() < fresh.client->height(),
                 qPrintable(QStringLiteral("tabs end at %1 in a client area %2 high")
                                .arg(fresh.tabStrip->geometry().bottom())
                                .arg(fresh.client->height())));
        fresh.statusBar()->clearMessage();
        fresh.SyncByClock();
        QCOMPARE(fresh.statusBar()->currentMessage(), QString());
    }
};

QTEST_MAIN(TestWindowSync)
#include "tst_windowsync.moc"
