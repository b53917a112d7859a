#include "common/TestSupport.h"
#include "gui/window/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

// The help page the program brings along names every command of the window's menus.
class TestHelpPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesEveryMenuCommand()
    {
        const QString page =
            QString::fromStdString(TestSupport::ReadAll(QStringLiteral(ZENDREL_HELP_PAGE)));
        QVERIFY(page.contains(QStringLiteral("<title>Zendrel Help</title>")));
        MainWindow form;
        QList<QMenu*> menus;
        for (QAction* top : form.menuBar()->actions()) {
            if (top->menu())
                menus << top->menu();
        }
        menus << form.listMenu;
        QStringList missing;
        int commands = 0;
        for (const QMenu* menu : menus) {
            for (const QAction* item : menu->actions()) {
                if (item->isSeparator() || item->menu())
                    continue;
                // The caption as the page writes it: no mnemonic mark, no key shown after a tab,
                // no trailing dots.
                QString caption = item->text().section(u'\t', 0, 0);
                caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                caption.remove(QRegularExpression(QStringLiteral("\\s*(\\.\\.\\.|\u2026)$")));
                ++commands;
                if (!page.contains(caption.toHtmlEscaped()))
                    missing << caption;
            }
        }
        QVERIFY(commands > 15);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
