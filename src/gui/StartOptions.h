#pragma once

#include <QString>
#include <QStringList>

// The desktop program's command line: zendrel [--dir FOLDER] [DATABASE.zdd], --help, --version.
struct StartOptions
{
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    QString dir;      // --dir, as given; empty without it
    QString database; // the database to open instead of the default one, absolute; or empty
    QString text;     // the help text, the version line or the error, ready to print

    // arguments holds the program name first, as QCoreApplication::arguments() does; a relative
    // database path is taken from workingDir.
    static StartOptions Parse(const QStringList& arguments, const QString& workingDir);
};
