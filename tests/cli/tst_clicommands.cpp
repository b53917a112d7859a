#include "cli/Cli.h"
#include "cli/Commands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <vector>

// The man page and the bash completion held to the table of commands.
namespace {

QString CommandName(const Cli::Command& command)
{
    return QString::fromLatin1(command.name.data(), qsizetype(command.name.size()));
}

QStringList TableNames()
{
    QStringList names;
    for (const Cli::Command& command : Cli::Commands())
        names << CommandName(command);
    names.sort();
    return names;
}

QString ReadSource(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

// A roff line as the reader sees it: no font changes, no quotes, "\-" a hyphen.
QString Plain(QString line)
{
    static const QRegularExpression font(QStringLiteral(R"(\\f[A-Z])"));
    line.remove(font);
    line.remove(u'"');
    line.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return line;
}

// One entry under COMMANDS: the command its tag names (the tag's first word) and the plain text
// of the tag and the paragraph.
struct ManEntry
{
    QString command;
    QString text;
};

std::vector<ManEntry> ManPageEntries()
{
    const QString source = ReadSource(ZENDREL_CLI_MAN_PAGE);
    std::vector<ManEntry> entries;
    bool inCommands = false;
    bool tagNext = false;
    for (const QString& line : source.split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH"))) {
            inCommands = line == QLatin1String(".SH COMMANDS");
            tagNext = false;
            continue;
        }
        if (!inCommands)
            continue;
        if (line == QLatin1String(".TP")) {
            tagNext = true;
            continue;
        }
        if (tagNext) {
            tagNext = false;
            // ".BI import\-text " db " ...": the word after the macro, up to a blank or a quote.
            const QString tag = line.section(u' ', 1);
            const qsizetype end = tag.indexOf(QRegularExpression(QStringLiteral("[ \"]")));
            entries.push_back({Plain(tag.left(end)), {}});
        }
        if (!entries.empty())
            entries.back().text += Plain(line) + u' ';
    }
    return entries;
}

QStringList Options(std::string_view synopsis)
{
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
    QStringList options;
    const QString text = QString::fromLatin1(synopsis.data(), qsizetype(synopsis.size()));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options << match.captured();
    return options;
}

// Sources the completion script in bash and runs the shell code given, PROGRAM a program whose
// "--help" prints the usage; answers its output, one word a line, sorted.
QStringList RunCompletion(const QString& code)
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (bash.isEmpty())
        qFatal("no bash to run the completion in");
    QProcess shell;
    shell.start(bash,
                {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
                 QStringLiteral("usage=$2\nsource \"$1\" || exit 4\n"
                                "PROGRAM() { printf %s \"$usage\"; }\n") +
                     code,
                 QStringLiteral("_"), QString::fromUtf8(ZENDREL_CLI_COMPLETION),
                 QString::fromUtf8(Cli::Usage())});
    if (!shell.waitForFinished(30000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        qFatal("the completion failed: %s", shell.readAllStandardError().constData());
    }
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n');
    words.removeAll(QString());
    words.sort();
    return words;
}

} // namespace

class TestCliCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTableHasEachNameOnce()
    {
        const QStringList names = TableNames();
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const Cli::Command& command : Cli::Commands())
            QCOMPARE(Cli::FindCommand(CommandName(command)), &command);
        QCOMPARE(Cli::FindCommand(u"imp"), nullptr);
    }

    // Every command has an entry under COMMANDS, and every entry there is a command of the table.
    void theManPageDescribesTheCommands()
    {
        const QStringList names = TableNames();
        QStringList described;
        for (const ManEntry& entry : ManPageEntries()) {
            QVERIFY2(names.contains(entry.command),
                     qPrintable("the man page describes no command " + entry.command));
            described << entry.command;
        }
        for (const QString& name : names) {
            QVERIFY2(described.contains(name),
                     qPrintable("the man page has no entry for " + name + " under COMMANDS"));
        }
    }

    void theManPageNamesEveryOptionOfTheUsage_data()
    {
        QTest::addColumn<QString>("command");
        for (const Cli::Command& command : Cli::Commands())
            QTest::newRow(command.name.data()) << CommandName(command);
    }

    void theManPageNamesEveryOptionOfTheUsage()
    {
        QFETCH(QString, command);
        const Cli::Command* row = Cli::FindCommand(command);
        QVERIFY(row);
        QString text;
        for (const ManEntry& entry : ManPageEntries()) {
            if (entry.command == command)
                text += entry.text;
        }
        for (const QString& option :
             Options(row->synopsis.arguments) + Options(row->other.arguments))
            QVERIFY2(text.contains(option), qPrintable(option + " is not in the entry: " + text));
    }

    // The completion reads the commands from the usage: it offers exactly the table's.
    void theCompletionOffersTheCommands()
    {
        QCOMPARE(RunCompletion(QStringLiteral("_zendrel_cli_commands PROGRAM")), TableNames());
    }

    // A command's own options, and those of the scope where it takes one.
    void theCompletionOffersACommandsOptions_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        const QStringList scope = {QStringLiteral("--category"), QStringLiteral("--search"),
                                   QStringLiteral("--view")};
        for (const Cli::Command& command : Cli::Commands()) {
            QStringList options =
                Options(command.synopsis.arguments) + Options(command.other.arguments);
            if (command.synopsis.arguments.find("SCOPE") != std::string_view::npos)
                options += scope;
            options.sort();
            QTest::newRow(command.name.data()) << CommandName(command) << options;
        }
    }

    void theCompletionOffersACommandsOptions()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QCOMPARE(RunCompletion(QStringLiteral("_zendrel_cli_options PROGRAM ") + command), options);
    }

    // The commands the completion treats apart are commands of the table.
    void theCompletionsCasesNameCommandsOfTheTable()
    {
        const QString script = ReadSource(ZENDREL_CLI_COMPLETION);
        const qsizetype start = script.indexOf(QLatin1String("case $command in"));
        QVERIFY(start >= 0);
        const qsizetype end = script.indexOf(QLatin1String("esac"), start);
        QVERIFY(end > start);
        static const QRegularExpression arm(QStringLiteral(R"(^\s*([a-z][a-z| -]*)\))"),
                                            QRegularExpression::MultilineOption);
        const QStringList names = TableNames();
        int cases = 0;
        for (const QRegularExpressionMatch& match :
             arm.globalMatch(script.mid(start, end - start))) {
            for (const QString& word : match.captured(1).split(u'|')) {
                QVERIFY2(names.contains(word.trimmed()),
                         qPrintable("the completion has a case for no command " + word));
                ++cases;
            }
        }
        QVERIFY(cases > 0);
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
