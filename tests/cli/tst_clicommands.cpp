#include "cli/Cli.h"
#include "cli/Commands.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <vector>

// The man page and the bash completion held to the table of commands.
namespace {

// Passes the length along with the pointer, so the conversion does not rely on a terminating null.
QString CommandName(const Cli::Command& command)
{
    return QString::fromLatin1(command.name.data(), qsizetype(command.name.size()));
}

// Sorted in the same way as the output of RunCompletion, so that the two lists can be compared
// directly.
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
    // QVERIFY returns without a value and so does not fit a function that returns one; qFatal
    // stops the run instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return QString::fromUtf8(file.readAll());
}

// A roff line as the reader sees it: no font changes, no quotes, "\-" a hyphen.
QString Plain(QString line)
{
    // Matches a backslash, an f and one capital letter. For example \fB\-\-list\fR becomes
    // \-\-list here and --list after the last replacement.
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

// Walks the page line by line with two flags: inCommands is set while the lines belong to the
// COMMANDS section, tagNext when the line before was ".TP", whose next line is the tag.
std::vector<ManEntry> ManPageEntries()
{
    const QString source = ReadSource(ZENDREL_CLI_MAN_PAGE);
    std::vector<ManEntry> entries;
    bool inCommands = false;
    bool tagNext = false;
    for (const QString& line : source.split(u'\n')) {
        // Any section heading ends the current section, and only the exact line ".SH COMMANDS"
        // opens the wanted one. Clearing tagNext keeps a ".TP" at the end of one section from
        // reaching into the next.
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
            // For .BI import\-text " db " the tag is import\-text " db ", the first blank is at
            // 12, and left(12) passes through Plain to give import-text. A tag of one bare word
            // has no match, and left(-1) then keeps all of it. A name that opens with a quote
            // would come out empty, so names must stand unquoted.
            const qsizetype end = tag.indexOf(QRegularExpression(QStringLiteral("[ \"]")));
            entries.push_back({Plain(tag.left(end)), {}});
        }
        // The tag line falls through to here as well, so options named only in the tag count as
        // described. The added blank keeps the words of two lines apart. Text before the first tag
        // belongs to no entry and is dropped.
        if (!entries.empty())
            entries.back().text += Plain(line) + u' ';
    }
    return entries;
}

// Gives the long options in the order they appear, repeats included; callers that need each one
// once remove the duplicates. A match needs two hyphens and a small letter, so "[--browser NAME]"
// gives --browser.
QStringList Options(std::string_view synopsis)
{
    static const QRegularExpression option(QStringLiteral("--[a-z][a-z0-9-]*"));
    QStringList options;
    const QString text = QString::fromLatin1(synopsis.data(), qsizetype(synopsis.size()));
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options << match.captured();
    return options;
}

// The completion scripts, each with the shell that reads it.
struct Completion
{
    // Serves as the key for RunCompletion, the name of the program to start and the name of the
    // test row.
    const char* shell;
    const char* script;
};

// A shell added here gets rows in both tests that run completions. RunCompletion starts anything
// but fish with the code written for bash and zsh, so a shell with another syntax needs a branch
// there.
constexpr Completion kCompletions[] = {
    {"bash", ZENDREL_CLI_COMPLETION},
    {"zsh", ZENDREL_CLI_ZSH_COMPLETION},
    {"fish", ZENDREL_CLI_FISH_COMPLETION},
};

