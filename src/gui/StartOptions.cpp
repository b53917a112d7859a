/*
 * Turns the argument list into one StartOptions value that tells the caller what to do and what to
 * print. The arguments are parsed once, then help, version, error and a normal run are considered
 * in that order, and the first that fits is returned. Nothing is printed here and the process is
 * not ended.
 */
#include "gui/StartOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

StartOptions StartOptions::Parse(const QStringList& arguments, const QString& workingDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Zendrel, a desktop organizer for web links."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption dir(
        QStringLiteral("dir"),
        QStringLiteral("Keep the settings, the help page and the report pictures in <folder>."),
        QStringLiteral("folder"));
    parser.addOption(dir);
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("The database to open instead of the default one."),
                                 QStringLiteral("[database.zdd]"));

    StartOptions options;
    // parse() only reports a failure, where process() would print it and end the program. The
    // result is kept for later because help and version are looked at first.
    const bool parsed = parser.parse(arguments);
    // The usage line names the program as the user calls it from the menu or a shell.
    QString helpText = parser.helpText();
    // Without the multiline option ^ matches only at the start of the text, so "Usage:
    // /opt/bin/zendrel [options]" becomes "Usage: zendrel [options]" and the rest stays.
    helpText.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                     QStringLiteral("Usage: zendrel"));
    // Asking for help or the version answers even beside an unknown option.
    if (parser.isSet(help)) {
        options.action = Action::Help;
        options.text = helpText;
        return options;
    }
    if (parser.isSet(version)) {
        options.action = Action::Version;
        options.text = QStringLiteral("Zendrel %1\n").arg(QStringLiteral(ZENDREL_VERSION));
        return options;
    }
    const QStringList files = parser.positionalArguments();
    QString error;
    // Only the first fault is told: a parse error comes before a surplus of files, and that before
    // an empty --dir.
    if (!parsed)
        error = parser.errorText();
    else if (files.size() > 1)
        error = QStringLiteral("Only one database can be opened.");
    else if (parser.isSet(dir) && parser.value(dir).isEmpty())
        error = QStringLiteral("The folder of --dir is empty.");
    if (!error.isEmpty()) {
        options.action = Action::Error;
        options.text = QStringLiteral("zendrel: %1\n%2").arg(error, helpText);
        return options;
    }
    options.dir = parser.value(dir);
    // An absolute path ignores workingDir, and cleanPath folds the dots: ../a.zdd from /home/u/x
    // becomes /home/u/a.zdd.
    if (!files.isEmpty())
        options.database = QDir::cleanPath(QDir(workingDir).absoluteFilePath(files.first()));
    return options;
}
