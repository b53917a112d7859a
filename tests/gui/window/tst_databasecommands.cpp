/*
 * Runs the main window's New, Open, Save, Save As and Close commands and its start-up against real
 * files in a work folder, while a scripted host stands in for message boxes and file dialogs.
 * Answers have to be queued before the command that needs them, since the dialogs come up inside
 * the click, trigger or call itself. Afterwards the tests compare three things that must agree:
 * the boxes and dialogs the host recorded, the document held by the window, and the files on disk.
 * Tests that end with unsaved changes usually clear the modified flag, because a window that is
 * still modified would ask or save on its way out.
 */
#include "common/ScriptedModalHost.h"
#include "common/TestDocument.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Paths.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using Button = ModalHost::Button;

namespace {

// The save question names the file it saves.
QString SaveQuestion(const std::string& path)
{
    // Only the file name goes into the text, not the folder: ".../work/links.zdd" gives "Save
    // changes to links.zdd?".
    return QStringLiteral("Save changes to %1?").arg(QFileInfo(Paths::ToQt(path)).fileName());
}
// Compared as a whole, so the two spaces after "found." count.
const QString kUpgrade =
    QStringLiteral("Pre 5.0.0 Zendrel database found.  Converting database to new 5.0.0 format.");

// A started main window in a fresh folder: an empty new database at startDir/links.zdd.
struct Session
{
    // The order of the members matters. The folder and the host are built before the window and
    // destroyed after it, so the window finds its files and its scripted answers for as long as it
    // lives.
    TestSupport::WorkFolder work;
    ScopedScriptedHost host;
    MainWindow form;

    Session() { TestWindow(form).StartedUp(true); }

    // Goes through LinkRipper instead of pushing into db().links, and the tests rely on this
    // marking the document modified and enabling Save. The URL is fixed, so looking for it in a
    // file tells whether the link was written there.
    void AddLink(const char* description = "Added")
    {
        form.LinkRipper().Append(
            std::make_unique<Link>(description, "http://added.example/", 0, "", "", 0, "", ""));
    }
    // One comparison of the joined text checks number, order and wording of the boxes together. A
    // question followed by an error reads "Save changes to links.zdd?|Database not found!", and no
    // box at all gives an empty string.
    QString BoxTexts() { return host->BoxTexts().join(QLatin1Char('|')); }
    bool FileHolds(const QString& name, const char* text) const
    {
        return TestSupport::ReadAll(work.QPath(name)).find(text) != std::string::npos;
    }
};

// Lays down zdoptions.dat before a window starts. The path is set after the defaults are applied,
// so that applying them cannot replace it. A failure ends the program with qFatal, since QVERIFY
// would only return from this helper and let the calling test run on.
void WriteOptionsWithDefault(const std::string& defaultDb)
{
    TestSupport::TestDocument doc;
    doc.startDir = Paths::CurrentDir();
    doc.ApplyDefaultOptions();
    doc.settings.defaultDbPath = defaultDb;
    if (!doc.WriteOptions())
        qFatal("cannot write options");
}

// The path of the default database stands on the second line of zdoptions.dat, hence index 1.
std::string OptionsDefaultDb(const TestSupport::WorkFolder& work)
{
    return TestSupport::Lines(work.QPath("zdoptions.dat")).at(1);
}

} // namespace

