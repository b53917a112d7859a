#include "core/health/DuplicateFinder.h"
#include "core/model/Link.h"

#include <QTest>

#include <memory>

class TestDuplicateFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("scheme and host lowered, path kept") << "HTTP://WWW.Example.COM/Some/Path"
                                                            << "http://www.example.com/Some/Path";
        QTest::newRow("default http port dropped") << "http://example.com:80/a"
                                                   << "http://example.com/a";
        QTest::newRow("default https port dropped") << "https://example.com:443/a"
                                                    << "https://example.com/a";
        QTest::newRow("other port kept") << "https://example.com:8443/a"
                                         << "https://example.com:8443/a";
        QTest::newRow("http port on https kept") << "https://example.com:80/"
                                                 << "https://example.com:80/";
        QTest::newRow("empty path becomes /") << "http://example.com"
                                              << "http://example.com/";
        QTest::newRow("empty path before a query") << "http://example.com?q=1"
                                                   << "http://example.com/?q=1";
        QTest::newRow("fragment dropped") << "http://example.com/a#top"
                                          << "http://example.com/a";
        QTest::newRow("fragment on an empty path") << "http://Example.com#x"
                                                   << "http://example.com/";
        QTest::newRow("query kept as it is") << "http://example.com/a?B=2&a=1"
                                             << "http://example.com/a?B=2&a=1";
        QTest::newRow("user kept, host lowered") << "ftp://User@FTP.Example.com:21/pub"
                                                 << "ftp://User@ftp.example.com/pub";
        QTest::newRow("IPv6 host with default port") << "http://[FE80::1]:80/"
                                                     << "http://[fe80::1]/";
        QTest::newRow("IPv6 host without port") << "http://[FE80::1]"
                                                << "http://[fe80::1]/";
        QTest::newRow("blanks around") << "  http://example.com/a \r\n"
                                       << "http://example.com/a";
        QTest::newRow("no authority: scheme lowered") << "MAILTO:Someone@Example.com#x"
                                                      << "mailto:Someone@Example.com";
        QTest::newRow("no scheme: unchanged") << "www.Example.com/A"
                                              << "www.Example.com/A";
        QTest::newRow("the last letter lowered") << "HTTP://ZOO.EXAMPLE.COM/"
                                                 << "http://zoo.example.com/";
        QTest::newRow("a port that is not a number kept") << "http://example.com:80x/"
                                                          << "http://example.com:80x/";
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalize()
    {
        QFETCH(QString, url);
        QFETCH(QString, normalized);
        QCOMPARE(QString::fromStdString(DuplicateFinder::NormalizeUrl(url.toStdString())),
                 normalized);
    }

    void groupsOnlyTheSameAddress()
    {
        const char* urls[] = {
            "http://example.com/a",          // 0: group A
            "http://example.com/?a=1",       // 1: group Q1
            "http://example.com?a=1",        // 2: group Q1, before A has a second link
            "http://example.com/?a=2",       // 3: alone: another query
            "https://example.com/a",         // 4: alone: another scheme
            "HTTP://EXAMPLE.com:80/a#intro", // 5: group A
            "http://example.com/A",          // 6: alone: the path's case counts
            "http://example.com/a",          // 7: deleted
            "http://example.com/a/",         // 8: alone: a trailing slash is another path
            "http://example.com:8080/a",     // 9: alone: another port
            "http://Example.com/a",          // 10: group A
        };
        std::vector<std::unique_ptr<Link>> owned;
        std::vector<Link*> links;
        for (const char* url : urls) {
            owned.push_back(std::make_unique<Link>("d", url, 0, "c", "", 0, "", ""));
            links.push_back(owned.back().get());
        }
        owned[7]->active = false;

        const auto groups = DuplicateFinder::FindGroups(links);
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].normalizedUrl, std::string("http://example.com/a"));
        QCOMPARE(groups[0].links, (std::vector<Link*>{links[0], links[5], links[10]}));
        QCOMPARE(groups[1].normalizedUrl, std::string("http://example.com/?a=1"));
        QCOMPARE(groups[1].links, (std::vector<Link*>{links[1], links[2]}));
    }
};

QTEST_GUILESS_MAIN(TestDuplicateFinder)
#include "tst_duplicatefinder.moc"
