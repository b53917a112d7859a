/*
 * Checks two things the program adds to Qt's file dialogs: FolderDialog offers to create a typed
 * folder that does not exist, and GiveFileDialogRoom() makes a QFileDialog's type column and
 * places wide enough. The first test types a name, presses the button, answers the question
 * through a scripted host and then looks at the disk and at Folder(). The second shows a dialog on
 * a prepared folder and measures its views. Both find Qt's inner widgets by object name, so they
 * depend on the names Qt gives them.
 */
#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "gui/platform/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <QUrl>

// Makes the button type known to Qt's meta types, so that a QList of it can be a column of the
// test table.
Q_DECLARE_METATYPE(ModalHost::Button)

class TestFolderDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTypedMissingFolderIsOfferedForCreation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<ModalHost::Button>>("answers");
        // Stands for three results at once: the dialog has closed, the folder is on the disk and
        // Folder() gives its path.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("questions");
        using B = ModalHost::Button;
        QTest::newRow("an existing folder is taken without a question")
            << "there" << QList<B>{} << true << 0;
        QTest::newRow("a missing folder is created on Yes")
            << "Favorites" << QList<B>{B::Yes} << true << 1;
        // Three folders are missing here, a, b and Favorites, yet only one question is asked for
        // the whole path.
        QTest::newRow("its missing parents are created with it")
            << "a/b/Favorites" << QList<B>{B::Yes} << true << 1;
        QTest::newRow("No keeps the dialog open and creates nothing")
            << "Favorites" << QList<B>{B::No} << false << 1;
        QTest::newRow("No, then Yes on the second try")
            << "Favorites" << QList<B>{B::No, B::Yes} << true << 2;
    }
    void aTypedMissingFolderIsOfferedForCreation()
    {
        QFETCH(QString, typed);
        QFETCH(QList<ModalHost::Button>, answers);
        QFETCH(bool, accepted);
        QFETCH(int, questions);
        TestSupport::WorkFolder work;
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("there")));
        ScopedScriptedHost host;
        // The answers are queued before the dialog opens, in the order the questions will come:
        // for the last row No, then Yes.
        for (const ModalHost::Button answer : answers)
            host->answers.push_back(answer);

        FolderDialog dialog(nullptr, QStringLiteral("Select Directory"), work.path(), true);
        // open() returns at once, where exec() would hold the test until the dialog closed.
        dialog.open();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        QPushButton* choose = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        QVERIFY(choose);
        // Qt's folder dialog greys its button out for a folder that does not exist.
        QVERIFY(choose->isEnabled());
        // One press for each question, but at least one: an existing folder raises no question and
        // still has to be confirmed.
        for (int i = 0; i < std::max(1, questions); ++i)
            choose->click();

        const QString path = QDir(work.path()).absoluteFilePath(typed);
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(QFileInfo(path).isDir(), accepted);
        // Folder() is empty as long as nothing was accepted, and otherwise has the platform's own
        // separators.
        QCOMPARE(dialog.Folder(), accepted ? QDir::toNativeSeparators(path) : QString());
        QCOMPARE(host->BoxTexts().size(), questions);
        for (const QString& text : host->BoxTexts())
            QCOMPARE(text, QStringLiteral("The specified directory does not exist. Create it?"));
        QVERIFY(host->unexpected.empty());
    }

    // A database's row shows its type whole, and the places on the left show a folder name
    // of ordinary length without a scroll bar.
    void fileDialogShowsTypeAndPlacesWhole()
    {
        TestSupport::WorkFolder work;
        TestSupport::WriteAll(work.QPath(QStringLiteral("links.zdd")), "ZDD links\r\n");
        QVERIFY(QDir(work.path()).mkdir(QStringLiteral("Bookmarks 2026")));
        QFileDialog dialog;
        // A native dialog has no Qt child widgets, so the findChild() calls below would find
        // nothing.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The narrow places Qt starts with on X11 (or a state it kept from an earlier run).
        auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
        QVERIFY(splitter);
        // Squeezed before GiveFileDialogRoom() runs, so the test cannot pass on room that was
        // there already.
        splitter->setSizes({60, 700});
        GiveFileDialogRoom(dialog);
        dialog.setDirectory(work.path());
        dialog.setSidebarUrls({QUrl::fromLocalFile(work.QPath(QStringLiteral("Bookmarks 2026")))});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        QString type;
        // The file system model loads its rows in the background, so the file appears some time
        // after show(). The lambda runs anew on each try and asks for the root index each time,
        // and an empty type means try again.
        QTRY_VERIFY([&] {
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                // In Qt's file system model column 0 is the name, 1 the size and 2 the type.
                if (model->index(row, 0, view->rootIndex()).data() == QStringLiteral("links.zdd"))
                    type = model->index(row, 2, view->rootIndex()).data().toString();
            }
            return !type.isEmpty();
        }());
        // Qt's item delegate keeps this margin on both sides of a text. A style with a focus
        // margin of 2 needs 2 * (2 + 1) = 6 pixels more than the text itself, or the type would be
        // cut short with dots.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        QVERIFY2(view->fontMetrics().horizontalAdvance(type) + margin <=
                     view->header()->sectionSize(2),
                 qPrintable(type));

        auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        QVERIFY(places);
        // Waits for the one place set above, since without its row there is no rectangle to
        // measure.
        QTRY_COMPARE(places->model()->rowCount(), 1);
        const QRect place = places->visualRect(places->model()->index(0, 0));
        // right() is the last pixel inside the rectangle, hence "less than": in a viewport 200
        // pixels wide, 199 still fits and 200 does not.
        QVERIFY2(
            place.right() < places->viewport()->width(),
            qPrintable(
                QStringLiteral("%1 of %2").arg(place.right()).arg(places->viewport()->width())));
        QVERIFY(!places->horizontalScrollBar()->isVisible());
    }
};

QTEST_MAIN(TestFolderDialog)
#include "tst_folderdialog.moc"
