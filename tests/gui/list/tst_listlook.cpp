/*
 * Checks the colours ListLook gives a list: first the contrast formula alone, against known
 * values, then the text, row and selection colours it makes from a desktop theme's palette.
 * ThemePalette() builds the palettes, and the theme test applies each to a QTreeView and measures
 * the text against both row colours. That measuring uses ContrastRatio() itself, so its results
 * mean something only while the formula's own test passes.
 */
#include "gui/list/ListLook.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace {

// A palette with the colours a desktop theme gives these roles.
QPalette ThemePalette(const char* window, const char* base, const char* alternate, const char* text,
                      const char* link)
{
    // Starts from the application's palette, so roles not set here, such as Highlight, keep its
    // colours. setColor() without a group sets the active, inactive and disabled colours alike.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(QLatin1String(window)));
    palette.setColor(QPalette::Base, QColor(QLatin1String(base)));
    palette.setColor(QPalette::AlternateBase, QColor(QLatin1String(alternate)));
    palette.setColor(QPalette::Text, QColor(QLatin1String(text)));
    palette.setColor(QPalette::WindowText, QColor(QLatin1String(text)));
    palette.setColor(QPalette::Link, QColor(QLatin1String(link)));
    return palette;
}

} // namespace

class TestListLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastRatioMeasuresAsTheGuidelinesDo_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance. White is 1 and
        // black 0, so 1.05 / 0.05 = 21, the highest possible; equal colours give 1, the lowest.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(0x77, 0x77, 0x77) << QColor(0x77, 0x77, 0x77) << 1.0;
        // Pure blue has a luminance of 0.0722: 1.05 / 0.1222 = 8.59.
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
        QTest::newRow("grey 767676 on white")
            << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    }
    void contrastRatioMeasuresAsTheGuidelinesDo()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The table gives two decimals, hence the tolerance of 0.01.
        QVERIFY2(qAbs(ListLook::ContrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(ListLook::ContrastRatio(a, b))));
        // The function finds the lighter colour itself, so callers may pass text and background in
        // either order.
        QCOMPARE(ListLook::ContrastRatio(a, b), ListLook::ContrastRatio(b, a));
    }

    // The list's text reads well on its rows, plain and alternating, on light and dark themes;
    // on a light one it is blue.
    void listTextReadsOnEveryTheme_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::addColumn<bool>("dark");
        QTest::newRow("Breeze") << ThemePalette("#eff0f1", "#fcfcfc", "#eff0f1", "#232629",
                                                "#2980b9")
                                << false;
        // The link colour #1d99f3 reaches about 5.0 on the base colour but only about 4.0 on the
        // alternate one, which shows why both rows have to be measured.
        QTest::newRow("Breeze Dark")
            << ThemePalette("#31363b", "#232629", "#31363b", "#eff0f1", "#1d99f3") << true;
        // Here the link colour is far too dim for text: #1b6acb on #2d2d2d gives about 2.6.
        QTest::newRow("Adwaita dark")
            << ThemePalette("#353535", "#2d2d2d", "#323232", "#eeeeec", "#1b6acb") << true;
        QTest::newRow("Adwaita") << ThemePalette("#f6f5f4", "#ffffff", "#f6f5f4", "#2e3436",
                                                 "#1b6acb")
                                 << false;
    }
    void listTextReadsOnEveryTheme()
    {
        QFETCH(QPalette, palette);
        QFETCH(bool, dark);
        QCOMPARE(ListLook::IsDark(palette), dark);
        QTreeView list;
        ListLook::Apply(list, palette);
        // Without alternating rows the AlternateBase colour would not be drawn, and measuring
        // against it would prove nothing.
        QVERIFY(list.alternatingRowColors());
        // A list in a window that is not active is painted from the Inactive group, so both groups
        // have to read well.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor text = list.palette().color(group, QPalette::Text);
            if (!dark)
                QCOMPARE(text, QColor(Qt::blue));
            for (const QPalette::ColorRole row : {QPalette::Base, QPalette::AlternateBase}) {
                const double ratio =
                    ListLook::ContrastRatio(text, list.palette().color(group, row));
                // 4.5 to 1 is the least contrast WCAG asks for normal text at level AA. On failure
                // the message names both colours and their ratio.
                QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                      .arg(text.name())
                                                      .arg(list.palette().color(group, row).name())
                                                      .arg(ratio)));
            }
            // The selection looks the same with or without the focus.
            QCOMPARE(list.palette().color(QPalette::Inactive, QPalette::Highlight),
                     list.palette().color(QPalette::Active, QPalette::Highlight));
        }
        // A dark theme's link colour, kept where it reads well already.
        if (dark &&
            std::min(ListLook::ContrastRatio(palette.color(QPalette::Link),
                                             palette.color(QPalette::Base)),
                     ListLook::ContrastRatio(palette.color(QPalette::Link),
                                             palette.color(QPalette::AlternateBase))) >= 4.5)
            QCOMPARE(ListLook::TextColor(palette), palette.color(QPalette::Link));
    }
};

QTEST_MAIN(TestListLook)
#include "tst_listlook.moc"
