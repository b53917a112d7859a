#!/usr/bin/env bash
# Pictures of the window and its boxes under a private X server, for looking at the look:
#   tools/screens.sh BUILD_DIR OUT_DIR
# The main window at 1400 x 1000 and at the form's size, on a light and a dark palette
# (ZENDREL_PALETTE=dark) and at scale 2 (QT_SCALE_FACTOR=2); the dialogs, message boxes and
# pop-ups that the keys and clicks reach. Each picture is the whole screen, as import takes it.
# Nothing goes to the network: ZENDREL_OFFLINE makes every page fetch fail at once, and the one
# question that would start link checks is answered Cancel.
set -euo pipefail

BUILD=$(realpath "${1:?build folder}")
OUT=$(mkdir -p "${2:?folder for the pictures}" && realpath "$2")
ZENDREL=$BUILD/src/zendrel
CLI=$BUILD/src/zendrel-cli
WORK=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
# The program's home is the scratch folder: the file dialogs show it, and no real settings or
# keyring are read or written.
export HOME=$WORK
export ZENDREL_OFFLINE=1
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

# start_x WxH: a fresh X server of that size.
start_x() {
    [ -n "${XVFB:-}" ] && { kill "$XVFB" 2>/dev/null || true; wait "$XVFB" 2>/dev/null || true; }
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB=$!
    PIDS+=($XVFB)
    for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n 1 "$WORK/display")
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    # A grey desktop, so that the windows' edges show (ImageMagick's display where xsetroot is
    # missing).
    xsetroot -solid '#707070' 2>/dev/null ||
        timeout 10 display -window root -size 8x8 'xc:#707070' 2>/dev/null || true
}
start_x 1400x1000

# Some sixty links in five folders, with long descriptions and URLs.
{
    echo '<!DOCTYPE NETSCAPE-Bookmark-file-1>'
    echo '<DL><p>'
    for folder in News Reading Tools Music Travel; do
        echo "<DT><H3>$folder</H3><DL><p>"
        for i in $(seq 1 12); do
            echo "<DT><A HREF=\"https://www.$folder-site-number-$i.example.org/a/longer/path/to/page-$i.html?query=$i\">$folder page $i with a longer description</A>"
        done
        echo '</DL><p>'
    done
    echo '</DL><p>'
} > "$WORK/bookmarks.html"
"$CLI" import "$WORK/links.zdd" "$WORK/bookmarks.html" >/dev/null
# Two links of one address, for Find Duplicates; a link without a description, for Fetch Titles.
"$CLI" add "$WORK/links.zdd" "https://www.News-site-number-1.example.org/a/longer/path/to/page-1.html?query=1" \
    --description "News page 1 once more, a copy" --category News --allow-duplicate >/dev/null
"$CLI" add "$WORK/links.zdd" "https://untitled.example.org/" --category Tools >/dev/null

wait_window() {
    local id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}
key() { xdotool key --delay 60 "$@"; sleep 0.4; }
shot() { sleep 0.5; import -window root "$OUT/$1.png"; echo "$OUT/$1.png"; }

# start NAME X Y W H [ENV...]: the program on links.zdd at that place and size.
start() {
    local name=$1
    printf '%s\r\n' "$2" "$3" "$4" "$5" > "$WORK/wparams.dat"
    shift 5
    (cd "$WORK" && exec env "$@" "$ZENDREL" "$WORK/links.zdd" >"$WORK/zendrel.log" 2>&1) &
    PROGRAM=$!
    PIDS+=($PROGRAM)
    MAIN=$(wait_window "^Zendrel 5 - ") || { cat "$WORK/zendrel.log"; exit 1; }
    sleep 0.8
    # The keyboard goes where the pointer clicks without a window manager: the All Links tab
    # (the first under the list, on the window's bottom edge), then the list's first row.
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    xdotool mousemove $((X + 30 * ${SCALE:-1})) $((Y + HEIGHT - 12 * ${SCALE:-1})) click 1
    sleep 0.3
    xdotool mousemove $((X + 80 * ${SCALE:-1})) $((Y + 110 * ${SCALE:-1})) click 1
    sleep 0.3
    shot "$name"
}
# click WINDOW DX DY: a click at that point of the window, in its pixels at scale 1.
click() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + $2 * ${SCALE:-1})) $((Y + $3 * ${SCALE:-1})) click 1
    sleep 0.4
}
# The main window's client area starts under the menu bar; the tool buttons are 25 high, so a
# click 12 below this lands on them whatever the bar's exact height.
CLIENT_TOP=22
# dialog TITLE NAME: waits for the window of that title and takes it; a window that never comes
# is said, and the screen taken as it is.
dialog() {
    DIALOG=$(wait_window "$1") || echo "screens.sh: no window \"$1\" for $2" >&2
    shot "$2"
}
# The dialogs of the Tools and Help menus and of the tool bar, each closed with Escape; SUFFIX
# names the palette or scale.
tool_dialogs() {
    local suffix=$1
    key alt+e; key a; dialog "^Add new Bookmark$" "dialog-add-link-$suffix"; key Escape
    key alt+t; key a; dialog "^Categories$" "dialog-categories-$suffix"
    local categories=$DIALOG
    click "$categories" 45 209; dialog "^Add Category$" "dialog-category-add-$suffix"; key Escape
    # The first row, then Edit.
    click "$categories" 60 40; click "$categories" 125 209
    dialog "^Edit Category$" "dialog-category-edit-$suffix"; key Escape
    key Escape
    click "$MAIN" 682 $((CLIENT_TOP + 12)); dialog "^Customize Columns$" "dialog-columns-$suffix"
    key Escape
    key alt+h; key a; dialog "^About$" "dialog-about-$suffix"; key Escape
}
stop() { kill "$PROGRAM" 2>/dev/null || true; wait "$PROGRAM" 2>/dev/null || true; }

