#include "cli/Cli.h"
#include "core/platform/Text.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
#ifndef Q_OS_WIN
    // Qt decodes the arguments in the locale's encoding and replaces bytes it cannot decode. Such
    // an argument is read the way a database text is, so a Windows-1252 name still matches.
    if (arguments.size() == argc) {
        for (int i = 1; i < argc; ++i) {
            if (!Text::IsValidUtf8(argv[i]))
                arguments[i] = Text::ToQString(argv[i]);
        }
    }
#endif
    arguments.removeFirst();
    return Cli::Run(arguments, std::cout, std::cerr);
}
