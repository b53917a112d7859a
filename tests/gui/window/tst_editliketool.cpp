/*
 * Makes one edit twice, once through the window's link dialog and once through the command line's
 * edit command, and requires the two saved databases to match byte for byte. Each data row pairs a
 * Fill function, which types into the dialog, with the options that ask the tool for the same
 * change. The window works first, in a block of its own, and saves links.zdd; the tool then edits
 * copy.zdd, which began with the same bytes. A fixed date keeps the stamps of both edits equal.
 */
#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/LinkDialogWidgets.h"
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "common/TestWindow.h"
#include "core/platform/Clock.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/window/MainWindow.h"

#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

#include <functional>

// The same edit made in Link Properties of the window and with zendrel-cli edit writes the same
// bytes.
namespace {

// A database written on Windows (Windows-1252 texts) with notes, in the current layout.
const std::string kDatabase = "ZENDREL DATABASE 5.0.0\r\n3\r\n"
                              "Caf\xe9 one\r\nhttp://one.example/\r\n1\r\ncaf\xe9\r\n\r\n0\r\n"
                              "1 Jan 2024\r\n2 Jan 2024\r\n1\r\nnote \xe9\r\n"
                              "Two\r\nhttp://two.example/\r\n2\r\nwork\r\ncaf\xe9\r\n1\r\n"
                              "1 Jan 2024\r\n\r\n0\r\n"
                              "Three\r\nhttp://three.example/\r\n3\r\nwork\r\n\r\n0\r\n"
                              "1 Jan 2024\r\n\r\n2\r\nfirst\r\nsecond\r\n"
                              "2\r\ncaf\xe9\r\nCaf\xe9 things\r\n2\r\n1\r\nwork\r\n\r\n3\r\n0\r\n"
                              "0\r\n0\r\n";

using Fill = std::function<void(const LinkDialogWidgets&)>;

} // namespace

class TestEditLikeTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row. An edit stamps the current date, so a run across midnight could
    // otherwise give the two files different dates.
    void init() { Clock::SetFixedDate(QDate(2026, 3, 14)); }
    void cleanup() { Clock::SetFixedDate(std::nullopt); }

    void theWindowAndTheToolWriteTheSameFile_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<QStringList>("options");
        // The options name just the two fields that the function types. The line break in the
        // notes travels inside a single argument.
        QTest::newRow("one link: its text and notes, the rest as shown")
            << QList<int>{0} << Fill([](const LinkDialogWidgets& w) {
                   w.description->setText(QStringLiteral("Caf\u00e9 renamed"));
                   w.notes->setPlainText(QStringLiteral("note \u00e9\nanother"));
               })
            << QStringList{"--description", QStringLiteral("Caf\u00e9 renamed"), "--notes",
                           QStringLiteral("note \u00e9\nanother")};
        // Row 2 is the third link, which has no second category and no favorite mark yet. The code
        // is stored as a Windows-1252 byte but typed as Unicode text, so both routes must convert
        // it alike.
        QTest::newRow("one link: a category typed as it shows, the favorite mark")
            << QList<int>{2} << Fill([](const LinkDialogWidgets& w) {
                   w.category2->setEditText(QStringLiteral("caf\u00e9"));
                   w.favorite->setChecked(true);
               })
            << QStringList{"--category2", QStringLiteral("caf\u00e9"), "--favorite"};
        // The code news occurs nowhere in kDatabase, so both routes also have to treat an unknown
        // category the same way.
        QTest::newRow("several links: the count and the second category")
            << QList<int>{0, 1, 2} << Fill([](const LinkDialogWidgets& w) {
                   w.visits->setText(QStringLiteral("7"));
                   w.category2->setEditText(QStringLiteral("news"));
               })
            << QStringList{"--visits", "7", "--category2", "news"};
    }

    void theWindowAndTheToolWriteTheSameFile()
    {
        QFETCH(QList<int>, rows);
        QFETCH(Fill, fill);
        QFETCH(QStringList, options);

        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath("links.zdd"), kDatabase);
        TestSupport::WriteAll(work.QPath("copy.zdd"), kDatabase);
        {
            // Declared before the window, so it is destroyed after it and can still answer while
            // the window closes.
            ScopedScriptedHost host;
            MainWindow form;
            // Start-up in a folder of its own opens links.zdd there.
            QVERIFY(form.Startup().ok());
            TestWindow(form).Dialogs().Show(0);
            // The rows in the order of the database: row i is the link of id i + 1.
            QCOMPARE(form.listModel->rowCount(), 3);
            for (int row = 0; row < 3; ++row)
                QCOMPARE(form.listModel->LinkAt(row), form.db().links[size_t(row)].get());
            QItemSelectionModel* selection = form.linkList->selectionModel();
            for (const int row : rows)
                selection->select(form.listModel->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // NoUpdate moves the current row without touching the selection built above; a
            // selecting command here could drop the other rows.
            selection->setCurrentIndex(form.listModel->index(rows.front(), 0),
                                       QItemSelectionModel::NoUpdate);
            // Has to be queued before EditLinks, which runs the dialog to its end before
            // returning. The click sets the result that the script hands back.
            host->dialogScripts.push_back([&fill](QDialog& dialog) {
                const LinkDialogWidgets widgets(dialog);
                fill(widgets);
                widgets.ok->click();
                return dialog.result();
            });
            form.EditLinks();
            QVERIFY(form.document.modified);
            QVERIFY(form.SaveClick());
        }

        // For the rows 0, 1 and 2 the tool gets: edit, the path, 1 2 3, then the options of the
        // data row.
        QStringList arguments = {"edit", work.QPath("copy.zdd")};
        for (const int row : rows)
            arguments << QString::number(row + 1);
        const TestSupport::CliOutcome run = TestSupport::RunCli(arguments + options);
        // Compared ahead of the status, so a failing run shows the tool's own message.
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);

        const std::string window = TestSupport::ReadAll(work.QPath("links.zdd"));
        // Two untouched files would be equal as well, so this makes sure that the edit really
        // changed something.
        QVERIFY(window != kDatabase);
        QCOMPARE(TestSupport::ReadAll(work.QPath("copy.zdd")), window);
        // The tool leaves the bytes from before the edit in a .bak file beside the database.
        QCOMPARE(TestSupport::ReadAll(work.QPath("copy.zdd.bak")), kDatabase);
    }
};

QTEST_MAIN(TestEditLikeTool)
#include "tst_editliketool.moc"
