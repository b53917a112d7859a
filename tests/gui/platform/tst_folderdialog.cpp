#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "gui/platform/FolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(ModalHost::Button)

class TestFolderDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTypedMissingFolderIsOfferedForCreation_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<ModalHost::Button>>("answers");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("questions");
        using B = ModalHost::Button;
        QTest::newRow("an existing folder is taken without a question")
            << "there" << QList<B>{} << true << 0;
        QTest::newRow("a missing folder is created on Yes")
            << "Favorites" << QList<B>{B::Yes} << true << 1;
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
        for (const ModalHost::Button answer : answers)
            host->answers.push_back(answer);

        FolderDialog dialog(nullptr, QStringLiteral("Select Directory"), work.path(), true);
        dialog.open();
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        QPushButton* choose = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        QVERIFY(choose);
        // Qt's folder dialog greys its button out for a folder that does not exist.
        QVERIFY(choose->isEnabled());
        for (int i = 0; i < std::max(1, questions); ++i)
            choose->click();

        const QString path = QDir(work.path()).absoluteFilePath(typed);
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(QFileInfo(path).isDir(), accepted);
        QCOMPARE(dialog.Folder(), accepted ? QDir::toNativeSeparators(path) : QString());
        QCOMPARE(host->BoxTexts().size(), questions);
        for (const QString& text : host->BoxTexts())
            QCOMPARE(text, QStringLiteral("The specified directory does not exist. Create it?"));
        QVERIFY(host->unexpected.empty());
    }
};

QTEST_MAIN(TestFolderDialog)
#include "tst_folderdialog.moc"