// Qt Test runs the private slots one by one and feeds a slot from the one of the same name ending
// in _data, once for each row. Every test builds its own folder, host and window, so none depends
// on what another left behind.
class TestDatabaseCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Eight cases for each of three commands give 24 rows, named like "New, asked, Yes". The
    // expected results are the same for all three commands: whether the changes reach a file and
    // whether the command goes on depend only on the save question and the Save As dialog.
    void saveQuestionDecidesForNewOpenAndClose_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("untitled");
        // With 1 the window asks before it saves; with 0 it saves without asking, and the question
        // appears only if that save does not succeed.
        QTest::addColumn<int>("promptToSave");
        QTest::addColumn<QString>("answer");   // to the question; empty when none is asked
        QTest::addColumn<QString>("saveAsTo"); // the Save As choice; empty: cancelled
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("wentOn");
        for (const char* command : {"New", "Open", "Close"}) {
            auto row = [command](const char* what, bool untitled, int prompt, const char* answer,
                                 const char* saveAsTo, bool saved, bool wentOn) {
                QTest::addRow("%s, %s", command, what)
                    << QString::fromLatin1(command) << untitled << prompt
                    << QString::fromLatin1(answer) << QString::fromLatin1(saveAsTo) << saved
                    << wentOn;
            };
            row("asked, Yes", false, 1, "Yes", "", true, true);
            row("asked, No", false, 1, "No", "", false, true);
            row("asked, Cancel", false, 1, "Cancel", "", false, false);
            // No question here means a silent save, not a silent loss: the row expects no box and
            // still finds the link in links.zdd.
            row("not asked", false, 0, "", "", true, true);
            row("untitled, Yes, Save As to a name", true, 1, "Yes", "chosen.zdd", true, true);
            // A Yes counts only once the file is written. Cancelling Save As leaves the changes
            // unsaved, so the command stops just as it does after Cancel.
            row("untitled, Yes, Save As cancelled", true, 1, "Yes", "", false, false);
            // Saving unasked and failing: the question comes after all, and No goes on.
            row("untitled, not asked, Save As cancelled, then No", true, 0, "No", "", false, true);
            row("untitled, not asked, Save As cancelled, then Cancel", true, 0, "Cancel", "", false,
                false);
        }
    }
    void saveQuestionDecidesForNewOpenAndClose()
    {
        QFETCH(QString, command);
        QFETCH(bool, untitled);
        QFETCH(int, promptToSave);
        QFETCH(QString, answer);
        QFETCH(QString, saveAsTo);
        QFETCH(bool, saved);
        QFETCH(bool, wentOn);
        Session s;
        if (untitled)
            s.form.newButton->click(); // New on an unmodified database asks nothing
        // Checks the starting point of the row: an untitled database has a bare name without a
        // folder, a named one its full path in the work folder.
        QCOMPARE(s.form.document.dbPath,
                 untitled ? std::string("Untitled.zdd") : s.work.Path("links.zdd"));
        s.AddLink();
        // Without unsaved changes the command would have nothing to ask, and the rows would prove
        // nothing about the question.
        QVERIFY(s.form.saveButton->isEnabled());
        s.form.settings.promptToSave = promptToSave;
        // A row with an empty answer queues nothing, as it expects no box.
        if (answer == QLatin1String("Yes"))
            s.host->answers.push_back(Button::Yes);
        else if (answer == QLatin1String("No"))
            s.host->answers.push_back(Button::No);
        else if (answer == QLatin1String("Cancel"))
            s.host->answers.push_back(Button::Cancel);
        // A null QString plays the cancelled Save As dialog. Named databases queue nothing,
        // because they are written to their own path without a dialog.
        if (untitled)
            s.host->saveAnswers.push_back(saveAsTo.isEmpty() ? QString() : s.work.QPath(saveAsTo));
        TestSupport::WriteAll(s.work.QPath("other.zdd"),
                              TestSupport::ReadAll(TestSupport::Fixture("example.zdd")));
        // The Open dialog comes only when the command goes on past the save question.
        if (command == QLatin1String("Open") && wentOn)
            s.host->openAnswers.push_back({s.work.QPath("other.zdd")});

        // Taken before the command runs, since Save As, New and Open each change dbPath, while the
        // question names the database as it was called when the command began.
        const std::string pathBefore = s.form.document.dbPath;
        s.form.show();
        bool closed = false;
        if (command == QLatin1String("New"))
            s.form.newButton->click();
        else if (command == QLatin1String("Open"))
            s.form.openAction->trigger();
        else
            closed = s.form.close();

        // The full comparison also shows that the question came once only, even in the rows where
        // an unasked save was cancelled first.
        QCOMPARE(s.BoxTexts(), answer.isEmpty() ? QString() : SaveQuestion(pathBefore));
        if (!answer.isEmpty())
            QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Save"));
        QVERIFY(s.host->unexpected.isEmpty());
        // The file the link should have gone to: links.zdd for a named database, the chosen name
        // for an untitled one. After a cancelled Save As the name is empty and the && below gives
        // false without reading a file.
        const QString target = untitled ? saveAsTo : QStringLiteral("links.zdd");
        QCOMPARE(!target.isEmpty() && s.FileHolds(target, "http://added.example/"), saved);
        // "Untitled.zdd" is a placeholder and must not turn into a file in any row, whichever way
        // the command ended.
        QVERIFY(!QFile::exists(s.work.QPath("Untitled.zdd")));

        if (command == QLatin1String("New")) {
            // Going on leaves an empty new database; stopping leaves the added link in place.
            QCOMPARE(s.form.db().links.empty(), wentOn);
            if (wentOn)
                QCOMPARE(s.form.document.dbPath, std::string("Untitled.zdd"));
        } else if (command == QLatin1String("Open")) {
            QCOMPARE(s.host->openDialogs.size(), size_t(wentOn ? 1 : 0));
            // A command that stopped keeps the open database where it was.
            QCOMPARE(s.form.document.dbPath, wentOn ? s.work.Path("other.zdd") : pathBefore);
            QCOMPARE(s.form.db().links.size(), size_t(1));
            // Both databases hold exactly one link, so the count alone cannot tell them apart. The
            // description does: "Example" comes from other.zdd, "Added" from the database that
            // stayed open.
            QCOMPARE(s.form.db().links[0]->description, std::string(wentOn ? "Example" : "Added"));
        } else {
            // QWidget::close() returns false when the window refuses to close, and the window must
            // then still be visible.
            QCOMPARE(closed, wentOn);
            QCOMPARE(s.form.isVisible(), !wentOn);
        }
        // Whatever went on, unsaved changes are either written or still held as modified.
        if (!wentOn) {
            QVERIFY(s.form.document.modified);
            QVERIFY(s.form.saveButton->isEnabled());
        } else if (command != QLatin1String("Close")) {
            QVERIFY(!s.form.document.modified);
            QVERIFY(!s.form.saveButton->isEnabled());
        }
        s.form.settings.promptToSave = 0;
        s.form.document.SetModified(false); // let the session close quietly
    }

    // The unsaved link brings the save question first; No lets the command through to its dialog.
    // Cancelling there must leave the link and the modified flag alone, so answering No does not
    // discard anything before a file has been opened.
    void openShowsItsDialogAndCancelChangesNothing()
    {
        Session s;
        s.AddLink();
        s.host->answers.push_back(Button::No);
        // An empty list of files plays the cancelled dialog.
        s.host->openAnswers.push_back({});
        s.form.openButton->click();
        QCOMPARE(s.host->openDialogs.size(), size_t(1));
        const ModalHost::FileDialogSettings& d = s.host->openDialogs[0];
        QCOMPARE(d.defaultExt, QStringLiteral("ZDD"));
        QCOMPARE(d.fileName, QStringLiteral("*.zdd"));
        QCOMPARE(d.title, QStringLiteral("Open Database"));
        QVERIFY(d.mustExist);
        QVERIFY(!d.multiSelect);
        QVERIFY(!d.overwritePrompt);
        QCOMPARE(d.filter, QStringLiteral("Zendrel Database (*.zdd)|*.zdd"));
        QCOMPARE(d.filterIndex, 1);
        QCOMPARE(d.initialDir, QDir::homePath());
        QCOMPARE(s.form.db().links.size(), size_t(1));
        QVERIFY(s.form.document.modified);
    }

    void openReplacesTheDatabaseAndEmptiesTheSearch()
    {
        Session s;
        s.AddLink();
        // deletedLinks holds plain pointers to links that db().links owns. If it were not emptied
        // when the links are replaced, it would point at destroyed objects.
        s.form.db().deletedLinks.push_back(s.form.db().links[0].get());
        s.form.settings.promptToSave = 0;
        // With the flag cleared there is nothing to save, so Open neither asks nor writes
        // links.zdd first, and the check for no boxes holds.
        s.form.document.SetModified(false);
        s.form.searchBox->setText(QStringLiteral("added"));
        s.host->openAnswers.push_back({TestSupport::Fixture("example.zdd")});
        s.form.openAction->trigger();
        QVERIFY(s.host->boxes.empty());
        QCOMPARE(s.form.document.dbPath, Paths::FromQt(TestSupport::Fixture("example.zdd")));
        QCOMPARE(s.form.db().links.size(), size_t(1));
        QCOMPARE(s.form.db().links[0]->description, std::string("Example"));
        QVERIFY(s.form.db().deletedLinks.empty());
        QCOMPARE(s.form.searchBox->text(), QString());
        QVERIFY(s.form.windowTitle().endsWith(TestSupport::Fixture("example.zdd")));
        // Rebuilt: tabs All Links, default, tools; tab 1 shows no link.
        QCOMPARE(s.form.tabStrip->Count(), 3);
        QCOMPARE(s.form.tabStrip->TabIndex(), 1);
        QCOMPARE(s.form.linkList->model()->rowCount(), 0);
        QVERIFY(!s.form.saveButton->isEnabled());
    }

    // Two ways to fail: a file that is there but cannot be parsed, and one that does not exist.
    // The box for the first names file, line and offending text.
    void failedOpenLeavesTheOpenDatabaseAsItWas_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("box");
        QTest::newRow("damaged file")
            << TestSupport::Fixture("damaged.zdd")
            << "damaged.zdd, line 5: expected a link's number of visits, found \"many\"";
        QTest::newRow("file gone")
            << QStringLiteral("gone.zdd") << QStringLiteral("Database not found!");
    }
    // Takes a snapshot of title, path, tabs and rows, lets Open fail, and compares everything
    // again. If Open cleared any part of the database or window before the new file had loaded,
    // one of these checks would show it.
    void failedOpenLeavesTheOpenDatabaseAsItWas()
    {
        QFETCH(QString, file);
        QFETCH(QString, box);
        Session s;
        s.AddLink("Kept");
        // Gives the list of deleted links an entry, so that its survival is tested as well.
        s.form.db().deletedLinks.push_back(s.form.db().links[0].get());
        s.form.settings.promptToSave = 1;
        // No means the link "Kept" exists in memory only; a failed Open that dropped it would lose
        // it for good.
        s.host->answers.push_back(Button::No);
        s.form.searchBox->setText(QStringLiteral("kept"));
        const QString caption = s.form.windowTitle();
        const std::string path = s.form.document.dbPath;
        const int tabs = s.form.tabStrip->Count();
        const int tab = s.form.tabStrip->TabIndex();
        const int rows = s.form.linkList->model()->rowCount();
        // absoluteFilePath returns an absolute path unchanged and puts a relative one below the
        // work folder, so "gone.zdd" becomes a file there that does not exist.
        s.host->openAnswers.push_back({QDir(s.work.path()).absoluteFilePath(file)});
        s.form.openAction->trigger();
        QCOMPARE(s.BoxTexts(), SaveQuestion(path) + QLatin1Char('|') + box);
        QCOMPARE(s.host->boxes[1].caption, QStringLiteral("Error"));
        QCOMPARE(s.form.db().links.size(), size_t(1));
        QCOMPARE(s.form.db().links[0]->description, std::string("Kept"));
        QCOMPARE(s.form.db().deletedLinks.size(), size_t(1));
        // One category and two views are what a new database starts with.
        QCOMPARE(s.form.db().categories.size(), size_t(1));
        QCOMPARE(s.form.db().views.size(), size_t(2));
        QCOMPARE(s.form.document.dbPath, path);
        QCOMPARE(s.form.windowTitle(), caption);
        QCOMPARE(s.form.searchBox->text(), QStringLiteral("kept"));
        QCOMPARE(s.form.tabStrip->Count(), tabs);
        QCOMPARE(s.form.tabStrip->TabIndex(), tab);
        QCOMPARE(s.form.linkList->model()->rowCount(), rows);
        QVERIFY(s.form.document.modified);
        QVERIFY(s.form.saveButton->isEnabled());
        s.form.document.SetModified(false);
    }

    // The old file lies in a subfolder so that the place of the backup can be told: it is expected
    // in the work folder, not beside the old file, and byte for byte equal to it. The converted
    // database counts as modified, so Save is on offer at once.
    void openOfAnOldFileConvertsAndSaysSo()
    {
        Session s;
        QDir().mkdir(s.work.QPath("data"));
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        TestSupport::WriteAll(s.work.QPath("data/old.zdd"), old);
        s.host->openAnswers.push_back({s.work.QPath("data/old.zdd")});
        s.form.openAction->trigger();
        QCOMPARE(s.BoxTexts(), kUpgrade);
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Upgrade"));
        QCOMPARE(s.host->boxes[0].buttons, ModalHost::Buttons::Ok);
        QVERIFY(s.form.document.modified);
        QVERIFY(s.form.saveButton->isEnabled());
        QVERIFY(s.form.windowTitle().endsWith(s.work.QPath("data/old.zdd")));
        QCOMPARE(TestSupport::ReadAll(s.work.QPath("zendrel4X_Backup.zdd")), old);
        QCOMPARE(s.form.db().links.size(), size_t(2));
        s.form.document.SetModified(false);
    }

    // An untitled database has no file of its own, so Save takes the way through the Save As
    // dialog. The chosen name then becomes the path of the document.
    void saveOnAnUntitledDatabaseAsksForAName()
    {
        Session s;
        s.form.newAction->trigger();
        s.AddLink();
        s.host->saveAnswers.push_back(s.work.QPath("named.zdd"));
        s.form.saveButton->click();
        QCOMPARE(s.host->saveDialogs.size(), size_t(1));
        QVERIFY(!QFile::exists(s.work.QPath("Untitled.zdd")));
        QVERIFY(s.FileHolds(QStringLiteral("named.zdd"), "http://added.example/"));
        QCOMPARE(s.form.document.dbPath, s.work.Path("named.zdd"));
        QVERIFY(!s.form.saveButton->isEnabled());
    }

    // Save As moves the open database to a new file but must not change which one opens at
    // start-up. Both the setting in memory and the bytes of zdoptions.dat are therefore compared
    // with their state before.
    void saveAsUsesItsDialogAndKeepsTheDefaultDatabase()
    {
        Session s;
        s.AddLink();
        const std::string defaultDb = s.form.settings.defaultDbPath;
        const std::string options = TestSupport::ReadAll(s.work.QPath("zdoptions.dat"));
        s.host->saveAnswers.push_back(s.work.QPath("copy.zdd"));
        s.form.saveAsAction->trigger();
        QCOMPARE(s.host->saveDialogs.size(), size_t(1));
        const ModalHost::FileDialogSettings& d = s.host->saveDialogs[0];
        QCOMPARE(d.defaultExt, QStringLiteral("ZDD"));
        QCOMPARE(d.fileName, QStringLiteral("links.zdd"));
        QCOMPARE(d.title, QStringLiteral("Save As ..."));
        QCOMPARE(d.filter, QStringLiteral("Zendrel Databases (*.zdd)|*.zdd"));
        QCOMPARE(d.filterIndex, 1);
        QCOMPARE(d.initialDir, QDir::homePath());
        QVERIFY(s.FileHolds(QStringLiteral("copy.zdd"), "http://added.example/"));
        // The new database had never been saved under its first name, and Save As must not create
        // that file on the side.
        QVERIFY(!QFile::exists(s.work.QPath("links.zdd")));
        QCOMPARE(s.form.windowTitle(), QStringLiteral("Zendrel 5 - ") + s.work.QPath("copy.zdd"));
        QCOMPARE(s.form.settings.defaultDbPath, defaultDb);
        QCOMPARE(TestSupport::ReadAll(s.work.QPath("zdoptions.dat")), options);
        QVERIFY(!s.form.document.modified);
        QVERIFY(!s.form.saveButton->isEnabled());

        // Second round, with the dialog cancelled: the path stays at copy.zdd, the name won in the
        // first round, and the new link stays unsaved.
        s.AddLink("Again");
        s.host->saveAnswers.push_back(QString());
        s.form.saveAsAction->trigger();
        QCOMPARE(s.form.document.dbPath, s.work.Path("copy.zdd"));
        QVERIFY(s.form.document.modified);
        s.form.document.SetModified(false);
    }

    void failedSaveShowsTheErrorAndStaysModified()
    {
        Session s;
        s.AddLink();
        // The folder "missing" is never created, so every save to this path fails.
        s.form.document.dbPath = s.work.Path("missing/db.zdd");
        s.form.saveButton->click();
        QCOMPARE(s.host->boxes.size(), size_t(1));
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Error"));
        QVERIFY(s.host->boxes[0].text.contains(QStringLiteral("db.zdd")));
        QVERIFY(s.form.document.modified);
        QVERIFY(s.form.saveButton->isEnabled());

        // Closing with the question off fails to save as well; the question then comes, and
        // Cancel keeps the window open, No closes it without saving.
        s.form.show();
        s.form.settings.promptToSave = 0;
        s.host->answers.push_back(Button::Cancel);
        QVERIFY(!s.form.close());
        QVERIFY(s.form.isVisible());
        QVERIFY(s.form.document.modified);
        // One error from the click on Save, then one error and the save question from closing,
        // makes three.
        QCOMPARE(s.host->boxes.size(), size_t(3));
        QCOMPARE(s.host->boxes[1].caption, QStringLiteral("Error"));
        QCOMPARE(s.host->boxes[2].text, SaveQuestion(s.form.document.dbPath));
        // promptToSave is still 0, so this second close tries the save and fails again before the
        // question that takes this No.
        s.host->answers.push_back(Button::No);
        QVERIFY(s.form.close());
        QVERIFY(!s.form.isVisible());
        QVERIFY(s.host->unexpected.isEmpty());
    }

    void failedSaveAsKeepsTheNameBefore_data()
    {
        QTest::addColumn<bool>("untitled");
        QTest::newRow("an untitled database") << true;
        QTest::newRow("a database with a name") << false;
    }
    // Save As to a folder that is not there must fail without side effects. If dbPath took the new
    // name before the write succeeded, the next Save would aim at the missing folder instead of
    // the old place.
    void failedSaveAsKeepsTheNameBefore()
    {
        QFETCH(bool, untitled);
        Session s;
        if (untitled)
            s.form.newButton->click();
        s.AddLink();
        const std::string before = s.form.document.dbPath;
        const QString caption = s.form.windowTitle();
        s.host->saveAnswers.push_back(s.work.QPath("missing/db.zdd"));
        // Called directly rather than through the action, because its return value tells whether
        // the database was saved.
        QVERIFY(!s.form.SaveAsClick());
        QCOMPARE(s.host->boxes.size(), size_t(1));
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Error"));
        QCOMPARE(s.form.document.dbPath, before);
        QCOMPARE(s.form.windowTitle(), caption);
        QVERIFY(s.form.document.modified);

        // The next Save goes where the database was before: an untitled one asks for a name
        // again, a named one writes its own file.
        if (untitled)
            s.host->saveAnswers.push_back(s.work.QPath("chosen.zdd"));
        s.form.saveButton->click();
        // The untitled database shows a second dialog, after the one whose save failed; the named
        // one needs no dialog for its own file.
        QCOMPARE(s.host->saveDialogs.size(), size_t(untitled ? 2 : 1));
        QVERIFY(s.FileHolds(untitled ? QStringLiteral("chosen.zdd") : QStringLiteral("links.zdd"),
                            "http://added.example/"));
        QVERIFY(!QFile::exists(s.work.QPath("missing")));
        QVERIFY(!s.form.document.modified);
    }

    // The first save finds no file to keep, as start-up writes none. The second must move the
    // content of the first to links.zdd.bak, so the backup equals the bytes read in between, with
    // "First" but without "Second".
    void saveKeepsTheFileBeforeItAsBackup()
    {
        Session s;
        s.AddLink("First");
        s.form.saveButton->click();
        const std::string before = TestSupport::ReadAll(s.work.QPath("links.zdd"));
        QVERIFY(before.find("First") != std::string::npos);
        s.AddLink("Second");
        s.form.saveButton->click();
        QVERIFY(s.host->boxes.empty());
        QCOMPARE(TestSupport::ReadAll(s.work.QPath("links.zdd.bak")), before);
        QVERIFY(s.FileHolds(QStringLiteral("links.zdd"), "Second"));
    }

    void saveWithoutBackupShowsWhyAndLeavesTheFile()
    {
        Session s;
        s.AddLink("First");
        s.form.saveButton->click();
        const std::string before = TestSupport::ReadAll(s.work.QPath("links.zdd"));
        // A folder with the name of the backup stands in its way. The save has to give up before
        // it touches links.zdd, since overwriting without a backup would lose the content before
        // it.
        QVERIFY(QDir().mkdir(s.work.QPath("links.zdd.bak")));
        s.AddLink("Second");
        s.form.saveButton->click();
        QCOMPARE(s.host->boxes.size(), size_t(1));
        QCOMPARE(s.host->boxes[0].caption, QStringLiteral("Error"));
        QVERIFY2(s.host->boxes[0].text.contains(QStringLiteral("backup")),
                 qPrintable(s.BoxTexts()));
        QCOMPARE(TestSupport::ReadAll(s.work.QPath("links.zdd")), before);
        QVERIFY(s.form.document.modified);
        QVERIFY(s.form.saveButton->isEnabled());
        s.form.document.SetModified(false);
    }

    // The start-up tests build folder, host and window by hand, because the constructor of Session
    // starts the window before a test could lay out files or look at the returned Status.
    void startupInAnEmptyFolderCreatesANewDatabaseAndWritesOptions()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        MainWindow form;
        QVERIFY(form.Startup().ok());
        const std::string links = Paths::Join(Paths::CurrentDir(), "links.zdd");
        QCOMPARE(form.document.dbPath, links);
        QCOMPARE(form.settings.defaultDbPath, links);
        QCOMPARE(OptionsDefaultDb(work), links);
        // The new database exists in memory only until it is first saved, although zdoptions.dat
        // already names its path.
        QVERIFY(!QFile::exists(work.QPath("links.zdd")));
        QCOMPARE(form.db().categories.size(), size_t(1));
        QCOMPARE(form.db().views.size(), size_t(2));
        QCOMPARE(form.windowTitle(), QStringLiteral("Zendrel 5 - ") + Paths::ToQt(links));
        QVERIFY(!form.saveButton->isEnabled());
        QVERIFY(host->boxes.empty());
    }

    // The options name a database in a folder that does not exist. Start-up then opens the
    // links.zdd it finds in the start folder and rewrites the options, so that their second line
    // names this file from now on.
    void startupFallsBackToLinksZddInTheStartFolder()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        WriteOptionsWithDefault(work.Path("elsewhere/mine.zdd"));
        TestSupport::WriteAll(work.QPath("links.zdd"),
                              TestSupport::ReadAll(TestSupport::Fixture("example.zdd")));
        MainWindow form;
        QVERIFY(form.Startup().ok());
        const std::string links = Paths::Join(Paths::CurrentDir(), "links.zdd");
        QCOMPARE(form.document.dbPath, links);
        QCOMPARE(form.db().links.size(), size_t(1));
        QCOMPARE(OptionsDefaultDb(work), links);
        QVERIFY(!form.document.modified);
    }

    void startupLoadsTheDefaultDatabaseAndWritesNothing()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        QDir().mkdir(work.QPath("data"));
        TestSupport::WriteAll(work.QPath("data/mine.zdd"),
                              TestSupport::ReadAll(TestSupport::Fixture("example.zdd")));
        WriteOptionsWithDefault(work.Path("data/mine.zdd"));
        {
            // Dates the options file back to 2001, so that any rewrite during start-up would show
            // as a newer date. The block closes the file again before the window reads it.
            QFile file(work.QPath("zdoptions.dat"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                                     QFileDevice::FileModificationTime));
        }
        MainWindow form;
        QVERIFY(form.Startup().ok());
        QCOMPARE(form.document.dbPath, work.Path("data/mine.zdd"));
        QCOMPARE(form.db().links.size(), size_t(1));
        QCOMPARE(QFileInfo(work.QPath("zdoptions.dat")).lastModified().date(), QDate(2001, 1, 1));
        QVERIFY(!QFile::exists(work.QPath("links.zdd")));
    }

    // A database that cannot be parsed makes Startup return a failed Status with the message,
    // which names the file without its folder. The final listing must show links.zdd alone: no
    // options, backup or lock file is left beside it.
    void startupWithADamagedDatabaseFailsAndWritesNothing()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        TestSupport::WriteAll(work.QPath("links.zdd"),
                              TestSupport::ReadAll(TestSupport::Fixture("damaged.zdd")));
        MainWindow form;
        const Status status = form.Startup();
        QVERIFY(!status.ok());
        QCOMPARE(status.message(),
                 QStringLiteral(
                     "links.zdd, line 5: expected a link's number of visits, found \"many\""));
        QVERIFY(!QFile::exists(work.QPath("zdoptions.dat")));
        QCOMPARE(QDir(work.path()).entryList(QDir::Files), QStringList{"links.zdd"});
    }

    void startupConvertsAnOldDatabaseBeforeTheWindowShows()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        const std::string old = TestSupport::ReadAll(TestSupport::Fixture("old_cat4.zdd"));
        TestSupport::WriteAll(work.QPath("links.zdd"), old);
        MainWindow form;
        QVERIFY(form.Startup().ok());
        QVERIFY(!form.isVisible());
        QCOMPARE(host->BoxTexts(), QStringList{kUpgrade});
        QVERIFY(form.document.modified);
        QVERIFY(form.saveButton->isEnabled());
        QCOMPARE(TestSupport::ReadAll(work.QPath("zendrel4X_Backup.zdd")), old);
        // The conversion happens in memory and links.zdd keeps its old bytes until the user saves,
        // which is why the document has to count as modified.
        QCOMPARE(TestSupport::ReadAll(work.QPath("links.zdd")), old);
        form.document.SetModified(false);
    }

    // A new database has one category and two views, so finding those lists empty too shows that
    // closing clears the whole database and not just the added link.
    void closeClearsTheDatabase()
    {
        Session s;
        s.AddLink();
        s.form.document.SetModified(false);
        s.form.show();
        QVERIFY(s.form.close());
        QVERIFY(s.form.db().links.empty());
        QVERIFY(s.form.db().categories.empty());
        QVERIFY(s.form.db().views.empty());
        QVERIFY(s.form.db().rules.empty());
        QVERIFY(s.host->boxes.empty());
    }
};

// Supplies main() with an application object and runs the slots. The .moc file has to be included
// below because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(TestDatabaseCommands)
#include "tst_databasecommands.moc"
