#include "common/ScriptedModalHost.h"
#include "gui/platform/QtModalHost.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

class TestModalHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptedHostAnswersFromItsQueues()
    {
        ScopedScriptedHost host;
        ModalHost& current = ModalHost::Current();
        QCOMPARE(&current, &*host);

        // An OK box needs no answer; a question takes the next one.
        current.Inform(nullptr, QStringLiteral("Done"), QStringLiteral("Rip"));
        host->answers.push_back(ModalHost::Button::No);
        QCOMPARE(current.MessageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("Save"),
                                    ModalHost::Buttons::YesNoCancel),
                 ModalHost::Button::No);
        // An unanswered question is noted and cancelled.
        QCOMPARE(current.MessageBox(nullptr, QStringLiteral("Again?"), QStringLiteral("Save"),
                                    ModalHost::Buttons::YesNoCancel),
                 ModalHost::Button::Cancel);
        QCOMPARE(host->BoxTexts(), (QStringList{"Done", "Save?", "Again?"}));
        QCOMPARE(host->unexpected.size(), 1);

        ModalHost::FileDialogSettings settings;
        settings.title = QStringLiteral("Import Zendrel Database");
        host->openAnswers.push_back({QStringLiteral("/tmp/a.zdd")});
        QCOMPARE(current.OpenFiles(nullptr, settings), QStringList{QStringLiteral("/tmp/a.zdd")});
        QCOMPARE(host->openDialogs.back().title, settings.title);
        QVERIFY(current.SaveFile(nullptr, settings).isEmpty());

        // Answers nothing asked for are misses too, after the questions without one.
        host->answers.push_back(ModalHost::Button::Yes);
        host->folderAnswers.push_back(QStringLiteral("/tmp"));
        host->folderAnswers.push_back(QStringLiteral("/var"));
        QCOMPARE(host->Misses(),
                 (QStringList{"no answer for box: Again?",
                              "no answer for save dialog: Import Zendrel Database",
                              "1 unused box answer(s)", "2 unused folder dialog answer(s)"}));
        host->ClearMisses();
        QVERIFY(host->Misses().isEmpty());
    }

    // The scoped host fails the test it lives in on a miss of either kind; a test without one
    // passes (every other test here).
    void scopedHostFailsTheTestOnAMiss_data()
    {
        QTest::addColumn<bool>("askUnanswered");
        QTest::newRow("a question without an answer") << true;
        QTest::newRow("an answer left unused") << false;
    }
    void scopedHostFailsTheTestOnAMiss()
    {
        QFETCH(bool, askUnanswered);
        ScopedScriptedHost host;
        if (askUnanswered)
            ModalHost::Current().MessageBox(nullptr, QStringLiteral("Sure?"),
                                            QStringLiteral("Delete"), ModalHost::Buttons::OkCancel);
        else
            host->dialogScripts.push_back([](QDialog&) { return int(QDialog::Accepted); });
        // The failure comes as the host goes, at the end of this scope.
        QEXPECT_FAIL("", "the host reports its miss", Continue);
    }

    void scriptedDialogClicksRealButtons()
    {
        ScopedScriptedHost host;
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("Probe"));
        auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
        connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        host->dialogScripts.push_back([](QDialog& d) {
            d.findChild<QPushButton*>()->click();
            return d.result();
        });
        QCOMPARE(ModalHost::Current().ExecDialog(dialog), int(QDialog::Accepted));
        QCOMPARE(host->dialogsShown, std::vector<QString>{QStringLiteral("Probe")});
        // Without a script the dialog is rejected and the miss is noted.
        QCOMPARE(ModalHost::Current().ExecDialog(dialog), int(QDialog::Rejected));
        QCOMPARE(host->unexpected.size(), 1);
        host->ClearMisses();
    }

    void filtersBecomeQtFilters()
    {
        QCOMPARE(QtModalHost::QtFilters(QStringLiteral("Zendrel Database (*.zdd)|*.zdd")),
                 QStringList{QStringLiteral("Zendrel Database (*.zdd)")});
        QCOMPARE(QtModalHost::QtFilters(QStringLiteral("HTML|*.htm;*.html|All|*.*")),
                 (QStringList{QStringLiteral("HTML (*.htm *.html)"), QStringLiteral("All (*.*)")}));
    }
};

QTEST_MAIN(TestModalHost)
#include "tst_modalhost.moc"
