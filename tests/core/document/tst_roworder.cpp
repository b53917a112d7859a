#include "common/TestSupport.h"

#include <QTest>

namespace {

// 40 links of two keys, low and high, in the columns Description, # Visits and fav; every
// third one high. Each link's URL is its place in the list, so a test sees which equal rows moved.
struct TwoKeys
{
    explicit TwoKeys(const QString& caption, bool descending)
    {
        doc.AddDefaultColumns();
        doc.sortColumn = caption.toStdString();
        doc.sortDescending = descending ? 1 : 0;
        for (int i = 0; i < 40; ++i) {
            const bool high = i % 3 == 0;
            ZDlink& link = TestSupport::AddLink(doc, high ? "z high" : "a low", std::to_string(i),
                                                high ? 7 : 3, "default", "", high ? 1 : 0);
            rows.push_back(&link);
        }
    }

    static std::vector<std::string> Places(bool high)
    {
        std::vector<std::string> places;
        for (int i = 0; i < 40; ++i) {
            if ((i % 3 == 0) == high)
                places.push_back(std::to_string(i));
        }
        return places;
    }

    ZDdocument doc;
    std::vector<ZDlink*> rows;
};

std::vector<std::string> Urls(const std::vector<ZDlink*>& rows)
{
    std::vector<std::string> urls;
    for (const ZDlink* link : rows)
        urls.emplace_back(link->url);
    return urls;
}

} // namespace

class TestRowOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // More rows of one key than a short sort handles by insertion, both ways: equal keys keep
    // the order they had, descending too.
    void sortKeepsEqualKeysInTheirOrder_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("descending");
        for (const char* caption : {"Description", "# Visits", "fav"}) {
            QTest::addRow("%s ascending", caption) << QString::fromLatin1(caption) << false;
            QTest::addRow("%s descending", caption) << QString::fromLatin1(caption) << true;
        }
    }
    void sortKeepsEqualKeysInTheirOrder()
    {
        QFETCH(QString, caption);
        QFETCH(bool, descending);
        TwoKeys t(caption, descending);
        t.doc.SortLinkRows(t.rows);
        std::vector<std::string> expected = TwoKeys::Places(descending);
        const std::vector<std::string> second = TwoKeys::Places(!descending);
        expected.insert(expected.end(), second.begin(), second.end());
        QCOMPARE(Urls(t.rows), expected);
    }

    // A row added to sorted rows goes after every row of its key, both ways.
    void insertGoesAfterTheRowsOfItsKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("position");
        const int lows = static_cast<int>(TwoKeys::Places(false).size());
        const int highs = static_cast<int>(TwoKeys::Places(true).size());
        for (const char* caption : {"Description", "# Visits", "fav"}) {
            const QString c = QString::fromLatin1(caption);
            QTest::addRow("%s ascending, low", caption) << c << false << false << lows;
            QTest::addRow("%s ascending, high", caption) << c << false << true << lows + highs;
            QTest::addRow("%s descending, high", caption) << c << true << true << highs;
            QTest::addRow("%s descending, low", caption) << c << true << false << lows + highs;
        }
    }
    void insertGoesAfterTheRowsOfItsKey()
    {
        QFETCH(QString, caption);
        QFETCH(bool, descending);
        QFETCH(bool, high);
        QFETCH(int, position);
        TwoKeys t(caption, descending);
        t.doc.SortLinkRows(t.rows);
        const ZDlink added(high ? "z high" : "a low", "new", high ? 7 : 3, "default", "",
                           high ? 1 : 0, "", "");
        QCOMPARE(t.doc.SortedInsertPosition(t.rows, added), size_t(position));
    }
};

QTEST_GUILESS_MAIN(TestRowOrder)
#include "tst_roworder.moc"
