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
