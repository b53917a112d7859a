# fish completion for zendrel-cli
#
# The commands, their options and the report kinds are read from the tool's own usage, as the bash
# completion reads them, so the completion knows every command of the installed tool.

function _zendrel_cli_usage
    $argv[1] --help 2>/dev/null
end

function _zendrel_cli_commands
    _zendrel_cli_usage $argv[1] | string replace -rf '^ *zendrel-cli ([a-z][a-z-]*).*' '$1' | sort -u
end

function _zendrel_cli_kinds
    _zendrel_cli_usage $argv[1] | string replace -rf '.*KIND: *' '' | string split ' ' | string match -v -e '|' | string match -rv '^$'
end

# The options of one command: those on its usage lines, and those of SCOPE and FORMAT where the
# lines name them.
function _zendrel_cli_options
    set -l usage (_zendrel_cli_usage $argv[1])
    set -l lines (string match -r -- "^ *zendrel-cli $argv[2](?: .*)?\$" $usage)
    begin
        string match -ar -- '--[a-z][a-z0-9-]*' $lines
        for placeholder in SCOPE FORMAT
            if string match -q -- "*$placeholder*" $lines
                string match -r -- "^$placeholder:.*" $usage | string match -ar -- '--[a-z][a-z0-9-]*'
            end
        end
    end | sort -u
end

# Whether the word before the one being typed is that option.
function _zendrel_cli_after
    set -l words (commandline -opc)
    test (count $words) -ge 2; and test "$words[-1]" = $argv[1]
end

# Whether the command line holds a command and the word being typed is an option.
function _zendrel_cli_option_typed
    set -l words (commandline -opc)
    test (count $words) -ge 2; and string match -q -- '-*' (commandline -ct)
end

complete -c zendrel-cli -f -n __fish_use_subcommand -a '(_zendrel_cli_commands (commandline -opc)[1])'
complete -c zendrel-cli -f -n __fish_use_subcommand -l help -d 'the usage'
complete -c zendrel-cli -f -n __fish_use_subcommand -l version -d 'the version'
complete -c zendrel-cli -f -n _zendrel_cli_option_typed -a '(_zendrel_cli_options (commandline -opc)[1..2])'
complete -c zendrel-cli -f -n '_zendrel_cli_after --format' -a 'tsv csv json'
complete -c zendrel-cli -f -n '_zendrel_cli_after --sort' -a "Description URL '# Visits' 'Cat 1' 'Cat 2' fav"
complete -c zendrel-cli -f -n '_zendrel_cli_after --browser' -a 'firefox chromium chrome brave edge vivaldi'
complete -c zendrel-cli -f -n '_zendrel_cli_after --prefer' -a 'mine theirs newer'
complete -c zendrel-cli -F -n '_zendrel_cli_after --password-file'
complete -c zendrel-cli -f -n '__fish_seen_subcommand_from export; and test (count (commandline -opc)) -eq 3' -a '(_zendrel_cli_kinds (commandline -opc)[1])'
