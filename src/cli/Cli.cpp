/*
 * Turns a command line into one call of a command's handler, and writes the usage text. Help and
 * version are answered first, and only when they stand alone; otherwise the first argument picks a
 * row of the command table and the handler's answer becomes the exit status.
 */
#include "cli/Cli.h"

#include "cli/Commands.h"

#include <ostream>
#include <string>
#include <string_view>

namespace Cli {

namespace {

// The column the help of a usage line starts in; a longer synopsis has its help on the next line.
constexpr std::size_t kHelpColumn = 41;

void AppendUsageLine(std::string& usage, std::string_view name, const Synopsis& synopsis)
{
    std::string line = "  zendrel-cli ";
    line += name;
    if (!synopsis.arguments.empty()) {
        line += ' ';
        line += synopsis.arguments;
    }
    if (!synopsis.help.empty()) {
        // `convert DB` makes a line of 24 characters, which gets 17 spaces; a line already 41 long
        // breaks instead, so help never touches the arguments.
        if (line.size() < kHelpColumn) {
            line.resize(kHelpColumn, ' ');
        } else {
            line += '\n';
            line.append(kHelpColumn, ' ');
        }
        line += synopsis.help;
    }
    usage += line;
    usage += '\n';
}

} // namespace

const char* Usage()
{
    // Built on the first call and kept from then on, so the returned pointer stays valid.
    static const std::string usage = [] {
        std::string text = "usage:\n";
        for (const Command& command : Commands()) {
            AppendUsageLine(text, command.name, command.synopsis);
            if (!command.other.arguments.empty())
                AppendUsageLine(text, command.name, command.other);
        }
        text += UsageNotes();
        return text;
    }();
    return usage.c_str();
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
    // An unknown name falls through to the usage, as an empty command line does.
    if (!arguments.isEmpty()) {
        if (const Command* command = FindCommand(arguments[0]))
            return command->handler(arguments.mid(1), out, err);
    }
    err << Usage();
    return 2;
}

} // namespace Cli
