/*
 * Checks what the commands print and what they leave in the database, byte for byte where the
 * format is fixed and through independent parsers where only the meaning counts. The fixtures are
 * whole databases as text; a test writes one into a fresh folder, runs commands on it and compares
 * the output or a new listing. It goes from the inside out: first the functions that format a
 * single text, then whole commands through RunCli, and last the built program as a child process
 * with real pipes. A link's id is its position in the stored list, counted from 1, so expected ids
 * shift when links are deleted.
 */
#include "cli/Cli.h"
#include "cli/OutputFormat.h"
#include "common/CliRun.h"
#include "common/TestSupport.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <string>
#include <vector>

#include <unistd.h>

// The commands that name links by id, the formats every printing command shares, and the pipes.
namespace {

using TestSupport::RunCli;
using Outcome = TestSupport::CliOutcome;

// Ends each line with CRLF, the last one included, as the database files do. An empty string
// becomes an empty line, which stands for an empty field: Crlf({"a", ""}) is "a\r\n\r\n".
std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Windows-1252 and UTF-8 texts, a tab, an escape sequence, a quote and a comma, notes.
const std::string kMixed = Crlf({"ZENDREL DATABASE 5.0.0",
                                 "3",
                                 "caf\xe9 \x1b[2Jnews",
                                 "http://a.example/",
                                 "3",
                                 "caf\xe9",
                                 "",
                                 "1",
                                 "01 Jan 2024",
                                 "02 Feb 2024",
                                 "2",
                                 "first note",
                                 "tab\there",
                                 "\xc3\x9cn\xc3\xaf"
                                 "code \xe2\x9c\x93",
                                 "https://b.example/\xc3\xbc",
                                 "0",
                                 "work",
                                 "caf\xe9",
                                 "0",
                                 "03 Mar 2024",
                                 "",
                                 "0",
                                 "Tab\tin title, \"quoted\"",
                                 "http://c.example/?a=1,2",
                                 "12",
                                 "work",
                                 "",
                                 "0",
                                 "04 Apr 2024",
                                 "",
                                 "1",
                                 "caf\xe9 \x81",
                                 "2",
                                 "caf\xe9",
                                 "Caf\xe9 things",
                                 "2",
                                 "1",
                                 "work",
                                 "",
                                 "3",
                                 "0",
                                 "1",
                                 "Often",
                                 "1",
                                 "Often",
                                 "# of Visits Exceed",
                                 "4"});

// Three plain links, the first in a category of a Windows-1252 code.
const std::string kPlain = Crlf({"ZENDREL DATABASE 5.0.0",
                                 "3",
                                 "One",
                                 "http://one.example/",
                                 "1",
                                 "caf\xe9",
                                 "",
                                 "0",
                                 "01 Jan 2024",
                                 "",
                                 "1",
                                 "n1",
                                 "Two",
                                 "http://two.example/",
                                 "2",
                                 "work",
                                 "",
                                 "1",
                                 "01 Jan 2024",
                                 "",
                                 "0",
                                 "Three",
                                 "http://three.example/",
                                 "3",
                                 "work",
                                 "",
                                 "0",
                                 "01 Jan 2024",
                                 "",
                                 "0",
                                 "2",
                                 "caf\xe9",
                                 "",
                                 "2",
                                 "1",
                                 "work",
                                 "",
                                 "3",
                                 "1",
                                 "0",
                                 "0"});

// Two groups of links that lead to the same address.
const std::string kDuplicates = Crlf({"ZENDREL DATABASE 5.0.0",
                                      "4",
                                      "A",
                                      "http://x.example/",
                                      "0",
                                      "",
                                      "",
                                      "0",
                                      "d",
                                      "",
                                      "0",
                                      "B",
                                      "http://y.example/",
                                      "0",
                                      "",
                                      "",
                                      "0",
                                      "d",
                                      "",
                                      "0",
                                      "C",
                                      "HTTP://X.EXAMPLE/",
                                      "0",
                                      "",
                                      "",
                                      "0",
                                      "d",
                                      "",
                                      "0",
                                      "D",
                                      "http://y.example/#top",
                                      "0",
                                      "",
                                      "",
                                      "0",
                                      "d",
                                      "",
                                      "0",
                                      "0",
                                      "0",
                                      "0"});

// One link that check passes over.
const std::string kFtp = Crlf({"ZENDREL DATABASE 5.0.0", "1", "F", "ftp://files.example/", "0", "",
                               "", "0", "d", "", "0", "0", "0", "0"});

// The four zeros count links, categories, views and view rules. In the fixtures above, a link has
// its description, address, visits, two categories, favorite flag, two dates and a count of notes
// followed by the notes. A category has its code, description, order and export flag.
const std::string kEmpty = Crlf({"ZENDREL DATABASE 5.0.0", "0", "0", "0", "0"});

// Runs a program of the system with that input; its standard output, and the status in `status`.
QByteArray RunTool(const QString& name, const QStringList& arguments, const QByteArray& input,
                   int& status)
{
    // Looked up first, so that a tool that is not installed is told apart from one that fails.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        qFatal("no %s on this system", qPrintable(name));
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Signals the end of input. A program that reads to the end would otherwise never finish, and
    // the wait below would run into its limit.
    process.closeWriteChannel();
    // Timeouts and crashes end the test run here, while an ordinary nonzero exit code goes back to
    // the caller to judge. qFatal is used because QVERIFY returns without a value and so does not
    // fit a function that returns one.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("%s did not finish", qPrintable(name));
    status = process.exitCode();
    return process.readAllStandardOutput();
}

// Lets tests compare JSON by value, so spacing and the order of keys do not matter. Text that is
// no JSON, or whose top level is not an array, ends the run with the text in the message.
QJsonArray ParseArray(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qFatal("not a JSON array: %s", json.constData());
    return document.array();
}

// The rows of a CSV text as Python's csv module reads them.
QJsonArray CsvRows(const QByteArray& csv)
{
    // The script decodes standard input as UTF-8, reads it as CSV and prints the rows as a JSON
    // array of arrays of strings. With newline='' the line breaks inside quoted fields reach the
    // csv module unchanged, and strict=True makes bad quoting an error, which shows as a nonzero
    // exit code.
    int status = -1;
    const QByteArray rows = RunTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv, io, json, sys\n"
                        "text = io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8', newline='')\n"
                        "print(json.dumps(list(csv.reader(text, strict=True))))\n")},
        csv, status);
    if (status != 0)
        qFatal("python's csv module did not read it: %s", csv.constData());
    return ParseArray(rows);
}

