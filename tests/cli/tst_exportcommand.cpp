#include "cli/Cli.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/platform/Clock.h"
#include "core/storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <sstream>

using Lines = std::vector<std::string>;

namespace {

// links.zdd in the work folder: two exported categories, a view, a text that needs escaping.
void WriteSampleDatabase(const TestSupport::WorkFolder& work)
{
    Document doc;
    doc.db().AddBuiltInViews();
    // The first category is the default one, which the file does not store.
    doc.db().categories.push_back(std::make_unique<Category>("default", "default", 1, 0));
    doc.db().categories.push_back(std::make_unique<Category>("news", "News", 1, 1));
    doc.db().categories.push_back(std::make_unique<Category>("tech", "Tech", 2, 1));
    auto add = [&](const char* description, const char* url, const char* cat, int visits) {
        doc.db().links.push_back(
            std::make_unique<Link>(description, url, visits, cat, "", 0, "d", "d"));
    };
    add("Daily <news> & \"more\"", "http://n.example/?a=1&b=2", "news", 0);
    add("Gadgets", "http://g.example/", "tech", 9);
    doc.db().views.push_back(std::make_unique<View>("Busy"));
    doc.db().rules.push_back(std::make_unique<Rule>("Busy", "# of Visits Exceed", "3"));
    doc.dbPath = work.Path(QStringLiteral("links.zdd"));
    QVERIFY(SaveDatabase(doc).ok());
}

int Run(const QStringList& arguments, std::string* errText = nullptr)
{
    const TestSupport::CliOutcome outcome = TestSupport::RunCli(arguments);
    if (errText)
        *errText = outcome.err;
    return outcome.status;
}

bool Has(const Lines& lines, const std::string& needle)
{
    for (const auto& line : lines) {
        if (line.find(needle) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

class TestExportCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::SetFixedDate(QDate(2024, 3, 14));
    }

    void bookmarksOfAllLinks()
    {
        TestSupport::WorkFolder work;
        WriteSampleDatabase(work);
        QCOMPARE(Run({"export", "links.zdd", "bookmarks", "out.htm"}), 0);
        const Lines expected = {"<!DOCTYPE NETSCAPE-Bookmark-file-1>",
                                "<!-- This is an automatically generated file.",
                                "It will be read and overwritten.",
                                "Do Not Edit! -->",
                                "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                                "charset=UTF-8\">",
                                "<TITLE>Bookmarks for Zendrel</TITLE>",
                                "<H1>Bookmarks for Zendrel</H1>",
                                "",
                                "<DL><p>",
                                "    <DT><H3 FOLDED>news</H3>",
                                "<DD>",
                                "    <DL><p>",
                                "        <DT><A HREF=\"http://n.example/?a=1&amp;b=2\">Daily "
                                "&lt;news&gt; &amp; &quot;more&quot;</A>",
                                "<DD>",
                                "    </DL><p>",
                                "    <DT><H3 FOLDED>tech</H3>",
                                "<DD>",
                                "    <DL><p>",
                                "        <DT><A HREF=\"http://g.example/\">Gadgets</A>",
                                "<DD>",
                                "    </DL><p>",
                                "</DL><p>"};
        QCOMPARE(TestSupport::Lines(work.QPath(QStringLiteral("out.htm"))), expected);
        QVERIFY(TestSupport::ReadAll(work.QPath(QStringLiteral("out.htm"))).find("\r\n") !=
                std::string::npos);
    }

    void scopeSelectsWhatTheListWouldShow_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<bool>("gadgets");
        QTest::newRow("no scope") << QStringList{} << true << true;
        QTest::newRow("category tab") << QStringList{"--category", "news"} << true << false;
        QTest::newRow("view") << QStringList{"--view", "Busy"} << false << true;
        QTest::newRow("search") << QStringList{"--search", "GADG"} << false << true;
        QTest::newRow("category without links")
            << QStringList{"--category", "none"} << false << false;
    }
    void scopeSelectsWhatTheListWouldShow()
    {
        QFETCH(QStringList, scope);
        QFETCH(bool, daily);
        QFETCH(bool, gadgets);
        TestSupport::WorkFolder work;
        WriteSampleDatabase(work);
        QCOMPARE(Run(QStringList{"export", "links.zdd", "list", "List.htm"} + scope), 0);
        const Lines lines = TestSupport::Lines(work.QPath(QStringLiteral("List.htm")));
        QCOMPARE(lines.back(), std::string("</HTML>"));
        QVERIFY(Has(lines, "<i>File Exported on 3/14/24</i>"));
        // Headings stay whatever the scope.
        QVERIFY(Has(lines, "<H3>news</H3><p>"));
        QVERIFY(Has(lines, "<H3>tech</H3><p>"));
        QCOMPARE(Has(lines, "Daily"), daily);
        QCOMPARE(Has(lines, "Gadgets"), gadgets);
    }

    void tableCopiesThePicturesFromTheStartFolder()
    {
        TestSupport::WorkFolder work;
        WriteSampleDatabase(work);
        QDir(work.path()).mkdir(QStringLiteral("out"));
        TestSupport::WriteAll(work.QPath(QStringLiteral("up.jpg")), "arrow");
        QCOMPARE(Run({"export", "links.zdd", "table", "out/Table.htm"}), 0);
        QVERIFY(Has(TestSupport::Lines(work.QPath(QStringLiteral("out/Table.htm"))),
                    "<TH><a href=\"#tech\">tech</a></TH>"));
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("out/up.jpg"))),
                 std::string("arrow"));
        QVERIFY(!QFile::exists(work.QPath(QStringLiteral("out/zendrel_back.jpg"))));
    }

    void saysWhatWasLeftOut_data()
    {
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<QString>("note");
        QTest::newRow("all") << QStringList{}
                             << "2 links in a category not marked for export were left out: "
                                "default.\n";
        QTest::newRow("search")
            << QStringList{"--search", "plain"}
            << "1 link in a category not marked for export was left out: default.\n";
        QTest::newRow("nothing left out") << QStringList{"--category", "news"} << QString();
    }
    void saysWhatWasLeftOut()
    {
        QFETCH(QStringList, scope);
        QFETCH(QString, note);
        TestSupport::WorkFolder work;
        Document doc;
        doc.db().categories.push_back(std::make_unique<Category>("default", "default", 1, 0));
        doc.db().categories.push_back(std::make_unique<Category>("news", "News", 1, 1));
        for (const char* name : {"plain", "other", "news"})
            doc.db().links.push_back(std::make_unique<Link>(
                name, std::string("http://") + name + ".example/", 0,
                std::string(name) == "news" ? "news" : "default", "", 0, "d", "d"));
        doc.dbPath = work.Path(QStringLiteral("links.zdd"));
        QVERIFY(SaveDatabase(doc).ok());
        const TestSupport::CliOutcome outcome =
            TestSupport::RunCli(QStringList{"export", "links.zdd", "xbel", "out.xbel"} + scope);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(QString::fromStdString(outcome.err), note);
        QCOMPARE(outcome.out, std::string());
        const Lines lines = TestSupport::Lines(work.QPath(QStringLiteral("out.xbel")));
        QVERIFY(!Has(lines, "plain"));
    }

    void errorsAndWrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown kind") << QStringList{"links.zdd", "pdf", "o.htm"} << 2 << "usage";
        QTest::newRow("no file") << QStringList{"links.zdd", "list"} << 2 << "usage";
        QTest::newRow("unknown scope")
            << QStringList{"links.zdd", "list", "o.htm", "--tab", "x"} << 2 << "usage";
        QTest::newRow("scope without value")
            << QStringList{"links.zdd", "list", "o.htm", "--view"} << 2 << "usage";
        QTest::newRow("no such view") << QStringList{"links.zdd", "list", "o.htm", "--view", "Nope"}
                                      << 1 << "zendrel-cli: no active view is named \"Nope\"";
        QTest::newRow("missing database")
            << QStringList{"missing.zdd", "list", "o.htm"} << 1 << "zendrel-cli: ";
        QTest::newRow("report cannot be written")
            << QStringList{"links.zdd", "list", "no/such/o.htm"} << 1
            << "zendrel-cli: Cannot write";
    }
    void errorsAndWrongArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        TestSupport::WorkFolder work;
        WriteSampleDatabase(work);
        const std::string before = TestSupport::ReadAll(work.QPath(QStringLiteral("links.zdd")));
        std::string err;
        QCOMPARE(Run(QStringList{"export"} + arguments, &err), status);
        QVERIFY2(QString::fromStdString(err).startsWith(message), err.c_str());
        QVERIFY(!QFile::exists(work.QPath(QStringLiteral("o.htm"))));
        QCOMPARE(TestSupport::ReadAll(work.QPath(QStringLiteral("links.zdd"))), before);
    }
};

QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