start main-1400-light 0 0 1400 1000
key ctrl+a; shot main-1400-selected
key Escape
# One row again: the first.
click "$MAIN" 80 110
key F2; dialog "^Edit Properties$" dialog-edit-one; key Escape
tool_dialogs light
# Check Links asks first; Cancel (Escape) checks nothing. One row selected: three choices.
key alt+t; key l; dialog "^Check Links$" box-check-links-selected; key Escape
key ctrl+a; key alt+t; key l; dialog "^Check Links$" box-check-links-all; key Escape
click "$MAIN" 80 110
key alt+t; key d; dialog "^Find Duplicates$" dialog-duplicates; key Escape
# The first row has its description: nothing to fill. Then every row, of which one has none: its
# fetch fails at once, and the status line says so.
key alt+t; key t; dialog "^Fetch Titles$" box-fetch-titles-nothing; key Return
key ctrl+a; key alt+t; key t; sleep 1; shot main-fetch-titles-offline
click "$MAIN" 80 110
key ctrl+o; dialog "^Open Database$" dialog-open; key Escape
click "$MAIN" 568 $((CLIENT_TOP + 42)); shot popup-goto; key Escape
key alt+f; key m; dialog "^Merge With$" dialog-merge-with; key Escape
key alt+f; key y; dialog "^Sync with Server$" dialog-sync-server; key Escape
stop
start main-design-light 230 250 883 460
# The boxes and dialogs the keys reach.
key Delete; shot box-delete-one; key Escape
key shift+Down; key Delete; shot box-delete-two; key Escape
key F2; shot dialog-edit-several; key Escape
key ctrl+z; shot box-nothing-to-undo; key Return
key ctrl+f; xdotool type "page 3"; key Return; shot main-search
key Escape; shot main-search-cleared
xdotool mousemove $((X + 80)) $((Y + 110)) click 3; sleep 0.4; shot menu-list; key Escape
key alt+e; shot menu-edit; key Escape
key alt+h; shot menu-help; key Escape
key alt+f; shot menu-file; key Escape
key alt+t; shot menu-tools; key Escape
key alt+v; key Return; VIEWS=$(wait_window "^Custom View Builder$") && shot dialog-views
# From the list of views Tab reaches New View: the rules, then the name.
key Tab space; wait_window "^Create a New View$" >/dev/null && shot dialog-rules
key Return; wait_window "^Enter View Name$" >/dev/null && shot dialog-view-name
key Escape; key Escape
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
key alt+t; key Return; shot dialog-options; key Escape
key alt+f; key i; shot dialog-rip; key Escape
key alt+f; key e; shot dialog-reports; key Escape
# A change, then Ctrl+Q: the save question names the file.
key Delete; key Return
key ctrl+q; shot box-save; key Escape
# A second window on the same database: the lock question, offset from the first.
(cd "$WORK" && exec "$ZENDREL" "$WORK/links.zdd" >"$WORK/second.log" 2>&1) &
SECOND=$!
PIDS+=($SECOND)
wait_window "^Database in use" >/dev/null && shot box-lock
key Return
sleep 1; shot second-window
kill "$SECOND" 2>/dev/null || true
stop

start main-1400-dark 0 0 1400 1000 ZENDREL_PALETTE=dark
key shift+Down shift+Down; shot main-1400-dark-selected
click "$MAIN" 80 110
tool_dialogs dark
key alt+t; key l; dialog "^Check Links$" box-check-links-dark; key Escape
key alt+t; key d; dialog "^Find Duplicates$" dialog-duplicates-dark; key Escape
key ctrl+o; dialog "^Open Database$" dialog-open-dark; key Escape
click "$MAIN" 568 $((CLIENT_TOP + 42)); shot popup-goto-dark; key Escape
key alt+f; key y; dialog "^Sync with Server$" dialog-sync-server-dark; key Escape
stop
start main-design-dark 230 250 883 460 ZENDREL_PALETTE=dark
key Delete; shot box-delete-dark; key Escape
stop
# At scale 2 every size takes twice the pixels: a screen that holds 1400 x 1000 of them.
start_x 2800x2000
SCALE=2
start main-1400-scale2 0 0 1400 1000 QT_SCALE_FACTOR=2
tool_dialogs scale2
stop
start main-design-scale2 0 0 883 460 QT_SCALE_FACTOR=2
key Delete; shot box-delete-scale2; key Escape
key F2; shot dialog-edit-scale2; key Escape
stop