// Makes the conversion explicit for the char literals in the expected links, which hold characters
// outside ASCII.
QString Utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// The links of kMixed as JSON objects, the texts as the window shows them.
QJsonArray MixedLinks()
{
    // Takes the values in the order of the printed columns, so an entry below reads like a row of
    // the listing.
    const auto link = [](int id, const char* description, const char* url, int visits,
                         const char* category1, const char* category2, bool favorite,
                         QStringList notes, const char* modified, const char* accessed) {
        return QJsonObject{{"id", id},
                           {"description", Utf8(description)},
                           {"url", Utf8(url)},
                           {"visits", visits},
                           {"category1", Utf8(category1)},
                           {"category2", Utf8(category2)},
                           {"favorite", favorite},
                           {"notes", QJsonArray::fromStringList(notes)},
                           {"date_modified", Utf8(modified)},
                           {"last_accessed", Utf8(accessed)}};
    };
    // The encoding is judged text by text: link 2 has a UTF-8 description and address next to a
    // category stored as the Windows-1252 byte E9, and both come out right. The byte 81 in the
    // note of link 3 becomes the control character U+0081. The escape sequence in link 1 stays in
    // the text; making it harmless is a matter of the output format.
    return {link(1, "caf\u00e9 \x1b[2Jnews", "http://a.example/", 3, "caf\u00e9", "", true,
                 {"first note", "tab\there"}, "01 Jan 2024", "02 Feb 2024"),
            link(2, "\u00dcn\u00efcode \u2713", "https://b.example/\u00fc", 0, "work", "caf\u00e9",
                 false, {}, "03 Mar 2024", ""),
            link(3, "Tab\tin title, \"quoted\"", "http://c.example/?a=1,2", 12, "work", "", false,
                 {Utf8("caf\u00e9 \u0081")}, "04 Apr 2024", "")};
}

// What the commands print of kPlain after a change, one line a link.
std::string Links(const QString& db)
{
    // The two dates are left out, so a command that sets a date does not upset the comparison.
    const Outcome run = RunCli(
        {"list", db, "--fields", "id,description,url,visits,category1,category2,favorite,notes"});
    // A failed listing returns its error text, which equals no expected rows and so shows up in
    // the failure message of the caller's comparison.
    return run.status == 0 ? run.out : "list failed: " + run.err;
}

} // namespace

