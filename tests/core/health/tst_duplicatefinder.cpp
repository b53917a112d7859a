/*
 * Checks how link addresses are brought to one normal form and how links with the same form are
 * gathered into groups. A table of address pairs runs through NormalizeUrl first, row by row. The
 * second test then builds eleven links and passes them to FindGroups, once strictly and once with
 * the loose option. The strict run takes the links in the order they were made; the loose run
 * takes a reversed list that InDatabaseOrder has put back in order.
 */
#include "core/health/DuplicateFinder.h"
#include "core/model/Link.h"

#include <QTest>

#include <memory>

class TestDuplicateFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs normalize() once for each row here, and a failed row is reported by its name. The
    // loose flag is part of the row, so strict and loose cases share one test body.
    void normalize_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<bool>("loose");
        QTest::newRow("scheme and host lowered, path kept")
            << "HTTP://WWW.Example.COM/Some/Path"
            << "http://www.example.com/Some/Path" << false;
        // A port goes only when it is the default of the address's own scheme: 80 for http, 443
        // for https, 21 for ftp. The later row with 80 on https shows that the pair counts, not
        // the number alone.
        QTest::newRow("default http port dropped") << "http://example.com:80/a"
                                                   << "http://example.com/a" << false;
        QTest::newRow("default https port dropped") << "https://example.com:443/a"
                                                    << "https://example.com/a" << false;
        QTest::newRow("other port kept") << "https://example.com:8443/a"
                                         << "https://example.com:8443/a" << false;
        QTest::newRow("http port on https kept") << "https://example.com:80/"
                                                 << "https://example.com:80/" << false;
        QTest::newRow("empty path becomes /") << "http://example.com"
                                              << "http://example.com/" << false;
        // The slash has to go in before the question mark. Appending it at the end would give
        // "?q=1/" and change the query.
        QTest::newRow("empty path before a query") << "http://example.com?q=1"
                                                   << "http://example.com/?q=1" << false;
        QTest::newRow("fragment dropped") << "http://example.com/a#top"
                                          << "http://example.com/a" << false;
        QTest::newRow("fragment on an empty path") << "http://Example.com#x"
                                                   << "http://example.com/" << false;
        // Neither the order nor the case of the parameters is touched, so "?B=2&a=1" and
        // "?a=1&B=2" stay two different addresses.
        QTest::newRow("query kept as it is") << "http://example.com/a?B=2&a=1"
                                             << "http://example.com/a?B=2&a=1" << false;
        // Lowering starts after the "@". A user name may depend on its case, while a host name
        // does not.
        QTest::newRow("user kept, host lowered") << "ftp://User@FTP.Example.com:21/pub"
                                                 << "ftp://User@ftp.example.com/pub" << false;
        QTest::newRow("IPv6 host with default port") << "http://[FE80::1]:80/"
                                                     << "http://[fe80::1]/" << false;
        // The colons inside the brackets belong to the address. A search for the last colon alone
        // would take "1]" for a port here.
        QTest::newRow("IPv6 host without port") << "http://[FE80::1]"
                                                << "http://[fe80::1]/" << false;
        QTest::newRow("blanks around") << "  http://example.com/a \r\n"
                                       << "http://example.com/a" << false;
        // Without "//" there is no host to lower, so the mailbox keeps its capitals; the fragment
        // is still dropped.
        QTest::newRow("no authority: scheme lowered") << "MAILTO:Someone@Example.com#x"
                                                      << "mailto:Someone@Example.com" << false;
        QTest::newRow("no scheme: unchanged") << "www.Example.com/A"
                                              << "www.Example.com/A" << false;
        // Z is the end of the range of letters to lower, where a bound that is off by one would
        // show.
        QTest::newRow("the last letter lowered") << "HTTP://ZOO.EXAMPLE.COM/"
                                                 << "http://zoo.example.com/" << false;
        QTest::newRow("a port that is not a number kept") << "http://example.com:80x/"
                                                          << "http://example.com:80x/" << false;
        QTest::newRow("empty") << ""
                               << "" << false;
        // Loosely, http and https are one scheme and a host's leading www. does not count.
        QTest::newRow("loose: https is http") << "https://Example.com:443/a"
                                              << "http://example.com/a" << true;
        QTest::newRow("loose: www. left out") << "http://WWW.Example.com/"
                                              << "http://example.com/" << true;
        // The port is compared with the default of the scheme as written. In the first loose row
        // 443 goes because the address says https; here it says http, so 443 stays.
        QTest::newRow("loose: https's port on http kept") << "http://www.example.com:443/"
                                                          << "http://example.com:443/" << true;
        QTest::newRow("loose: www. only at the start") << "https://a.www.example.com/"
                                                       << "http://a.www.example.com/" << true;
        QTest::newRow("loose: a host that is www. alone") << "http://www./"
                                                          << "http://www./" << true;
        QTest::newRow("loose: other schemes kept") << "ftp://www.Example.com/"
                                                   << "ftp://example.com/" << true;
    }

    void normalize()
    {
        QFETCH(QString, url);
        QFETCH(QString, normalized);
        QFETCH(bool, loose);
        DuplicateFinder::Options options;
        options.loose = loose;
        QCOMPARE(QString::fromStdString(DuplicateFinder::NormalizeUrl(url.toStdString(), options)),
                 normalized);
    }

    void groupsOnlyTheSameAddress()
    {
        // The numbers are indexes into links and are used by the checks below. Each address that
        // stands alone differs from group A in one respect that strict normalizing keeps.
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
        // owned holds the links and links only points at them. The pointers stay valid while owned
        // grows, because the vector moves the unique_ptrs and not the Link objects.
        std::vector<std::unique_ptr<Link>> owned;
        std::vector<Link*> links;
        for (const char* url : urls) {
            owned.push_back(std::make_unique<Link>("d", url, 0, "c", "", 0, "", ""));
            links.push_back(owned.back().get());
        }
        // Link 7 has the same address as link 0, so only its inactive state can keep it out of
        // group A.
        owned[7]->active = false;

        const auto groups = DuplicateFinder::FindGroups(links);
        // Groups come in the order of their first link, not in the order they gain a second one:
        // Q1 is a pair at index 2 and A only at index 5, yet A is first. Within a group the links
        // keep the order of the input.
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].normalizedUrl, std::string("http://example.com/a"));
        QCOMPARE(groups[0].links, (std::vector<Link*>{links[0], links[5], links[10]}));
        QCOMPARE(groups[1].normalizedUrl, std::string("http://example.com/?a=1"));
        QCOMPARE(groups[1].links, (std::vector<Link*>{links[1], links[2]}));

        // Loosely, the https copy joins the first group; a list's order makes no difference to
        // which copy comes first once the links are put back in the database's order.
        std::vector<Link*> shown(links.rbegin(), links.rend());
        DuplicateFinder::Options loose;
        loose.loose = true;
        // shown runs from link 10 down to link 0. Passed on as it is, it would put link 10 at the
        // head of the group; ordering it by owned first puts link 0 there again.
        const auto looseGroups =
            DuplicateFinder::FindGroups(DuplicateFinder::InDatabaseOrder(owned, shown), loose);
        // Still two groups: the loose option merges link 4 into A, but the other port, path case
        // and trailing slash keep links 6, 8 and 9 alone.
        QCOMPARE(looseGroups.size(), size_t(2));
        QCOMPARE(looseGroups[0].links,
                 (std::vector<Link*>{links[0], links[4], links[5], links[10]}));
    }
};

QTEST_GUILESS_MAIN(TestDuplicateFinder)
#include "tst_duplicatefinder.moc"
