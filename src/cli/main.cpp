#include "cli/Cli.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
#ifndef Q_OS_WIN
    // Qt decodes the arguments in the locale's encoding and replaces bytes it cannot decode. Such
    // an argument keeps its bytes the way a path does, so it names the file it names on the
    // command line and matches a stored name of the same bytes.
    if (arguments.size() == argc) {
        for (int i = 1; i < argc; ++i) {
            if (!Text::IsValidUtf8(argv[i]))
                arguments[i] = Paths::ToQt(argv[i]);
        }
    }
#endif
    arguments.removeFirst();
    return Cli::Run(arguments, std::cout, std::cerr);
}
