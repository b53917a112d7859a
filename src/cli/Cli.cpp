#include "cli/Cli.h"

#include "cli/CliDatabase.h"
#include "cli/ExportCommand.h"

#include <ostream>

namespace Cli {

const char* Usage()
{
    return "usage:\n"
           "  zendrel-cli import DB FILE...          rip HTML pages and bookmark files into DB\n"
           "  zendrel-cli import-favorites DB DIR    rip a Favorites folder of Internet shortcuts "
           "into DB\n"
           "  zendrel-cli import-text DB [FILE|-]    rip text the way clipboard text is ripped "
           "(default: stdin)\n"
           "  zendrel-cli import-browser DB [--browser NAME] [--profile DIR]\n"
           "                                         rip the bookmarks of the installed browsers\n"
           "  zendrel-cli import-browser --list      the browser profiles found, one per line\n"
           "  zendrel-cli export DB KIND OUT [SCOPE] KIND: list | table | bookmarks | xbel\n"
           "  zendrel-cli list DB [SCOPE] [--sort CAPTION [--descending]]\n"
           "  zendrel-cli convert DB                 read DB (an older layout is backed up and "
           "converted), save it\n"
           "  zendrel-cli check DB [SCOPE] [--jobs N] [--timeout S]\n"
           "                                         ask every http and https link whether it "
           "still answers\n"
           "  zendrel-cli duplicates DB [SCOPE]      links whose URLs lead to the same address\n"
           "SCOPE: --category CODE | --view NAME | --search TEXT\n"
           "NAME: firefox | chromium | chrome | brave | edge | vivaldi\n";
}

int Run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        out << Usage();
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == QLatin1String("--version")) {
        out << "zendrel-cli " << ZENDREL_VERSION << '\n';
        return 0;
    }
    if (!arguments.isEmpty()) {
        const QString& command = arguments[0];
        if (command == QLatin1String("list"))
            return List(arguments.mid(1), out, err);
        if (command == QLatin1String("convert"))
            return Convert(arguments.mid(1), out, err);
        if (command == QLatin1String("export"))
            return Export(arguments.mid(1), out, err);
        if (command == QLatin1String("import"))
            return Import(arguments.mid(1), out, err);
        if (command == QLatin1String("import-favorites"))
            return ImportFavorites(arguments.mid(1), out, err);
        if (command == QLatin1String("import-text"))
            return ImportText(arguments.mid(1), out, err);
        if (command == QLatin1String("import-browser"))
            return ImportBrowser(arguments.mid(1), out, err);
        if (command == QLatin1String("check"))
            return Check(arguments.mid(1), out, err);
        if (command == QLatin1String("duplicates"))
            return Duplicates(arguments.mid(1), out, err);
    }
    err << Usage();
    return 2;
}

} // namespace Cli
