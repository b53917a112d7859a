/*
 * Checks how a wanted window place becomes a rectangle that fits a given screen area. The data
 * function fills a table of wanted place, area and expected result, and Qt Test runs the function
 * of the same name once for each row. A second test covers the plain conversion to QRect near the
 * 32-bit limits. Areas are passed in, so no display is needed.
 */
#include "core/platform/WindowPlace.h"

#include <QTest>

Q_DECLARE_METATYPE(WindowPlace)

namespace {

const QRect kScreen(0, 0, 1024, 768);
const QSize kMinimum(600, 300);
// Lies between the minimum and the screen size, so neither bound alters it on kScreen.
const QSize kFallback(883, 450);

} // namespace

class TestWindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placeIsBoundedToTheScreen_data()
    {
        QTest::addColumn<WindowPlace>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("fitted");
        // Fits in 32 bits, whose limit is 2147483647, but big + big = 4000000000 does not.
        const qint64 big = 2000000000;
        QTest::newRow("a place that fits stays")
            << WindowPlace{10, 20, 800, 600} << kScreen << QRect(10, 20, 800, 600);
        QTest::newRow("0 x 0 takes the form's size")
            << WindowPlace{10, 20, 0, 0} << kScreen << QRect(10, 20, 883, 450);
        QTest::newRow("negative size takes the form's size")
            << WindowPlace{10, 20, -800, -1} << kScreen << QRect(10, 20, 883, 450);
        QTest::newRow("smaller than the minimum grows to it")
            << WindowPlace{10, 20, 200, 100} << kScreen << QRect(10, 20, 600, 300);
        QTest::newRow("100000 x 100000 is bounded to the area")
            << WindowPlace{0, 0, 100000, 100000} << kScreen << QRect(0, 0, 1024, 768);
        QTest::newRow("four values of 2000000000 do not overflow")
            << WindowPlace{big, big, big, big} << kScreen << QRect(0, 0, 1024, 768);
        // The size is kept and the position gives way: 1024 - 800 = 224, 768 - 600 = 168.
        QTest::newRow("far off to the right and below comes back whole")
            << WindowPlace{big, big, 800, 600} << kScreen << QRect(224, 168, 800, 600);
        QTest::newRow("far off to the left and above comes back whole")
            << WindowPlace{-big, -big, 800, 600} << kScreen << QRect(0, 0, 800, 600);
        QTest::newRow("half over the right edge is moved in")
            << WindowPlace{700, 500, 800, 600} << kScreen << QRect(224, 168, 800, 600);
        // Width and height are judged separately: the width is cut to 1024, which forces x to 0,
        // while the negative height becomes 450, so y = 768 - 450 = 318.
        QTest::newRow("the extremes of 32 bits")
            << WindowPlace{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN} << kScreen
            << QRect(0, 318, 1024, 450);
        // The area ends at 1920 + 1280 = 3200, so x = 3200 - 800 = 2400.
        QTest::newRow("a second screen's area counts from its own corner")
            << WindowPlace{3000, -50, 800, 600} << QRect(1920, 0, 1280, 1024)
            << QRect(2400, 0, 800, 600);
        QTest::newRow("an area smaller than the minimum keeps the minimum at its corner")
            << WindowPlace{50, 50, 800, 600} << QRect(100, 100, 400, 200)
            << QRect(100, 100, 600, 300);
    }
    void placeIsBoundedToTheScreen()
    {
        QFETCH(WindowPlace, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, fitted);
        const QRect got = FitWindowPlace(wanted, available, kMinimum, kFallback);
        QCOMPARE(got, fitted);
        QVERIFY(got.width() >= kMinimum.width() && got.height() >= kMinimum.height());
        // Only the corner must lie inside, since the minimum size may stick out of a small area.
        QVERIFY(available.contains(got.topLeft()));
    }

    void saturatedRectNeverOverflows()
    {
        const qint64 big = 2000000000;
        for (const WindowPlace& place :
             {WindowPlace{big, big, big, big}, WindowPlace{-big, -big, -big, -big},
              WindowPlace{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}}) {
            const QRect rect = SaturatedRect(place);
            // right() and bottom() are where QRect itself would have overflowed.
            QVERIFY(qint64(rect.left()) + rect.width() - 1 == rect.right());
            // Summed in 64 bits, so the sum itself cannot wrap.
            QVERIFY(qint64(rect.top()) + rect.height() - 1 == rect.bottom());
        }
        QCOMPARE(SaturatedRect(WindowPlace{10, 20, 800, 600}), QRect(10, 20, 800, 600));
    }
};

QTEST_GUILESS_MAIN(TestWindowPlace)
#include "tst_windowplace.moc"
