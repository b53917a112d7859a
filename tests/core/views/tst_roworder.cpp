#include "common/TestDocument.h"
#include "common/TestSupport.h"

#include "core/views/RowOrder.h"

#include <QTest>

#include <algorithm>

namespace {

// 40 links of two keys, low and high, in the columns Description, # Visits and fav; every
// third one high. Each link's URL is its place in the list, so a test sees which equal rows moved.
struct TwoKeys
{
    explicit TwoKeys(const QString& caption, bool descending)
    {
        doc.settings.AddDefaultColumns();
        doc.settings.sortColumn = caption.toStdString();
        doc.settings.sortDescending = descending ? 1 : 0;
        for (int i = 0; i < 40; ++i) {
            const bool high = i % 3 == 0;
            Link& link = TestSupport::AddLink(doc, high ? "z high" : "a low", std::to_string(i),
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

    TestSupport::TestDocument doc;
    std::vector<Link*> rows;
};

// The order the document's options give.
RowOrder OrderOf(const TestSupport::TestDocument& doc)
{
    return RowOrder(doc.settings.columnDefs, doc.settings.sortColumn,
                    doc.settings.sortDescending == 1);
}

std::vector<std::string> Urls(const std::vector<Link*>& rows)
{
    std::vector<std::string> urls;
    for (const Link* link : rows)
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
        OrderOf(t.doc).SortLinkRows(t.rows);
        std::vector<std::string> expected = TwoKeys::Places(descending);
        const std::vector<std::string> second = TwoKeys::Places(!descending);
        expected.insert(expected.end(), second.begin(), second.end());
        QCOMPARE(Urls(t.rows), expected);
    }

    // Texts that first differ on each side of where the kept key bytes end (8, 16, 24), that are
    // the start of another, hold a zero byte or bytes above 127: the sorted rows are those of a
    // plain stable sort by bytes, both ways.
    void sortOrdersTextsByEveryByte()
    {
        std::vector<std::string> texts;
        const std::string base = "GitHub - example/project: long";
        for (size_t at : {0, 6, 7, 8, 9, 15, 16, 17, 23, 24, 25, 29}) {
            for (char c : {'\x01', 'a', 'z', '\x80', '\xff'}) {
                std::string t = base;
                t[at] = c;
                texts.push_back(t);
                texts.push_back(t.substr(0, at + 1));
            }
            texts.push_back(base.substr(0, at));
            texts.push_back(base.substr(0, at) + std::string(1, '\0'));
            texts.push_back(base.substr(0, at) + std::string(2, '\0') + "x");
        }
        texts.push_back(base);
        texts.push_back(base);
        for (const bool descending : {false, true}) {
            TestSupport::TestDocument doc;
            doc.settings.AddDefaultColumns();
            doc.settings.sortColumn = "Description";
            doc.settings.sortDescending = descending ? 1 : 0;
            std::vector<Link*> rows;
            // Reversed, so equal texts in the wrong order would show.
            for (size_t i = texts.size(); i-- > 0;)
                rows.push_back(
                    &TestSupport::AddLink(doc, texts[i], std::to_string(i), 0, "default", "", 0));
            std::vector<Link*> expected = rows;
            std::stable_sort(expected.begin(), expected.end(), [&](Link* x, Link* y) {
                return descending ? y->description.view() < x->description.view()
                                  : x->description.view() < y->description.view();
            });
            OrderOf(doc).SortLinkRows(rows);
            QCOMPARE(Urls(rows), Urls(expected));
        }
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
        OrderOf(t.doc).SortLinkRows(t.rows);
        const Link added(high ? "z high" : "a low", "new", high ? 7 : 3, "default", "",
                         high ? 1 : 0, "", "");
        QCOMPARE(OrderOf(t.doc).SortedInsertPosition(t.rows, added), size_t(position));
    }

    // Only a visible column of exactly the sort caption gives a key. Without one the rows keep
    // their order, an added row goes last, and the comparison answers the direction alone.
    void withoutAKeyRowsKeepTheirOrder_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("descending");
        QTest::newRow("hidden column") << QStringLiteral("# Visits") << true << false;
        QTest::newRow("hidden column, descending") << QStringLiteral("# Visits") << true << true;
        QTest::newRow("caption in another case") << QStringLiteral("description") << false << false;
        QTest::newRow("no caption") << QString() << false << true;
    }
    void withoutAKeyRowsKeepTheirOrder()
    {
        QFETCH(QString, caption);
        QFETCH(bool, hidden);
        QFETCH(bool, descending);
        TwoKeys t(caption, descending);
        if (hidden) {
            const int index = t.doc.settings.columnDefs.IndexOfCaption(caption.toStdString());
            QVERIFY(index >= 0);
            t.doc.settings.columnDefs.Get(index).visible = false;
        }
        const RowOrder order = OrderOf(t.doc);
        QVERIFY(!order.HasSortKey());
        const std::vector<std::string> before = Urls(t.rows);
        order.SortLinkRows(t.rows);
        QCOMPARE(Urls(t.rows), before);
        QCOMPARE(order.SortedInsertPosition(t.rows, *t.rows.front()), t.rows.size());
        QCOMPARE(order.CompareRows(*t.rows[0], *t.rows[1]), descending ? 1 : 0);
        QCOMPARE(order.CompareRows(*t.rows[1], *t.rows[0]), descending ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(TestRowOrder)
#include "tst_roworder.moc"