// The tests are mostly tables: a `_data` slot lists the cases and its partner runs once for each.
class TestCliRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A field never splits its line nor drives a terminal in tsv; csv and json hold the text as
    // the window shows it.
    void aTextInEachFormat_data()
    {
        // The columns are byte arrays because some texts are not valid UTF-8 and have to be
        // compared as they are stored.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("tsv");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QByteArray>("json");
        // Without a special character, CSV adds no quotes.
        QTest::newRow("plain") << QByteArray("News") << QByteArray("News") << QByteArray("News")
                               << QByteArray("\"News\"");
        // In tsv the tab would start a new column, so it becomes a blank, while CR and LF are
        // written as \x0D and \x0A. CSV keeps all three and puts the field in quotes.
        QTest::newRow("tab, CR, LF")
            << QByteArray("a\tb\rc\nd") << QByteArray("a b\\x0Dc\\x0Ad")
            << QByteArray("\"a\tb\rc\nd\"") << QByteArray("\"a\\tb\\rc\\nd\"");
        // CSV passes control characters through unquoted. JSON escapes DEL as well, although its
        // grammar would allow the bare byte.
        QTest::newRow("escape sequence, DEL")
            << QByteArray("\x1b[31mred\x7f") << QByteArray("\\x1B[31mred\\x7F")
            << QByteArray("\x1b[31mred\x7f") << QByteArray("\"\\u001B[31mred\\u007F\"");
        // The backslash is not doubled in tsv, so tsv cannot be turned back into the text with
        // certainty: an escaped CR looks the same as a text that holds the four characters \x0D.
        // CSV doubles quotes inside a quoted field.
        QTest::newRow("quote, comma, backslash")
            << QByteArray("say \"a,b\" \\") << QByteArray("say \"a,b\" \\")
            << QByteArray("\"say \"\"a,b\"\" \\\"") << QByteArray("\"say \\\"a,b\\\" \\\\\"");
        // Tsv hands on the stored bytes, while csv and json convert to UTF-8: the byte 80 is the
        // euro sign, which is E2 82 AC there.
        QTest::newRow("Windows-1252")
            << QByteArray("caf\xe9 \x80") << QByteArray("caf\xe9 \x80")
            << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << QByteArray("\"caf\xc3\xa9 \xe2\x82\xac\"");
        // A byte the page has no character for is a C1 control once decoded: escaped in JSON.
        QTest::newRow("Windows-1252 byte of no character")
            << QByteArray("x\x81y") << QByteArray("x\x81y") << QByteArray("x\xc2\x81y")
            << QByteArray("\"x\\u0081y\"");
        // Text that is UTF-8 already must not be converted a second time.
        QTest::newRow("UTF-8") << QByteArray("\xc3\x9c \xe2\x9c\x93")
                               << QByteArray("\xc3\x9c \xe2\x9c\x93")
                               << QByteArray("\xc3\x9c \xe2\x9c\x93")
                               << QByteArray("\"\xc3\x9c \xe2\x9c\x93\"");
    }

    // Calls the three formatters directly, then reads the JSON form back and compares it with the
    // converted text.
    void aTextInEachFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, tsv);
        QFETCH(QByteArray, csv);
        QFETCH(QByteArray, json);
        // Only a view, so `bytes` has to stay alive and unchanged while it is used.
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        std::string out;
        // A working buffer the CSV and JSON calls share. It is not cleared in between, so the JSON
        // result has to be right whatever the CSV call left in it.
        std::string scratch;
        CliFormat::AppendTsv(out, text);
        QCOMPARE(QByteArray::fromStdString(out), tsv);
        // The formatters append, so the output of the previous format has to be removed first.
        out.clear();
        CliFormat::AppendCsv(out, text, scratch);
        QCOMPARE(QByteArray::fromStdString(out), csv);
        out.clear();
        CliFormat::AppendJson(out, text, scratch);
        QCOMPARE(QByteArray::fromStdString(out), json);
        // Whatever the bytes, the JSON is valid UTF-8 that reads back as the shown text.
        const QJsonArray back = ParseArray("[" + QByteArray::fromStdString(out) + "]");
        QCOMPARE(back.at(0).toString(),
                 QString::fromUtf8(QByteArray::fromStdString(Text::ToUtf8(text))));
    }

    // Prints the same three links in each format and holds csv and json against one expected list,
    // so the two cannot drift apart in meaning.
    void listInEveryFormat()
    {
        TestSupport::WorkFolder work;
        const QString db = work.QPath("db.zdd");
        TestSupport::WriteAll(db, kMixed);

        // tsv: the six columns as ever, a tab in a field a blank, the escape written out.
        Outcome run = RunCli({"list", db});
        QCOMPARE(run.status, 0);
        // By default tsv prints neither ids nor notes nor dates. The literal is split before
        // "code" because a hex escape takes in all hex digits that follow, and the c would
        // otherwise be read as part of \xaf.
        QCOMPARE(run.out, std::string("caf\xe9 \\x1B[2Jnews\thttp://a.example/\t3\tcaf\xe9\t\t1\n"
                                      "\xc3\x9cn\xc3\xaf"
                                      "code \xe2\x9c\x93\thttps://b.example/"
                                      "\xc3\xbc\t0\twork\tcaf\xe9\t0\n"
                                      "Tab in title, \"quoted\"\thttp://c.example/?a=1,2\t12\twork"
                                      "\t\t0\n"));

        run = RunCli({"list", db, "--format", "json"});
        QCOMPARE(run.status, 0);
        const QByteArray json = QByteArray::fromStdString(run.out);
        // Without --fields, JSON carries all ten fields of a link, with numbers and booleans as
        // such and the notes as an array.
        QCOMPARE(ParseArray(json), MixedLinks());
        // Python's parser takes it (it refuses text that is not UTF-8), and jq reads the same.
        int status = -1;
        RunTool(QStringLiteral("python3"), {"-m", "json.tool"}, json, status);
        QCOMPARE(status, 0);
        // The compact form of jq is parsed again, which shows that a second reader gets the same
        // values and not just that it accepts the syntax.
        const QByteArray compact = RunTool(QStringLiteral("jq"), {"-c", "."}, json, status);
        QCOMPARE(status, 0);
        QCOMPARE(ParseArray(compact), MixedLinks());

        run = RunCli({"list", db, "--format", "csv"});
        QCOMPARE(run.status, 0);
        // The header is checked as raw bytes because its CRLF would no longer be visible after
        // parsing.
        QVERIFY(run.out.starts_with("id,description,url,visits,category1,category2,favorite,notes,"
                                    "date_modified,last_accessed\r\n"));
        const QJsonArray rows = CsvRows(QByteArray::fromStdString(run.out));
        // One header row and three links.
        QCOMPARE(rows.size(), 4);
        const QJsonArray links = MixedLinks();
        for (qsizetype i = 0; i < links.size(); ++i) {
            const QJsonObject link = links[i].toObject();
            // CSV has no arrays, so the notes go into one cell joined by line breaks. Link 1 gives
            // "first note", a line break and then "tab\there".
            QStringList notes;
            for (const auto& note : link["notes"].toArray())
                notes << note.toString();
            // In CSV everything is text: visits is "3" and favorite is "1" or "0", where the JSON
            // has 3 and true or false.
            const QJsonArray expected = {QString::number(link["id"].toInt()),
                                         link["description"].toString(),
                                         link["url"].toString(),
                                         QString::number(link["visits"].toInt()),
                                         link["category1"].toString(),
                                         link["category2"].toString(),
                                         link["favorite"].toBool() ? "1" : "0",
                                         notes.join(u'\n'),
                                         link["date_modified"].toString(),
                                         link["last_accessed"].toString()};
            // Row 0 is the header, so link i stands in row i + 1.
            QCOMPARE(rows[i + 1].toArray(), expected);
        }
    }

    // The other printing commands over the same records, and an empty database.
    void everyPrintingCommandTakesTheFormats_data()
    {
        // The csv form needs no column of its own, since its shape is derived from the expected
        // JSON.
        QTest::addColumn<std::string>("database");
        QTest::addColumn<QStringList>("arguments"); // after DB
        QTest::addColumn<std::string>("tsv");
        QTest::addColumn<QByteArray>("json");
        // The default category is not stored in the file, yet it is listed first with order 1,
        // ahead of the stored ones with orders 2 and 3.
        QTest::newRow("categories")
            << kMixed << QStringList{"categories"}
            << std::string("default\tThe Default Category\t1\t0\n"
                           "caf\xe9\tCaf\xe9 things\t2\t1\nwork\t\t3\t0\n")
            << QByteArray("[{\"code\":\"default\",\"description\":\"The Default "
                          "Category\",\"order\":1,\"export\":false},{\"code\":\"café\","
                          "\"description\":\"Café "
                          "things\",\"order\":2,\"export\":true},{\"code\":\"work\","
                          "\"description\":\"\",\"order\":3,\"export\":false}]");
        // The first two views are not in the file either; the stored one follows them. Its rule is
        // kept as two lines, "# of Visits Exceed" and "4", and printed as one text.
        QTest::newRow("views")
            << kMixed << QStringList{"views"}
            << std::string("All Links\t\nMy Favorites\tA Favorite\n"
                           "Often\t# of Visits Exceed 4\n")
            << QByteArray(
                   "[{\"name\":\"All Links\",\"rules\":[]},{\"name\":\"My "
                   "Favorites\",\"rules\":[\"A Favorite\"]},{\"name\":\"Often\",\"rules\":[\"# of "
                   "Visits Exceed 4\"]}]");
        // In tsv, show prints a name and a value on each line and not one row of columns. The
        // array index 2 is the link with id 3.
        QTest::newRow("show, a field a line")
            << kMixed << QStringList{"show", "3"}
            << std::string("id\t3\ndescription\tTab in title, \"quoted\"\n"
                           "url\thttp://c.example/?a=1,2\nvisits\t12\ncategory1\twork\n"
                           "category2\t\nfavorite\t0\nnotes\tcaf\xe9 \x81\n"
                           "date_modified\t04 Apr 2024\nlast_accessed\t\n")
            << QJsonDocument(QJsonArray{MixedLinks().at(2)}).toJson();
        QTest::newRow("duplicates, none")
            << kPlain << QStringList{"duplicates"} << std::string() << QByteArray("[]");
        // Addresses that differ in the case of scheme and host, or just in the part after #, count
        // as the same: links 1 and 3 form group 1, links 2 and 4 group 2. A blank line parts the
        // groups in tsv, where json numbers them.
        QTest::newRow("duplicates, two groups")
            << kDuplicates << QStringList{"duplicates"}
            << std::string("http://x.example/\nHTTP://X.EXAMPLE/\n\nhttp://y.example/\n"
                           "http://y.example/#top\n")
            << QByteArray(
                   "[{\"group\":1,\"id\":1,\"url\":\"http://x.example/"
                   "\",\"description\":\"A\"},{\"group\":1,\"id\":3,\"url\":\"HTTP://X.EXAMPLE/"
                   "\",\"description\":\"C\"},{\"group\":2,\"id\":2,\"url\":\"http://y.example/"
                   "\",\"description\":\"B\"},{\"group\":2,\"id\":4,\"url\":\"http://y.example/"
                   "#top\",\"description\":\"D\"}]");
        QTest::newRow("list of an empty database")
            << kEmpty << QStringList{"list"} << std::string() << QByteArray("[]");
        // A search without a hit is not an error: the status is 0 and the JSON is an empty array,
        // not empty output.
        QTest::newRow("list of a search that shows nothing")
            << kMixed << QStringList{"list", "--search", "nothing"} << std::string()
            << QByteArray("[]");
        // An ftp address is skipped, so the row needs no network, and the final address is simply
        // the stored one.
        QTest::newRow("check of a link of another scheme, passed over without a request")
            << kFtp << QStringList{"check"}
            << std::string("skipped\tftp://files.example/\tftp://files.example/\n")
            << QByteArray("[{\"id\":1,\"result\":\"skipped\",\"url\":\"ftp://files.example/\","
                          "\"final_url\":\"ftp://files.example/\"}]");
    }

    // Runs a command four times: without a format, as tsv, which must equal the default, as json
    // and as csv.
    void everyPrintingCommandTakesTheFormats()
    {
        QFETCH(std::string, database);
        QFETCH(QStringList, arguments);
        QFETCH(std::string, tsv);
        QFETCH(QByteArray, json);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("db.zdd");
        TestSupport::WriteAll(db, database);
        // The database goes right after the command name: {"show", "3"} becomes show, the path, 3.
        arguments.insert(1, db);

        Outcome run = RunCli(arguments);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, tsv);
        run = RunCli(arguments + QStringList{"--format", "tsv"});
        QCOMPARE(run.out, tsv);

        run = RunCli(arguments + QStringList{"--format", "json"});
        QCOMPARE(run.status, 0);
        // Compared as parsed values, so the expected text may be laid out differently from the
        // output.
        QCOMPARE(ParseArray(QByteArray::fromStdString(run.out)), ParseArray(json));

        run = RunCli(arguments + QStringList{"--format", "csv"});
        QCOMPARE(run.status, 0);
        const QJsonArray rows = CsvRows(QByteArray::fromStdString(run.out));
        const QJsonArray objects = ParseArray(json);
        // The header is printed even when there is nothing to list, so an empty result still has
        // one row. The two duplicate groups give 4 + 1 = 5 rows; a blank line between groups, as
        // tsv has, would be read as a row of its own and break the count.
        QCOMPARE(rows.size(), objects.size() + 1);
        // CSV must have as many columns as a JSON object has keys. With an empty result there is
        // no object to compare with.
        if (!objects.isEmpty())
            QCOMPARE(rows[0].toArray().size(), objects[0].toObject().size());
    }

    void fieldsChooseTheColumns_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after "list DB"
        QTest::addColumn<std::string>("out");
        QTest::newRow("tsv, in the order given")
            << QStringList{"--fields", "url,id"}
            << std::string("http://one.example/\t1\nhttp://two.example/\t2\n"
                           "http://three.example/\t3\n");
        // The category leaves links 2 and 3, and sorting by description puts Three before Two. The
        // ids stay 3 and 2, so an id read from a filtered or sorted listing can be handed to edit
        // or delete.
        QTest::newRow("ids of a sorted scope are those of the whole list")
            << QStringList{"--category", "work", "--sort", "Description", "--fields", "id,notes"}
            << std::string("3\t\n2\t\n");
        // The id is put in front even though only url was asked for; the tsv rows above print just
        // the named fields.
        QTest::newRow("csv carries the id") << QStringList{"--format", "csv", "--fields", "url"}
                                            << std::string("id,url\r\n1,http://one.example/\r\n"
                                                           "2,http://two.example/\r\n"
                                                           "3,http://three.example/\r\n");
        // Compared as exact text, so this row also fixes the layout of the JSON, with each object
        // on a line of its own.
        QTest::newRow("json carries the id")
            << QStringList{"--format", "json", "--fields", "favorite", "--search", "Two"}
            << std::string("[\n{\"id\":2,\"favorite\":true}\n]\n");
    }

    void fieldsChooseTheColumns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::string, out);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("db.zdd");
        TestSupport::WriteAll(db, kPlain);
        const Outcome run = RunCli(QStringList{"list", db} + arguments);
        QCOMPARE(run.err, std::string());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, out);
    }

    // Each command: what it prints, what it leaves in the database, each error with its message
    // and status. "@db" stands for the database; an empty `after` means the file is unchanged.
    void commands_data()
    {
        // Status 2 marks a command line that is wrong in itself, mostly answered with the usage
        // text. Status 1 marks a well-formed request that this database cannot satisfy, answered
        // with a message that names the cause.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::string>("out");
        QTest::addColumn<std::string>("err"); // the start of standard error
        QTest::addColumn<std::string>("after");
        const std::string usage = Cli::Usage();
        // The three links of kPlain as Links prints them: id, description, address, visits, both
        // categories, favorite and notes. Rows put their expectation together from these and spell
        // out just the links that change.
        const std::string one = "1\tOne\thttp://one.example/\t1\tcaf\xe9\t\t0\tn1\n";
        const std::string two = "2\tTwo\thttp://two.example/\t2\twork\t\t1\t\n";
        const std::string three = "3\tThree\thttp://three.example/\t3\twork\t\t0\t\n";

        // The typed code is UTF-8 and the stored one Windows-1252, yet the link gets the stored
        // byte E9 and no second category appears. The notes "a\nb\n" are two notes; the final line
        // break adds no empty third one. Standard output is the id of the new link.
        QTest::newRow("add with every field; a typed code finds its stored category")
            << QStringList{"add",
                           "@db",
                           "https://new.example/",
                           "--description",
                           "New",
                           "--category",
                           QStringLiteral("café"),
                           "--category2",
                           "work",
                           "--notes",
                           "a\nb\n",
                           "--favorite",
                           "--visits",
                           "5"}
            << 0 << std::string("4\n") << std::string()
            << one + two + three + "4\tNew\thttps://new.example/\t5\tcaf\xe9\twork\t1\ta\\x0Ab\n";
        QTest::newRow("add without a category goes to the default one")
            << QStringList{"add", "@db", "https://new.example/"} << 0 << std::string("4\n")
            << std::string()
            << one + two + three + "4\t\thttps://new.example/\t0\tdefault\t\t0\t\n";
        // The message names the link that holds the address already, and nothing is written.
        QTest::newRow("add of an address held already")
            << QStringList{"add", "@db", "http://two.example/", "--description", "again"} << 1
            << std::string()
            << std::string("zendrel-cli: http://two.example/ is held already, by link 2 \"Two\"")
            << std::string();
        QTest::newRow("add of an address held already, allowed")
            << QStringList{"add", "@db", "http://two.example/", "--allow-duplicate"} << 0
            << std::string("4\n") << std::string()
            << one + two + three + "4\t\thttp://two.example/\t0\tdefault\t\t0\t\n";
        // A count below zero is refused as a wrong command line, before the database matters.
        QTest::newRow("add of a negative count")
            << QStringList{"add", "@db", "http://x/", "--visits", "-1"} << 2 << std::string()
            << usage << std::string();
        QTest::newRow("add without URL")
            << QStringList{"add", "@db"} << 2 << std::string() << usage << std::string();
        QTest::newRow("add of an unknown option")
            << QStringList{"add", "@db", "http://x/", "--title", "T"} << 2 << std::string() << usage
            << std::string();
        // Filling in @db turns "@dbx" into the path of the database with an x added, a file that
        // does not exist.
        QTest::newRow("add to a database that is not there")
            << QStringList{"add", "@dbx", "http://x/"} << 1 << std::string()
            << std::string("zendrel-cli: ") << std::string();

        // Visits and the favorite flag change on both links, while their texts, addresses and
        // notes stay. The ids may be given in any order: 2 before 1 makes no difference.
        QTest::newRow("edit of several links changes only the fields given")
            << QStringList{"edit", "@db", "2", "1", "--visits", "9", "--no-favorite"} << 0
            << std::string() << std::string()
            << "1\tOne\thttp://one.example/\t9\tcaf\xe9\t\t0\tn1\n"
               "2\tTwo\thttp://two.example/\t9\twork\t\t0\t\n" +
                   three;
        QTest::newRow("edit of one link's address, text and notes")
            << QStringList{"edit",          "@db", "1",       "--url",  "https://uno.example/",
                           "--description", "Uno", "--notes", "n1\nn2", "--favorite"}
            << 0 << std::string() << std::string()
            << "1\tUno\thttps://uno.example/\t1\tcaf\xe9\t\t1\tn1\\x0An2\n" + two + three;
        // An empty value is not the same as a missing option. An empty first category becomes
        // "default", while an empty second category and empty notes stay empty.
        QTest::newRow("edit to no category gives the default one")
            << QStringList{"edit", "@db", "3", "--category", "", "--category2", "", "--notes", ""}
            << 0 << std::string() << std::string()
            << one + two + "3\tThree\thttp://three.example/\t3\tdefault\t\t0\t\n";
        // An address is meant for one link, so two ids are a wrong command line. It gets a message
        // of its own in place of the usage text.
        QTest::newRow("edit of the address of two links")
            << QStringList{"edit", "@db", "1", "2", "--url", "http://x/"} << 2 << std::string()
            << std::string("zendrel-cli: --url changes one link") << std::string();
        QTest::newRow("edit of an id no link has")
            << QStringList{"edit", "@db", "4", "--visits", "1"} << 1 << std::string()
            << std::string("zendrel-cli: no link has the id 4 (the ids are 1 to 3)\n")
            << std::string();
        // Ids start at 1, so 0 is a number no link can have and gives status 1. The next row has
        // no number at all and gives status 2.
        QTest::newRow("edit of id 0")
            << QStringList{"edit", "@db", "0", "--favorite"} << 1 << std::string()
            << std::string("zendrel-cli: no link has the id 0") << std::string();
        QTest::newRow("edit of an id that is no number")
            << QStringList{"edit", "@db", "two", "--favorite"} << 2 << std::string() << usage
            << std::string();
        QTest::newRow("edit without a field")
            << QStringList{"edit", "@db", "1"} << 2 << std::string() << usage << std::string();

        // The ids are those from before the command. Removing link 1 first must not make 3 point
        // past the end. What remains is the former link 2, which now has the id 1.
        QTest::newRow("delete by ids")
            << QStringList{"delete", "@db", "3", "1"} << 0 << std::string() << std::string()
            << std::string("1\tTwo\thttp://two.example/\t2\twork\t\t1\t\n");
        // The link after the deleted one moves up, so Three goes from id 3 to 2.
        QTest::newRow("delete by address")
            << QStringList{"delete", "@db", "--url", "http://two.example/"} << 0 << std::string()
            << std::string() << one + "2\tThree\thttp://three.example/\t3\twork\t\t0\t\n";
        QTest::newRow("delete of an address no link has")
            << QStringList{"delete", "@db", "--url", "http://none.example/"} << 1 << std::string()
            << std::string("zendrel-cli: no link has the address http://none.example/\n")
            << std::string();
        // Ids and an address are two ways to choose links and may not be mixed.
        QTest::newRow("delete of ids and an address")
            << QStringList{"delete", "@db", "1", "--url", "http://two.example/"} << 2
            << std::string() << usage << std::string();
        // Link 1 exists, but the unknown id 7 stops the whole command, so nothing is deleted.
        QTest::newRow("delete of an id no link has")
            << QStringList{"delete", "@db", "1", "7"} << 1 << std::string()
            << std::string("zendrel-cli: no link has the id 7") << std::string();
        QTest::newRow("delete of nothing")
            << QStringList{"delete", "@db"} << 2 << std::string() << usage << std::string();

        QTest::newRow("show of an id no link has")
            << QStringList{"show", "@db", "4"} << 1 << std::string()
            << std::string("zendrel-cli: no link has the id") << std::string();
        QTest::newRow("show of two ids")
            << QStringList{"show", "@db", "1", "2"} << 2 << std::string() << usage << std::string();
        // The message quotes the one name that is wrong and passes over the valid "id" before it.
        QTest::newRow("list of a field no link has")
            << QStringList{"list", "@db", "--fields", "id,title"} << 2 << std::string()
            << std::string("zendrel-cli: no field is named \"title\"") << std::string();
        QTest::newRow("list in a format not written")
            << QStringList{"list", "@db", "--format", "xml"} << 2 << std::string() << usage
            << std::string();
        // The option is a valid one for list; each command accepts its own options only.
        QTest::newRow("categories with an option of list")
            << QStringList{"categories", "@db", "--sort", "URL"} << 2 << std::string() << usage
            << std::string();
    }

    // Runs a row's command on a fresh copy of kPlain and checks output, status and the resulting
    // file.
    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(std::string, out);
        QFETCH(std::string, err);
        QFETCH(std::string, after);
        TestSupport::WorkFolder work;
        const QString db = work.QPath("db.zdd");
        TestSupport::WriteAll(db, kPlain);
        arguments.replaceInStrings(QStringLiteral("@db"), db);
        const Outcome run = RunCli(arguments);
        QCOMPARE(run.out, out);
        // Compared by its start, so a row need not spell out the whole text. An empty `err`
        // therefore matches whatever was printed.
        QVERIFY2(run.err.starts_with(err), run.err.c_str());
        QCOMPARE(run.status, status);
        if (after.empty()) {
            QCOMPARE(TestSupport::ReadAll(db), kPlain);
            // No backup means that the command stopped before it began to save.
            QVERIFY(!QFile::exists(db + ".bak"));
        } else {
            // Listed through the program itself, so the rows are compared in their printed form,
            // with a line break in the notes as \x0A.
            QCOMPARE(Links(db), after);
            // The file it replaced is kept, and the categories are those there were.
            QCOMPARE(TestSupport::ReadAll(db + ".bak"), kPlain);
            // One list fits all these rows because none adds or removes a category. Even where
            // link 1 is deleted, the only link in the category with the E9 byte, that category
            // stays.
            QCOMPARE(RunCli({"categories", db, "--fields", "code"}).out,
                     std::string("default\ncaf\xe9\nwork\n"));
        }
    }

    // The real program: standard input for import, standard output for export, and a report
    // never written over the database.
    void pipesThroughTheRealProgram()
    {
        // The steps build on each other: the two imports change the database and leave the backup
        // that the last part needs.
        TestSupport::WorkFolder work;
        const QString db = work.QPath("db.zdd");
        TestSupport::WriteAll(db, kPlain);
        // What the program printed; with outputOnly its standard output alone (a report's note
        // goes to standard error).
        const auto run = [&](const QStringList& arguments, const QByteArray& input, int& status,
                             bool outputOnly = false) {
            QProcess process;
            // Relative names such as "-" or "db.zdd" resolve inside the work folder, so a file
            // made by mistake would be found there.
            process.setWorkingDirectory(work.path());
            process.start(QStringLiteral(ZENDREL_CLI_PROGRAM), arguments);
            process.write(input);
            // The import commands read standard input to its end, so it has to be closed.
            process.closeWriteChannel();
            if (!process.waitForFinished(60000))
                qFatal("zendrel-cli did not finish");
            status = process.exitCode();
            const QByteArray output = process.readAllStandardOutput();
            // Both streams are joined so that one comparison also notices an unexpected error
            // message.
            return outputOnly ? output : output + process.readAllStandardError();
        };
        int status = -1;
        // The text after the bar becomes the title, as the listing further down shows.
        QCOMPARE(run({"import-text", db, "-"}, "https://a.example/ | Title A\n", status),
                 QByteArray("1 New link imported from standard input.\n"));
        QCOMPARE(status, 0);
        // A bare entry without a header or list around it is enough for the HTML import. Standard
        // input counts as one HTML file in the message.
        QCOMPARE(run({"import", db, "-"}, "<DT><A HREF=\"http://b.example/\">B</A>\n", status),
                 QByteArray("1 New link imported from 1 HTML file.\n"));
        // The search text occurs in all five addresses, so the whole database is listed, with the
        // imported links at the end.
        QCOMPARE(RunCli({"list", db, "--search", "example/", "--fields", "description,url"}).out,
                 std::string("One\thttp://one.example/\nTwo\thttp://two.example/\n"
                             "Three\thttp://three.example/\nTitle A\thttps://a.example/\n"
                             "B\thttp://b.example/\n"));

        // Standard output alone, because the note on standard error would make the XML invalid.
        const QByteArray xbel = run({"export", db, "xbel", "-"}, {}, status, true);
        QCOMPARE(status, 0);
        // With --noout the tool prints nothing and just reports through its status whether the
        // document is well-formed.
        RunTool(QStringLiteral("xmllint"), {"--noout", "-"}, xbel, status);
        QCOMPARE(status, 0);
        QVERIFY(xbel.contains("http://two.example/"));
        // The dash was taken as standard output and not as the name of a file.
        QVERIFY(!QFile::exists(work.QPath("-")));
        // The same bytes as the report written to a file.
        QCOMPARE(RunCli({"export", db, "list", work.QPath("w.html"), "--category", "work"}).status,
                 0);
        // Standard output must not change a byte, for example in the line ends.
        QCOMPARE(run({"export", db, "list", "-", "--category", "work"}, {}, status, true),
                 QByteArray::fromStdString(TestSupport::ReadAll(work.QPath("w.html"))));

        // The database, by its own name, another name, a link, a hard link, or its backup.
        const std::string before = TestSupport::ReadAll(db);
        QVERIFY(QFile::link(db, work.QPath("alias.zdd")));
        QVERIFY(QFile::link(db + ".bak", work.QPath("backup-alias.zdd")));
        // A hard link is a second name of equal rank. No path or link resolution leads from it to
        // the database, so it can be recognised only by comparing the files themselves.
        // QFile::link makes symbolic links, hence the system call.
        QVERIFY(::link(QFile::encodeName(db).constData(),
                       QFile::encodeName(work.QPath("hard.zdd")).constData()) == 0);
        // Taken once the three links exist, so that the comparison at the end shows just what the
        // refused exports left behind.
        const QStringList dir = QDir(work.path()).entryList(QDir::Files | QDir::System);
        // The folder "sub" does not exist, so the name with "./sub/../" leads to the database only
        // after it has been simplified.
        for (const QString& out : {db, QStringLiteral("db.zdd"), QStringLiteral("./sub/../db.zdd"),
                                   work.QPath("alias.zdd"), work.QPath("hard.zdd"), db + ".bak",
                                   work.QPath("backup-alias.zdd")}) {
            const QByteArray said = run({"export", db, "list", out}, {}, status);
            QCOMPARE(status, 1);
            QVERIFY2(said.startsWith("zendrel-cli: "), said.constData());
            // Checked after each name, so a failure stops at the first one that got through.
            QCOMPARE(TestSupport::ReadAll(db), before);
        }
        // No temporary, lock or report file was left, and none of the files was removed.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::System), dir);
    }
};

// The commands need no window, so a QCoreApplication is enough here as well.
QTEST_GUILESS_MAIN(TestCliRecords)
#include "tst_clirecords.moc"
