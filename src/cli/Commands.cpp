/*
 * Holds the commands as a constant table and gives the rest of the program three ways to read it.
 * A row has a name, a synopsis and a handler; import-browser, delete and sync add a second
 * synopsis for another way to call the same handler, and in the other rows its arguments are
 * empty. The synopses are only text: nothing here checks arguments against them, so an option
 * changed in a handler must be changed in its row as well. The order of the rows is the order of
 * the usage lines.
 */
#include "cli/Commands.h"

#include "cli/CliDatabase.h"
#include "cli/EditCommands.h"
#include "cli/ExportCommand.h"
#include "cli/SyncCommands.h"

#include <QLatin1StringView>

#include <algorithm>

namespace Cli {

namespace {

// clang-format off
constexpr Command kCommands[] = {
    {"import", {"DB FILE...", "rip HTML pages and bookmark files into DB (FILE -: stdin)"},
     Import},
    {"import-favorites", {"DB DIR", "rip a Favorites folder of Internet shortcuts into DB"},
     ImportFavorites},
    {"import-text", {"DB [FILE|-]", "rip text the way clipboard text is ripped (default: stdin)"},
     ImportText},
    {"import-browser", {"DB [--browser NAME] [--profile DIR]",
                        "rip the bookmarks of the installed browsers"},
     ImportBrowser, {"--list", "the browser profiles found, one per line"}},
    {"export", {"DB KIND OUT [SCOPE]", "KIND: list | table | bookmarks | xbel"}, Export},
    {"list", {"DB [SCOPE] [--sort CAPTION [--descending]] [--dead] [FORMAT]", ""}, List},
    {"convert", {"DB", "read DB (an older layout is backed up and converted), save it"}, Convert},
    {"check", {"DB [SCOPE] [--jobs N] [--timeout S] [FORMAT]",
               "ask every http and https link whether it still answers"},
     Check},
    {"duplicates", {"DB [SCOPE] [--loose] [FORMAT]", "links whose URLs lead to the same address"},
     Duplicates},
    {"add", {"DB URL [--description TEXT] [--category CODE] [--category2 CODE] [--notes TEXT] "
             "[--favorite] [--visits N] [--allow-duplicate] [--fetch]",
             "add a link and print its id"},
     Add},
    {"edit", {"DB ID... [--description TEXT] [--url URL] [--category CODE] [--category2 CODE] "
              "[--notes TEXT] [--favorite|--no-favorite] [--visits N]",
              "change the fields given of the links"},
     Edit},
    {"delete", {"DB ID...", "delete the links of those ids"}, Delete,
     {"DB --url URL", "delete the links of that address"}},
    {"show", {"DB ID [FORMAT]", "every field of one link, its notes included"}, Show},
    {"categories", {"DB [FORMAT]", "the categories, in list order"}, Categories},
    {"views", {"DB [FORMAT]", "the views and their rules, in list order"}, Views},
    {"merge", {"DB OTHER... [--base FILE] [--prefer mine|theirs|newer] [--allow-deletes]",
               "merge other versions of DB into it"},
     MergeCommand},
    {"sync", {"DB [--prefer mine|theirs|newer] [--allow-deletes]",
              "merge the conflict copies of DB that a sync tool left, then trash them"},
     SyncCommand,
     {"DB --remote URL [--user NAME] [--password-file FILE] [--prefer mine|theirs|newer] "
      "[--allow-deletes]",
      "merge DB with its file on a WebDAV server (.zdd or .xbel), send the result"}},
    {"fetch-titles", {"DB [SCOPE]", "fill empty descriptions from the pages' titles"},
     FetchTitles},
};
// clang-format on

// What the placeholders of the synopses stand for, below the commands.
constexpr std::string_view kUsageNotes =
    "SCOPE: --category CODE | --view NAME | --search TEXT\n"
    "FORMAT: [--format TYPE] [--fields FIELD,...]   TYPE: tsv | csv | json\n"
    "ID: a link's place among the active links, from 1 (list --fields id,...)\n"
    "OUT: a file, or - for standard output\n"
    "NAME: firefox | chromium | chrome | brave | edge | vivaldi\n";

} // namespace

// The span only points at the table, which has static storage, so a caller may keep it as long as
// the program runs.
std::span<const Command> Commands()
{
    return kCommands;
}

const Command* FindCommand(QStringView name)
{
    const auto found = std::ranges::find_if(kCommands, [name](const Command& command) {
        // The name must match whole and in the same case: neither `Add` nor `imp` finds a row. The
        // size is passed along because a string_view need not end in a null character.
        return name == QLatin1StringView(command.name.data(), qsizetype(command.name.size()));
    });
    // Searching a plain array gives plain pointers, so `found` is already the address of the row;
    // the end pointer is no row and has to become nullptr.
    return found == std::end(kCommands) ? nullptr : found;
}

// The text ends in a line break of its own, so Usage appends it as it is.
std::string_view UsageNotes()
{
    return kUsageNotes;
}

} // namespace Cli
