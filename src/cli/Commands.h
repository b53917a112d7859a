#pragma once

#include <QStringList>
#include <QStringView>

#include <iosfwd>
#include <span>
#include <string_view>

// The commands of zendrel-cli in one table: Run dispatches from it and Usage is written from it;
// tests hold the man page and the bash completion to it. A new command is a row here, a function
// of the handler's signature, and its entry under COMMANDS in the man page.
namespace Cli {

// Runs a command on the arguments after its name; the answer is the exit status.
using Handler = int (*)(const QStringList& arguments, std::ostream& out, std::ostream& err);

// One way to call a command: its arguments as the usage writes them, and the help beside them
// (none when the arguments say it all).
struct Synopsis
{
    std::string_view arguments;
    std::string_view help;
};

struct Command
{
    std::string_view name;
    Synopsis synopsis;
    Handler handler;
    // Another way to call the same command, on a usage line of its own; empty arguments: none.
    Synopsis other = {};
};

// Every command, in the order of the usage.
std::span<const Command> Commands();

// The command of that name, or nullptr.
const Command* FindCommand(QStringView name);

// The lines below the commands in the usage, each saying what a placeholder stands for.
std::string_view UsageNotes();

} // namespace Cli
