#include "common/ScriptedModalHost.h"
#include "common/TestSupport.h"
#include "gui/list/TabStrip.h"
#include "gui/window/MainWindow.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include <cstdint>

Q_DECLARE_METATYPE(WindowPlace)

namespace {

// The right one of two screens side by side, as the offscreen platform is told to make them (the
// left one is 1280 x 1024 at the origin).
const QRect kRightScreen(1280, 0, 1024, 768);

std::string Numbers(const WindowPlace& place)
{
    return std::to_string(place.left) + "\r\n" + std::to_string(place.top) + "\r\n" +
           std::to_string(place.width) + "\r\n" + std::to_string(place.height) + "\r\n";
}

} // namespace

class TestWindowBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens()[1]->geometry(), kRightScreen);
    }

    void storedPlaceGivesAWindowOnAScreen_data()
    {
        QTest::addColumn<WindowPlace>("stored");
        QTest::addColumn<QRect>("exactly"); // place and inside size; empty: only bounded
        const int64_t big = 2000000000;
        QTest::newRow("a place that fits stays")
            << WindowPlace{10, 20, 900, 500} << QRect(10, 20, 900, 500);
        QTest::newRow("a place on the second screen stays there")
            << WindowPlace{1390, 100, 900, 500} << QRect(1390, 100, 900, 500);
        QTest::newRow("0 x 0") << WindowPlace{100, 100, 0, 0} << QRect();
        QTest::newRow("negative size") << WindowPlace{100, 100, -500, -300} << QRect();
        QTest::newRow("negative place off every screen")
            << WindowPlace{-5000, -5000, 900, 500} << QRect();
        QTest::newRow("smaller than the minimum") << WindowPlace{100, 100, 200, 100} << QRect();
        QTest::newRow("100000 x 100000") << WindowPlace{0, 0, 100000, 100000} << QRect();
        QTest::newRow("four values of 2000000000 overflow no sum")
            << WindowPlace{big, big, big, big} << QRect();
        QTest::newRow("half over the second screen's right edge")
            << WindowPlace{2000, 100, 900, 500} << QRect();
        QTest::newRow("the extremes of 32 bits")
            << WindowPlace{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN} << QRect();
    }
    void storedPlaceGivesAWindowOnAScreen()
    {
        QFETCH(WindowPlace, stored);
        QFETCH(QRect, exactly);
        TestSupport::WorkFolder work;
        ScopedScriptedHost host;
        TestSupport::WriteAll(work.QPath("wparams.dat"), Numbers(stored));
        QRect shown;
        {
            MainWindow form;
            QVERIFY(form.Startup().ok());
            form.show();
            // Mapped: the window system shows it.
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QVERIFY(form.windowHandle()->isExposed());
            const QRect frame = form.frameGeometry();
            // Wholly on one screen's free area, and at least the size at which it is usable.
            const QScreen* screen = QGuiApplication::screenAt(frame.center());
            QVERIFY(screen);
            QVERIFY2(screen->availableGeometry().contains(frame),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())));
            QVERIFY(form.width() >= form.minimumWidth() && form.height() >= form.minimumHeight());
            if (!exactly.isEmpty()) {
                QCOMPARE(form.pos(), exactly.topLeft());
                QCOMPARE(form.size(), exactly.size());
            }
            // A size of 0 or below is no size: the form's own takes its place.
            if (stored.width <= 0)
                QCOMPARE(form.width(), form.DesignSize().width());
            if (stored.height <= 0)
                QCOMPARE(form.height(), form.DesignSize().height());
            shown = QRect(form.pos(), form.size());
            QVERIFY(form.close());
        }
        // The place the window had is what the next start reads.
        QCOMPARE(TestSupport::ReadAll(work.QPath("wparams.dat")),
                 Numbers(WindowPlace{shown.x(), shown.y(), shown.width(), shown.height()}));
        QVERIFY(host->boxes.empty());
    }

    void minimumSizeKeepsTheToolBarAndSearchRowWhole()
    {
        MainWindow form;
        form.resize(100, 100);
        QCOMPARE(form.size(), form.minimumSize());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Every control above the list lies wholly inside the window at its least size, and the
        // list shows its header and a few rows above the tabs.
        const QRect inside = form.client->rect();
        for (QWidget* widget : form.client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (widget->isVisible())
                QVERIFY2(inside.contains(widget->geometry()), qPrintable(widget->objectName()));
        }
        QVERIFY(form.linkList->viewport()->height() >= 3 * (form.fontMetrics().height() + 2));
        QVERIFY(form.linkList->geometry().bottom() < form.tabStrip->geometry().top());
    }
};

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    TestSupport::WriteAll(
        config, "{\"screens\": ["
                "{\"name\": \"left\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024, "
                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1},"
                "{\"name\": \"right\", \"x\": 1280, \"y\": 0, \"width\": 1024, \"height\": 768, "
                "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowBounds test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowbounds.moc"