// Sources the completion script in its shell and runs the shell code given, PROGRAM a program
// whose "--help" prints the usage; answers its output, one word a line, sorted.
QStringList RunCompletion(const QString& shellName, const QString& code)
{
    const auto completion = std::ranges::find_if(
        kCompletions, [&](const Completion& c) { return shellName == QLatin1String(c.shell); });
    if (completion == std::end(kCompletions))
        qFatal("no completion for %s", qPrintable(shellName));
    // Looks the shell up in PATH.
    const QString program = QStandardPaths::findExecutable(shellName);
    if (program.isEmpty())
        qFatal("no %s to run the completion in", completion->shell);
    const QString script = QString::fromUtf8(completion->script);
    const QString usage = QString::fromUtf8(Cli::Usage());
    QStringList arguments;
    if (shellName == QLatin1String("fish")) {
        // In fish the arguments after the code arrive as $argv, the script first and the usage
        // second. The usage is copied to a variable because $argv inside PROGRAM means the
        // function's own arguments. A script that cannot be sourced ends the shell with 4, which
        // is caught below.
        arguments = {QStringLiteral("--no-config"), QStringLiteral("-c"),
                     QStringLiteral("set usage $argv[2]\nsource $argv[1]; or exit 4\n"
                                    "function PROGRAM; printf %s $usage; end\n") +
                         code,
                     script, usage};
    } else {
        // After -c and the code, the first argument becomes $0, so "_" fills that place and the
        // script is $1 and the usage $2. The usage is saved in a variable because $2 inside
        // PROGRAM would be the function's own second argument.
        arguments = {QStringLiteral("-c"),
                     QStringLiteral("usage=$2\nsource \"$1\" || exit 4\n"
                                    "PROGRAM() { printf %s \"$usage\"; }\n") +
                         code,
                     QStringLiteral("_"), script, usage};
        // Keeps the user's startup files from changing the result. It goes in front because bash
        // takes its long options only before the short ones such as -c.
        arguments.prepend(shellName == QLatin1String("zsh") ? QStringLiteral("-f")
                                                            : QStringLiteral("--norc"));
    }
    QProcess shell;
    shell.start(program, arguments);
    // waitForFinished also answers false when the shell did not start or is still running after 30
    // seconds.
    if (!shell.waitForFinished(30000) || shell.exitStatus() != QProcess::NormalExit ||
        shell.exitCode() != 0) {
        qFatal("the %s completion failed: %s", completion->shell,
               shell.readAllStandardError().constData());
    }
    QStringList words = QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n');
    // Splitting at newlines leaves an empty piece after the last one; a command without options
    // thus gives an empty list.
    words.removeAll(QString());
    words.sort();
    return words;
}

// The options a placeholder of the usage stands for, from its line below the commands.
QStringList PlaceholderOptions(std::string_view placeholder)
{
    const QString notes =
        QString::fromUtf8(Cli::UsageNotes().data(), qsizetype(Cli::UsageNotes().size()));
    // The colon makes the whole word match: "SCOPE" finds the line "SCOPE:" but not one for a
    // longer word. Only the first such line is read, and without one the list is empty.
    const QString prefix =
        QString::fromLatin1(placeholder.data(), qsizetype(placeholder.size())) + u':';
    for (const QString& line : notes.split(u'\n')) {
        if (line.startsWith(prefix))
            return Options(line.toStdString());
    }
    return {};
}

} // namespace

class TestCliCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTableHasEachNameOnce()
    {
        const QStringList names = TableNames();
        // A set drops repeats, so its size equals the list's only when no name occurs twice.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const Cli::Command& command : Cli::Commands())
            QCOMPARE(Cli::FindCommand(CommandName(command)), &command);
        // The beginning of a name is not enough: "imp" must not find "import".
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
        // The row name is read as a C string, so the names in the table must end in a null, as
        // string literals do.
        for (const Cli::Command& command : Cli::Commands())
            QTest::newRow(command.name.data()) << CommandName(command);
    }

    void theManPageNamesEveryOptionOfTheUsage()
    {
        QFETCH(QString, command);
        const Cli::Command* row = Cli::FindCommand(command);
        QVERIFY(row);
        QString text;
        // A command may have several entries, one for each form, so their texts are joined before
        // the options are looked for.
        for (const ManEntry& entry : ManPageEntries()) {
            if (entry.command == command)
                text += entry.text;
        }
        for (const QString& option :
             Options(row->synopsis.arguments) + Options(row->other.arguments))
            QVERIFY2(text.contains(option), qPrintable(option + " is not in the entry: " + text));
    }

    // The completions read the commands from the usage: each offers exactly the table's.
    void theCompletionOffersTheCommands_data()
    {
        QTest::addColumn<QString>("shell");
        for (const Completion& completion : kCompletions)
            QTest::newRow(completion.shell) << QString::fromLatin1(completion.shell);
    }

    void theCompletionOffersTheCommands()
    {
        QFETCH(QString, shell);
        // PROGRAM is the shell function that RunCompletion defines before this code. Comparing
        // whole lists catches a command too many as well as one missing.
        QCOMPARE(RunCompletion(shell, QStringLiteral("_zendrel_cli_commands PROGRAM")),
                 TableNames());
    }

    // A command's own options, and those of the scope and the format where it takes them.
    void theCompletionOffersACommandsOptions_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        const QStringList scope = {QStringLiteral("--category"), QStringLiteral("--search"),
                                   QStringLiteral("--view")};
        // Ties the lists written out here to the usage notes. This one compares in the order of
        // the notes; the order of the list above does not matter, as the rows are sorted later.
        QCOMPARE(PlaceholderOptions("SCOPE"), (QStringList{"--category", "--view", "--search"}));
        const QStringList format = {QStringLiteral("--format"), QStringLiteral("--fields")};
        QCOMPARE(PlaceholderOptions("FORMAT"), format);
        for (const Completion& completion : kCompletions) {
            for (const Cli::Command& command : Cli::Commands()) {
                QStringList options =
                    Options(command.synopsis.arguments) + Options(command.other.arguments);
                // The options behind a placeholder are not in the synopsis itself, so they are
                // added where its word occurs.
                if (command.synopsis.arguments.find("SCOPE") != std::string_view::npos)
                    options += scope;
                if (command.synopsis.arguments.find("FORMAT") != std::string_view::npos)
                    options += format;
                // Both forms of a command may name the same option, while the completion is
                // expected to offer it once.
                options.removeDuplicates();
                options.sort();
                QTest::addRow("%s %s", completion.shell, command.name.data())
                    << QString::fromLatin1(completion.shell) << CommandName(command) << options;
            }
        }
    }

    void theCompletionOffersACommandsOptions()
    {
        QFETCH(QString, shell);
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QCOMPARE(RunCompletion(shell, QStringLiteral("_zendrel_cli_options PROGRAM ") + command),
                 options);
    }

    // The commands the completions treat apart are commands of the table.
    void theCompletionsCasesNameCommandsOfTheTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("bash") << QString::fromUtf8(ZENDREL_CLI_COMPLETION);
        QTest::newRow("zsh") << QString::fromUtf8(ZENDREL_CLI_ZSH_COMPLETION);
    }

    void theCompletionsCasesNameCommandsOfTheTable()
    {
        QFETCH(QString, path);
        const QString script = ReadSource(path.toUtf8().constData());
        // Takes the text from the first such case to the next "esac". The checks on both positions
        // keep a -1 from reaching mid().
        const qsizetype start = script.indexOf(QLatin1String("case $command in"));
        QVERIFY(start >= 0);
        const qsizetype end = script.indexOf(QLatin1String("esac"), start);
        QVERIFY(end > start);
        // Matches the pattern of a case arm at the start of a line; the multiline option lets ^
        // match at each line. For "import|import-text)" the capture is "import|import-text", which
        // gives two words. The catch-all "*)" does not match, as an arm has to begin with a small
        // letter.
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
        // Without this the test would pass with nothing checked if the script's layout no longer
        // fitted the expression.
        QVERIFY(cases > 0);
    }
};

QTEST_GUILESS_MAIN(TestCliCommands)
#include "tst_clicommands.moc"
