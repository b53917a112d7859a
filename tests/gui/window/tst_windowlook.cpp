#include "EditingFixture.h"
#include "common/DialogChild.h"
#include "common/ScriptedModalHost.h"
#include "core/health/DuplicateFinder.h"
#include "core/storage/OptionsFile.h"
#include "gui/dialogs/DuplicatesDialog.h"
#include "gui/list/ListLook.h"
#include "gui/platform/Mnemonics.h"
#include "gui/platform/QtModalHost.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using EditingFixture::Window;

Q_DECLARE_METATYPE(ModalHost::Buttons)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

int ColumnsWidth(const QHeaderView& header)
{
    return header.sectionPosition(header.count() - 1) + header.sectionSize(header.count() - 1);
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However wide the window, the columns reach the list's right edge; the widths kept are
    // the user's, the last column's too.
    void lastColumnFillsTheList()
    {
        Window w;
        w.AddLink("a", "http://a/");
        w.Show(0);
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        QHeaderView* header = w.form.linkList->header();
        const int last = header->count() - 1;
        for (const QSize size : {QSize(1400, 1000), QSize(1100, 700), w.form.DesignSize()}) {
            w.form.resize(size);
            QTRY_COMPARE(ColumnsWidth(*header), w.form.linkList->viewport()->width());
            QVERIFY(header->sectionSize(last) >= 30);
        }
        // The user widens a column: the last one gives the room back, down to its own width.
        header->resizeSection(1, 260);
        QCOMPARE(ColumnsWidth(*header), w.form.linkList->viewport()->width());
        header->resizeSection(1, 900);
        QCOMPARE(header->sectionSize(last), 30);
        w.form.StoreColumnWidths();
        const ColumnDefs& defs = w.form.settings.columnDefs;
        QCOMPARE(defs.Get(defs.IndexOfCaption("URL")).width, 900);
        QCOMPARE(defs.Get(defs.IndexOfCaption("fav")).width, 30);
        // Dragging the last column itself is the user's width.
        header->resizeSection(1, 200);
        header->resizeSection(last, 120);
        w.form.StoreColumnWidths();
        QCOMPARE(defs.Get(defs.IndexOfCaption("fav")).width, 120);
    }

    // The tab strip lies on the bottom edge and Help and About on the right one, at every size;
    // the rest stays where the form has it.
    void controlsFollowTheEdges()
    {
        Window w;
        w.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        for (const QSize size : {w.form.DesignSize(), QSize(1400, 1000)}) {
            w.form.resize(size);
            QTRY_COMPARE(w.form.client->width(), size.width());
            const QRect client = w.form.client->rect();
            QCOMPARE(w.form.tabStrip->geometry().bottom(), client.bottom());
            QCOMPARE(w.form.linkList->geometry().bottom() + 1, w.form.tabStrip->y());
            QCOMPARE(client.right() - w.form.aboutButton->geometry().right(), 875 - 867);
            QCOMPARE(w.form.helpButton->geometry().right() + 2, w.form.aboutButton->x());
            QCOMPARE(w.form.exitButton->pos(), QPoint(720, 0));
        }
        QCOMPARE(w.form.helpButton->pos(), QPoint(1400 - 875 + 816, 0));
        // A status line (Fetch Titles' count, a merge's) takes the client area's bottom: the tabs
        // move up above it, the list with them.
        const int clientHeight = w.form.client->height();
        w.form.statusBar()->showMessage(QStringLiteral("0 of 1 titles fetched."));
        QTRY_VERIFY(w.form.client->height() < clientHeight);
        QCOMPARE(w.form.tabStrip->geometry().bottom(), w.form.client->rect().bottom());
        QCOMPARE(w.form.linkList->geometry().bottom() + 1, w.form.tabStrip->y());
    }

    // A dark desktop palette reaches the list while the window runs.
    void listFollowsTheDesktopPalette()
    {
        Window w;
        QCOMPARE(w.form.linkList->palette().color(QPalette::Text), QColor(Qt::blue));
        QPalette dark;
        dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
        dark.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
        dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
        dark.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
        w.form.setPalette(dark);
        const QColor text = w.form.linkList->palette().color(QPalette::Text);
        QVERIFY(text != QColor(Qt::blue));
        QVERIFY(ListLook::ContrastRatio(text, dark.color(QPalette::Base)) >= 4.5);
        QVERIFY(w.form.linkList->alternatingRowColors());
    }

    void toolButtonsHaveSharpIconsAtBothScales()
    {
        Window w;
        for (QToolButton* button :
             w.form.client->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (button == w.form.clearSearchButton)
                continue;
            for (const qreal scale : {1.0, 2.0}) {
                const QPixmap pixmap = button->icon().pixmap(QSize(16, 16), scale);
                QVERIFY2(pixmap.width() == qRound(16 * scale),
                         qPrintable(QStringLiteral("%1 at %2: %3 wide")
                                        .arg(button->objectName())
                                        .arg(scale)
                                        .arg(pixmap.width())));
            }
        }
        // A real button, not a flat caption.
        QVERIFY(!w.form.clearSearchButton->autoRaise());
    }

    // A second window on the same folder stands clear of the first; a window started after
    // both closed takes the first place again.
    void secondWindowOpensOffset()
    {
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        QVERIFY(WindowParamsFile::Write(work.Path("wparams.dat"), QRect(200, 150, 900, 600)).ok());
        // Each window on a database of its own, in the same folder.
        auto start = [&work](MainWindow& window, const char* database) {
            return window.Startup(work.Path(""), work.Path(database)).ok();
        };
        QPoint first;
        {
            MainWindow one;
            QVERIFY(start(one, "one.zdd"));
            first = one.pos();
            MainWindow two;
            QVERIFY(start(two, "two.zdd"));
            QCOMPARE(two.pos(), first + QPoint(MainWindow::kWindowStep, MainWindow::kWindowStep));
            QCOMPARE(two.size(), one.size());
            MainWindow three;
            QVERIFY(start(three, "three.zdd"));
            QCOMPARE(three.pos(),
                     first + 2 * QPoint(MainWindow::kWindowStep, MainWindow::kWindowStep));
            three.FormClose();
            two.FormClose();
            one.FormClose();
        }
        QVERIFY(WindowParamsFile::Write(work.Path("wparams.dat"), QRect(200, 150, 900, 600)).ok());
        // The lock a window left when its program was killed holds nothing.
        TestSupport::WriteAll(work.QPath(".window-0.lock"),
                              "2147480000\nzendrel\n" + QSysInfo::machineHostName().toStdString() +
                                  "\n");
        MainWindow again;
        QVERIFY(start(again, "one.zdd"));
        QCOMPARE(again.pos(), first);
    }

    // The questions name what they act on, in the right number.
    void questionsNameWhatTheyActOn_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("question");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << "Delete the link \"alpha\"?";
        QTest::newRow("two") << 2 << "Delete 2 links?";
    }
    void questionsNameWhatTheyActOn()
    {
        QFETCH(int, selected);
        QFETCH(QString, question);
        Window w;
        w.AddLink("alpha", "http://a/");
        w.AddLink("beta", "http://b/");
        w.Show(0);
        ScopedScriptedHost host;
        if (selected == 1)
            w.Select({0});
        else if (selected == 2)
            w.Select({0, 1});
        else
            w.Select({});
        if (selected > 0)
            host->answers.push_back(ModalHost::Button::Cancel);
        w.form.DeleteLinks();
        QCOMPARE(host->BoxTexts().join(QString()), question);
    }

    void duplicateCountsTakeTheirNumber_data()
    {
        QTest::addColumn<int>("addresses");
        QTest::addColumn<QString>("start");
        QTest::newRow("one") << 1 << "1 address is shared by 2 links.";
        QTest::newRow("two") << 2 << "2 addresses are shared by 4 links.";
    }
    void duplicateCountsTakeTheirNumber()
    {
        QFETCH(int, addresses);
        QFETCH(QString, start);
        std::vector<std::unique_ptr<Link>> owned;
        std::vector<Link*> links;
        for (int a = 0; a < addresses; ++a) {
            for (int copy = 0; copy < 2; ++copy) {
                owned.push_back(
                    std::make_unique<Link>("d", "http://site" + std::to_string(a) + ".example/", 0,
                                           "default", "", 0, "", ""));
                links.push_back(owned.back().get());
            }
        }
        ScopedScriptedHost host;
        QString summary;
        host->dialogScripts.push_back([&summary](QDialog& dialog) {
            summary = Child<QLabel>(dialog, "summaryLabel").text();
            return int(QDialog::Rejected);
        });
        DuplicatesDialog dialog;
        dialog.ChooseLinks(links);
        QVERIFY2(summary.startsWith(start), qPrintable(summary));
    }

    // Each box carries the icon of its kind.
    void messageBoxesShowTheIconOfTheirKind_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<ModalHost::Buttons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("a question")
            << "Delete" << ModalHost::Buttons::OkCancel << QMessageBox::Question;
        QTest::newRow("the save question")
            << "Save" << ModalHost::Buttons::YesNoCancel << QMessageBox::Question;
        QTest::newRow("an error") << "Error" << ModalHost::Buttons::Ok << QMessageBox::Critical;
        QTest::newRow("bad input")
            << "Value Error" << ModalHost::Buttons::Ok << QMessageBox::Warning;
        QTest::newRow("a count") << "Import HTML files" << ModalHost::Buttons::Ok
                                 << QMessageBox::Information;
    }
    void messageBoxesShowTheIconOfTheirKind()
    {
        QFETCH(QString, caption);
        QFETCH(ModalHost::Buttons, buttons);
        QFETCH(QMessageBox::Icon, icon);
        QCOMPARE(QtModalHost::IconFor(caption, buttons), icon);
    }

    void mnemonicsAreGivenWhereMissing_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("given");
        QTest::newRow("first letters")
            << QStringList{"Open", "Options", "Save"} << QStringList{"&Open", "O&ptions", "&Save"};
        QTest::newRow("one already given")
            << QStringList{"Check", "&Categories"} << QStringList{"C&heck", "&Categories"};
        QTest::newRow("a shown key is no candidate")
            << QStringList{"E", "e\tF2"} << QStringList{"&E", "e\tF2"};
        QTest::newRow("an ampersand in the text")
            << QStringList{"A && B"} << QStringList{"&A && B"};
    }
    void mnemonicsAreGivenWhereMissing()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, given);
        QMenu menu;
        for (const QString& text : texts)
            menu.addAction(text);
        Mnemonics::GiveAll(menu);
        QStringList shown;
        for (const QAction* action : menu.actions())
            shown << action->text();
        QCOMPARE(shown, given);
    }
};

int main(int argc, char* argv[])
{
    // A screen large enough for the windows at their places.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    TestSupport::WriteAll(config, "{\"screens\": [{\"name\": \"one\", \"x\": 0, \"y\": 0, "
                                  "\"width\": 1600, \"height\": 1200, \"logicalDpi\": 96, "
                                  "\"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowLook test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowlook.moc"
