#!/usr/bin/env bash
# Installs the build into a staging folder and checks every file as the desktop and the system
# tools read them: the menu entry, the metainfo, the MIME type, the icons, the manual pages, the
# completions, the programs' --help and --version, and the Debian package made of the same files.
# With an X server at hand (Xvfb and xdotool) it also starts the staged program with an empty home
# and checks where its files go.
#
#   install_check.sh BUILD_DIR [--package] [--window]
#   install_check.sh --system [--window]     the same checks of the copy installed in /usr
set -euo pipefail

SYSTEM=0
if [ "${1:-}" = --system ]; then
    SYSTEM=1
else
    BUILD=$(realpath "${1:?build folder}")
fi
shift
PACKAGE=0
WINDOW=0
for arg in "$@"; do
    case $arg in
        --package) PACKAGE=1 ;;
        --window) WINDOW=1 ;;
        *) echo "install_check: unknown argument $arg" >&2; exit 2 ;;
    esac
done

ID=io.github.zendrel.Zendrel
SIZES="16 22 24 32 48 64 128 256"
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
( sleep 150; echo "install_check: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

FAILED=0
fail() { echo "install_check: $*" >&2; FAILED=1; }
quiet() { # runs a command; its output is the failure's message
    local out
    if ! out=$("$@" 2>&1); then fail "$* failed: $out"; return 0; fi
    if [ -n "$out" ]; then fail "$* warned: $out"; fi
}

if [ "$SYSTEM" = 1 ]; then
    ROOT=/usr
else
    STAGE=$WORK/stage
    DESTDIR=$STAGE cmake --install "$BUILD" --prefix /usr >/dev/null
    ROOT=$STAGE/usr
fi
SHARE=$ROOT/share

# ---- exactly the files the issue lists, nothing else --------------------------------------
expected() {
    echo bin/zendrel
    echo bin/zendrel-cli
    echo share/zendrel/Help.html
    echo share/zendrel/zendrel_back.jpg
    echo share/zendrel/up.jpg
    echo share/applications/$ID.desktop
    echo share/icons/hicolor/scalable/apps/$ID.svg
    for size in $SIZES; do echo share/icons/hicolor/${size}x${size}/apps/$ID.png; done
    echo share/mime/packages/$ID.xml
    echo share/metainfo/$ID.metainfo.xml
    echo share/man/man1/zendrel.1.gz
    echo share/man/man1/zendrel-cli.1.gz
    echo share/bash-completion/completions/zendrel
    echo share/bash-completion/completions/zendrel-cli
    echo share/zsh/vendor-completions/_zendrel-cli
    echo share/fish/vendor_completions.d/zendrel-cli.fish
}
expected | sort > "$WORK/expected"
if [ "$SYSTEM" = 1 ]; then
    while read -r file; do [ -f "$ROOT/$file" ] || fail "$ROOT/$file is missing"; done <"$WORK/expected"
else
    (cd "$ROOT" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$WORK/installed"
    diff -u "$WORK/expected" "$WORK/installed" >&2 ||
        fail "the installed files differ from the list (- missing, + extra)"
fi
for program in zendrel zendrel-cli; do
    [ -x "$ROOT/bin/$program" ] || fail "bin/$program is not executable"
done

# ---- the menu entry --------------------------------------------------------------------------
DESKTOP=$SHARE/applications/$ID.desktop
quiet desktop-file-validate "$DESKTOP"
key() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(key Exec | cut -d' ' -f1)" = zendrel ] || fail "the menu entry does not start zendrel"
key Exec | grep -q '%[fF]' || fail "the menu entry does not pass the file it opens"
[ "$(key Icon)" = "$ID" ] || fail "the menu entry's icon is not $ID"
[ "$(key MimeType)" = "application/x-zendrel-database;" ] || fail "the menu entry's MIME type"

# ---- the icons: the sizes their folders say ------------------------------------------------
xmllint --noout "$SHARE/icons/hicolor/scalable/apps/$ID.svg" || fail "the scalable icon does not parse"
for size in $SIZES; do
    info=$(file -b "$SHARE/icons/hicolor/${size}x${size}/apps/$ID.png")
    [[ $info == "PNG image data, $size x $size,"* ]] || fail "icon ${size}x${size} is: $info"
done

# ---- the metainfo ----------------------------------------------------------------------------
METAINFO=$SHARE/metainfo/$ID.metainfo.xml
appstreamcli validate --no-net "$METAINFO" >"$WORK/appstream" 2>&1 || {
    cat "$WORK/appstream" >&2; fail "appstreamcli validate failed"; }
[ "$(xmllint --xpath 'string(/component/id)' "$METAINFO")" = "$ID" ] || fail "metainfo id"
[ "$(xmllint --xpath 'string(/component/launchable)' "$METAINFO")" = "$ID.desktop" ] ||
    fail "the metainfo does not launch the menu entry"
xmllint --xpath 'string(//screenshot/image)' "$METAINFO" | grep -q '^https://.*\.png$' ||
    fail "the metainfo has no screenshot"
RELEASE=$(xmllint --xpath 'string(//release/@version)' "$METAINFO")

# ---- the MIME type: the shared MIME database takes it and maps *.zdd to it ------------------
mkdir -p "$WORK/mime/packages"
cp "$SHARE/mime/packages/$ID.xml" "$WORK/mime/packages/"
XDG_DATA_DIRS=$WORK quiet update-mime-database "$WORK/mime"
grep -qx '50:application/x-zendrel-database:\*\.zdd' "$WORK/mime/globs2" ||
    fail "the MIME database does not map *.zdd: $(cat "$WORK/mime/globs2")"
grep -qx "application/x-zendrel-database:$ID" "$WORK/mime/icons" ||
    fail "the MIME type does not carry the program's icon"

# ---- the programs ------------------------------------------------------------------------------
# Neither --help nor --version needs a display.
VERSION=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$ROOT/bin/zendrel" --version) ||
    fail "zendrel --version failed"
[ "$VERSION" = "Zendrel $RELEASE" ] || fail "zendrel --version says '$VERSION', the metainfo $RELEASE"
[ "$("$ROOT/bin/zendrel-cli" --version)" = "zendrel-cli $RELEASE" ] || fail "zendrel-cli --version"
HELP=$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/bin/zendrel" --help) || fail "zendrel --help failed"
for word in --dir --version database.zdd; do
    grep -q -- "$word" <<<"$HELP" || fail "zendrel --help does not mention $word"
done
status=0
QT_QPA_PLATFORM=offscreen "$ROOT/bin/zendrel" --no-such-option >/dev/null 2>"$WORK/err" || status=$?
[ "$status" = 2 ] && grep -q "no-such-option" "$WORK/err" ||
    fail "an unknown option gave status $status: $(cat "$WORK/err")"

# The commands as the tool's usage lists them.
"$ROOT/bin/zendrel-cli" --help | sed -n 's/^ *zendrel-cli \([a-z][a-z-]*\).*/\1/p' | sort -u >"$WORK/commands"
[ "$(wc -l <"$WORK/commands")" -ge 4 ] || fail "zendrel-cli --help lists too few commands"

# ---- the manual pages --------------------------------------------------------------------------
for page in zendrel zendrel-cli; do
    file=$SHARE/man/man1/$page.1.gz
    MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" >"$WORK/$page.txt" 2>"$WORK/$page.err" ||
        fail "man -l $page.1 failed"
    [ -s "$WORK/$page.err" ] && fail "$page.1 warns: $(cat "$WORK/$page.err")"
    for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
        grep -qx "$section" "$WORK/$page.txt" || fail "$page.1 has no $section section"
    done
    grep -q "$RELEASE" "$WORK/$page.txt" || fail "$page.1 does not carry the version $RELEASE"
done
# Every command of the tool is described in its page, each as a tag of its own.
while read -r command; do
    grep -Eq "^       $command( |$)" "$WORK/zendrel-cli.txt" ||
        fail "zendrel-cli.1 does not describe the command $command (add it under COMMANDS)"
done <"$WORK/commands"

# ---- the completions ---------------------------------------------------------------------------
COMPLETIONS=$SHARE/bash-completion/completions
# Prints what bash completes for the words given; the last one is being typed.
complete_words() {
    local script=$1
    shift
    PATH="$ROOT/bin:$PATH" bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion || exit 3
        source "$1" || exit 4
        shift
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        function=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        [ -n "$function" ] || exit 5
        "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$script" "$@"
}
check_completion() { # what, expected lines, words...
    local what=$1 want=$2
    shift 2
    local got
    got=$(cd "$WORK/tree" && complete_words "$@") || fail "completing $what: bash ended with $?"
    [ "$got" = "$want" ] || fail "completing $what gave [$got], expected [$want]"
}
mkdir -p "$WORK/tree/folder"
touch "$WORK/tree/links.zdd" "$WORK/tree/page.html" "$WORK/tree/notes.txt"
CLI=$COMPLETIONS/zendrel-cli
check_completion "a command" "$(printf '%s\n' $(cat "$WORK/commands") --help --version | sort)" \
    "$CLI" zendrel-cli ""
check_completion "the commands starting import" "$(grep '^import' "$WORK/commands")" \
    "$CLI" zendrel-cli imp
check_completion "the database" "$(printf 'folder\nlinks.zdd')" "$CLI" zendrel-cli list ""
check_completion "a bookmark file" "$(printf 'folder\npage.html')" "$CLI" zendrel-cli import links.zdd ""
check_completion "a Favorites folder" "folder" "$CLI" zendrel-cli import-favorites links.zdd ""
KINDS=$("$ROOT/bin/zendrel-cli" --help | sed -n 's/.*KIND: *//p' | tr -d '|' | tr ' ' '\n' | sed '/^$/d' | sort)
[ -n "$KINDS" ] || fail "zendrel-cli --help names no report kinds"
check_completion "a report kind" "$KINDS" "$CLI" zendrel-cli export links.zdd ""
check_completion "a sort column with a blank" "$(printf 'Cat\\ 1\nCat\\ 2')" \
    "$CLI" zendrel-cli list links.zdd --sort Ca
check_completion "a scope option" \
    "$(printf -- '--category\n--dead\n--descending\n--fields\n--format\n--search\n--sort\n--view')" \
    "$CLI" zendrel-cli list links.zdd --category news -
check_completion "the scope of a report" "$(printf -- '--category\n--search\n--view')" \
    "$CLI" zendrel-cli export links.zdd table out.html --
# A command's own options come from its usage line, those taking a value included.
if grep -qx check "$WORK/commands"; then
    check_completion "the options of check" \
        "$(printf -- '--category\n--fields\n--format\n--jobs\n--search\n--timeout\n--view')" \
        "$CLI" zendrel-cli check links.zdd --jobs 4 --
fi
check_completion "the database after an option's value" "$(printf 'folder\nlinks.zdd')" \
    "$CLI" zendrel-cli list --category news ""
check_completion "the options of sync, both forms" \
    "$(printf -- '--allow-deletes\n--password-file\n--prefer\n--remote\n--user')" \
    "$CLI" zendrel-cli sync links.zdd --
check_completion "a password file" "$(printf 'folder\nlinks.zdd\nnotes.txt\npage.html')" \
    "$CLI" zendrel-cli sync links.zdd --remote https://dav.example/a.zdd --password-file ""
# zsh: the completion function run with compadd and _files standing in for the completion system,
# each printing what it was given.
zsh_complete() {
    local script=$1
    shift
    PATH="$ROOT/bin:$PATH" zsh -f -c '
        source "$1" || exit 4
        shift
        compadd() { if [[ $1 == -a ]]; then print -rl -- ${(P)2}; else shift; print -rl -- "$@"; fi; }
        _files() { print -r -- "files $*"; }
        words=("$@")
        CURRENT=$#
        PREFIX=${words[CURRENT]}
        _zendrel-cli | sort' _ "$script" "$@"
}
check_zsh() { # what, expected lines, words...
    local what=$1 want=$2 got
    shift 2
    got=$(cd "$WORK/tree" && zsh_complete "$SHARE/zsh/vendor-completions/_zendrel-cli" "$@") ||
        fail "zsh completing $what ended with $?"
    [ "$got" = "$want" ] || fail "zsh completing $what gave [$got], expected [$want]"
}
if command -v zsh >/dev/null; then
    check_zsh "a command" "$(printf '%s\n' $(cat "$WORK/commands") --help --version | sort)" zendrel-cli ""
    check_zsh "the options of edit" \
        "$(printf -- '--category\n--category2\n--description\n--favorite\n--no-favorite\n--notes\n--url\n--visits')" \
        zendrel-cli edit links.zdd 3 --
    check_zsh "a format" "$(printf 'csv\njson\ntsv')" zendrel-cli list links.zdd --format ""
    check_zsh "the database" "files -g *.zdd(-.)" zendrel-cli show ""
    check_zsh "a report kind" "$KINDS" zendrel-cli export links.zdd ""
    check_zsh "a preference" "$(printf 'mine\nnewer\ntheirs')" zendrel-cli sync links.zdd --prefer ""
    check_zsh "a password file" "files " zendrel-cli sync links.zdd --password-file ""
else
    fail "no zsh to check its completion with"
fi
# fish: its own completion of the command line, the tool found on PATH.
fish_complete() {
    PATH="$ROOT/bin:$PATH" fish --no-config -c 'source $argv[1]; or exit 4; complete -C $argv[2] | string replace -r "\t.*" "" | sort' \
        "$SHARE/fish/vendor_completions.d/zendrel-cli.fish" "$1"
}
check_fish() { # what, expected lines, command line
    local got
    got=$(cd "$WORK/tree" && fish_complete "$3") || fail "fish completing $1 ended with $?"
    [ "$got" = "$2" ] || fail "fish completing $1 gave [$got], expected [$2]"
}
if command -v fish >/dev/null; then
    check_fish "a command" "$(sort "$WORK/commands")" "zendrel-cli "
    check_fish "an option of the tool" "$(printf -- '--help\n--version')" "zendrel-cli --"
    check_fish "the options of edit" \
        "$(printf -- '--category\n--category2\n--description\n--favorite\n--no-favorite\n--notes\n--url\n--visits')" \
        "zendrel-cli edit links.zdd 3 --"
    check_fish "a format" "$(printf 'csv\njson\ntsv')" "zendrel-cli list links.zdd --format "
    check_fish "the database" "$(printf 'folder/\nlinks.zdd\nnotes.txt\npage.html')" "zendrel-cli show "
    check_fish "a report kind" "$KINDS" "zendrel-cli export links.zdd "
    check_fish "a preference" "$(printf 'mine\nnewer\ntheirs')" "zendrel-cli sync links.zdd --prefer "
    check_fish "a password file" "$(printf 'folder/\nlinks.zdd\nnotes.txt\npage.html')" \
        "zendrel-cli sync links.zdd --password-file "
else
    fail "no fish to check its completion with"
fi
check_completion "the desktop program's folder" "folder" "$COMPLETIONS/zendrel" zendrel --dir ""
check_completion "the desktop program's database" "$(printf 'folder\nlinks.zdd')" \
    "$COMPLETIONS/zendrel" zendrel ""

# ---- the Debian package: the same files, the libraries found --------------------------------
if [ "$PACKAGE" = 1 ] && [ "$SYSTEM" = 0 ]; then
    if cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1; then
        DEB=$(ls "$WORK/package"/zendrel_*.deb)
        dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$WORK/packaged"
        diff -u "$WORK/expected" "$WORK/packaged" >&2 || fail "the package's files differ from the list"
        DEPENDS=$(dpkg-deb -f "$DEB" Depends)
        for library in libc6 libqt6core6 libqt6widgets6; do
            grep -q "$library" <<<"$DEPENDS" || fail "the package does not depend on $library: $DEPENDS"
        done
        [ "$(dpkg-deb -f "$DEB" Version)" = "$RELEASE" ] || fail "the package's version"
    else
        cat "$WORK/cpack.log" >&2
        fail "cpack failed"
    fi
fi

# ---- the staged program in a real X server: where its files go ----------------------------
if [ "$WINDOW" = 1 ]; then
    export QT_QPA_PLATFORM=xcb
    unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME \
        XDG_STATE_HOME
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$WORK/display")
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

    wait_window() {
        local id
        for _ in $(seq 1 100); do
            id=$(xdotool search --onlyvisible --name "^Zendrel 5 - " 2>/dev/null | head -n 1 || true)
            if [ -n "$id" ]; then echo "$id"; return 0; fi
            sleep 0.1
        done
        return 1
    }
    # Starts the staged program in $HOME with the arguments given, then ends it with its Exit
    # button; the window's title is left in $WORK/title.
    run_and_exit() {
        : >"$WORK/title"
        (cd "$HOME" && exec "$ROOT/bin/zendrel" "$@" >"$WORK/zendrel.log" 2>&1) &
        local program=$! id x y h menu
        PIDS+=($program)
        id=$(wait_window) || { fail "the main window did not appear: $(cat "$WORK/zendrel.log")"; return 1; }
        sleep 0.5
        xdotool getwindowname "$id" >"$WORK/title"
        xprop -id "$id" WM_CLASS >"$WORK/wmclass"
        xprop -id "$id" _NET_WM_ICON | head -n 3 >"$WORK/icon"
        read -r x y h < <(xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$4}
            /Absolute upper-left Y/{y=$4} /Height:/{h=$2} END{print x, y, h}')
        menu=$((h - 408))
        [ "$menu" -gt 0 ] || menu=20
        xdotool mousemove $((x + 744)) $((y + menu + 12)) click 1
        for _ in $(seq 1 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$program" 2>/dev/null; then fail "the program did not end on Exit"; return 1; fi
    }

    export HOME=$WORK/home
    mkdir -p "$HOME"
    DATA=$HOME/.local/share/zendrel
    CONFIG=$HOME/.config/zendrel
    STATE=$HOME/.local/state/zendrel
    run_and_exit || true
    TITLE=$(cat "$WORK/title")
    [ "$TITLE" = "Zendrel 5 - $DATA/links.zdd" ] || fail "first start's title is '$TITLE'"
    for name in Help.html zendrel_back.jpg up.jpg; do
        [ -f "$DATA/$name" ] || fail "$name is not in the data folder"
    done
    [ -f "$CONFIG/zdoptions.dat" ] || fail "zdoptions.dat is not in $CONFIG"
    [ -f "$STATE/wparams.dat" ] || fail "wparams.dat is not in $STATE"
    for name in zdoptions.dat wparams.dat; do
        [ ! -e "$DATA/$name" ] || fail "$name was written into the data folder"
    done
    cmp -s "$DATA/Help.html" "$SHARE/zendrel/Help.html" || fail "the help page was not copied whole"
    [ "$(sed -n 2p "$CONFIG/zdoptions.dat" | tr -d '\r')" = "$DATA/links.zdd" ] ||
        fail "the default database is not links.zdd in the data folder"

    # An options file an older version left in the data folder moves to the config folder once.
    sed '30s/.*/0\r/' "$CONFIG/zdoptions.dat" >"$DATA/zdoptions.dat"
    rm "$CONFIG/zdoptions.dat"
    run_and_exit || true
    [ ! -e "$DATA/zdoptions.dat" ] || fail "the old options file stayed in the data folder"
    [ "$(sed -n 30p "$CONFIG/zdoptions.dat" | tr -d '\r')" = 0 ] ||
        fail "the old options file was not moved to $CONFIG"
    LEFT=$(cd "$HOME" && find . -mindepth 1 -maxdepth 1 ! -name '.*')
    [ -z "$LEFT" ] || fail "the program left files in the home folder: $LEFT"
    # WM_CLASS(STRING) = "instance", "class": the desktop matches the class to the menu entry.
    CLASS=$(sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p' "$WORK/wmclass")
    [ "$CLASS" = "$(key StartupWMClass)" ] ||
        fail "the window's class '$CLASS' is not the menu entry's StartupWMClass"

    grep -q "Icon (16 x 16)" "$WORK/icon" || fail "the window carries no icon: $(cat "$WORK/icon")"

    # --dir (relative to the working folder) and a database named on the command line, which
    # opens without becoming the default one. A help page of an older version is replaced; a
    # picture of the user's own is kept.
    mkdir -p "$HOME/mine"
    echo "old help" >"$HOME/mine/Help.html"
    echo "my picture" >"$HOME/mine/up.jpg"
    run_and_exit --dir mine other.zdd || true
    TITLE=$(cat "$WORK/title")
    [ "$TITLE" = "Zendrel 5 - $HOME/other.zdd" ] || fail "the title with a database named is '$TITLE'"
    [ "$(sed -n 2p "$HOME/mine/zdoptions.dat" | tr -d '\r')" = "$HOME/mine/links.zdd" ] ||
        fail "the database named became the default one"
    cmp -s "$HOME/mine/Help.html" "$SHARE/zendrel/Help.html" || fail "the old help page stayed"
    [ "$(cat "$HOME/mine/up.jpg")" = "my picture" ] || fail "the user's picture was replaced"
    [ -f "$HOME/mine/zendrel_back.jpg" ] || fail "the missing picture was not copied"
fi

if [ "$FAILED" = 1 ]; then exit 1; fi
echo "install_check: passed"
