#include "cli/Commands.h"

#include "cli/CliDatabase.h"
#include "cli/ExportCommand.h"

#include <QLatin1StringView>

#include <algorithm>

namespace Cli {

namespace {

// clang-format off
constexpr Command kCommands[] = {
    {"import", {"DB FILE...", "rip HTML pages and bookmark files into DB"}, Import},
    {"import-favorites", {"DB DIR", "rip a Favorites folder of Internet shortcuts into DB"},
     ImportFavorites},
    {"import-text", {"DB [FILE|-]", "rip text the way clipboard text is ripped (default: stdin)"},
     ImportText},
    {"import-browser", {"DB [--browser NAME] [--profile DIR]",
                        "rip the bookmarks of the installed browsers"},
     ImportBrowser, {"--list", "the browser profiles found, one per line"}},
    {"export", {"DB KIND OUT [SCOPE]", "KIND: list | table | bookmarks | xbel"}, Export},
    {"list", {"DB [SCOPE] [--sort CAPTION [--descending]] [--dead]", ""}, List},
    {"convert", {"DB", "read DB (an older layout is backed up and converted), save it"}, Convert},
    {"check", {"DB [SCOPE] [--jobs N] [--timeout S]",
               "ask every http and https link whether it still answers"},
     Check},
    {"duplicates", {"DB [SCOPE]", "links whose URLs lead to the same address"}, Duplicates},
    {"fetch-titles", {"DB [SCOPE]", "fill empty descriptions from the pages' titles"},
     FetchTitles},
};
// clang-format on

// What the placeholders of the synopses stand for, below the commands.
constexpr std::string_view kUsageNotes =
    "SCOPE: --category CODE | --view NAME | --search TEXT\n"
    "NAME: firefox | chromium | chrome | brave | edge | vivaldi\n";

} // namespace

std::span<const Command> Commands()
{
    return kCommands;
}

const Command* FindCommand(QStringView name)
{
    const auto found = std::ranges::find_if(kCommands, [name](const Command& command) {
        return name == QLatin1StringView(command.name.data(), qsizetype(command.name.size()));
    });
    return found == std::end(kCommands) ? nullptr : found;
}

std::string_view UsageNotes()
{
    return kUsageNotes;
}

} // namespace Cli
