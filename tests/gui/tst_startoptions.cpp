/*
 * Runs StartOptions::Parse over a table of command lines and checks the action, folder, database
 * and text it returns. Qt Test calls parse_data first to fill the table, then parse once for each
 * row. Parse gets the working folder as an argument, so the expected paths do not depend on where
 * the test is started.
 */
#include "gui/StartOptions.h"

#include <QTest>

using Action = StartOptions::Action;
// Qt Test stores table cells by their meta type; this lets a column hold the enum.
Q_DECLARE_METATYPE(StartOptions::Action)

class TestStartOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("text"); // a part of the text to print
        QTest::newRow("nothing: the default database in the data folder")
            << QStringList{} << Action::Run << ""
            << ""
            << "";
        // The path is joined to the working folder and cleaned: /home/u/sub/../links.zdd becomes
        // /home/u/links.zdd.
        QTest::newRow("a relative database is taken from the working folder")
            << QStringList{"sub/../links.zdd"} << Action::Run << ""
            << "/home/u/links.zdd"
            << "";
        QTest::newRow("an absolute database") << QStringList{"/data/a.zdd"} << Action::Run << ""
                                              << "/data/a.zdd"
                                              << "";
        // Unlike a database, a relative folder comes back as typed: "mine", not "/home/u/mine".
        QTest::newRow("--dir with a database")
            << QStringList{"--dir", "mine", "/data/a.zdd"} << Action::Run << "mine"
            << "/data/a.zdd"
            << "";
        QTest::newRow("--dir=FOLDER") << QStringList{"--dir=/x y"} << Action::Run << "/x y"
                                      << ""
                                      << "";
        QTest::newRow("help names the options") << QStringList{"--help"} << Action::Help << ""
                                                << ""
                                                << "--dir <folder>";
        QTest::newRow("version") << QStringList{"--version"} << Action::Version << ""
                                 << ""
                                 << "Zendrel " ZENDREL_VERSION "\n";
        // --bad alone is an error, yet a version request beside it wins.
        QTest::newRow("version beside an unknown option")
            << QStringList{"--bad", "-v"} << Action::Version << ""
            << ""
            << "Zendrel";
        QTest::newRow("two databases") << QStringList{"a.zdd", "b.zdd"} << Action::Error << ""
                                       << ""
                                       << "zendrel: Only one database can be opened.";
        QTest::newRow("unknown option") << QStringList{"--bad"} << Action::Error << ""
                                        << ""
                                        << "zendrel: Unknown option 'bad'.";
        QTest::newRow("--dir without its folder") << QStringList{"--dir"} << Action::Error << ""
                                                  << ""
                                                  << "zendrel: Missing value";
        // An empty value is still a value, so this gets another message than a missing one.
        QTest::newRow("--dir with an empty folder")
            << QStringList{"--dir", ""} << Action::Error << ""
            << ""
            << "zendrel: The folder";
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, dir);
        QFETCH(QString, database);
        QFETCH(QString, text);
        // Parse takes the program name as its first entry; the rows list only what the user types
        // after it.
        arguments.prepend(QStringLiteral("zendrel"));
        const StartOptions options = StartOptions::Parse(arguments, QStringLiteral("/home/u"));
        QCOMPARE(options.action, action);
        QCOMPARE(options.dir, dir);
        QCOMPARE(options.database, database);
        // An empty expected text is contained in any text, so the Run rows need the stricter check
        // below.
        QVERIFY2(options.text.contains(text), qPrintable(options.text));
        if (action == Action::Run)
            QVERIFY(options.text.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStartOptions)
#include "tst_startoptions.moc"
