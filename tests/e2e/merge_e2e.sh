#!/usr/bin/env bash
# The real program in a real X server while another machine's change to its database comes in
# through a sync tool (zendrel-cli edits a copy, which is renamed over the open file): with
# unsaved work in the window, Merge (the default) shows both sides' links; a link added on both
# sides with different descriptions brings the conflicts dialog, and the description chosen there
# is the one saved. Bounded in time: every wait gives up, the whole run ends after two minutes.
set -euo pipefail

ZENDREL=$(realpath "${1:?path of zendrel}")
CLI=$(realpath "${2:?path of zendrel-cli}")
SHOTS=${E2E_SHOTS:-}
WORK=$(mktemp -d)
OTHER=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
# No page or icon is fetched; the bases, the cache and the trash are this run's own.
XDG_HOME=$(mktemp -d)
export ZENDREL_OFFLINE=1 XDG_CACHE_HOME=$XDG_HOME/cache XDG_STATE_HOME=$XDG_HOME/state
export XDG_DATA_HOME=$XDG_HOME/data
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    rm -rf "$XDG_HOME" "$WORK" "$OTHER"
}
trap cleanup EXIT
( sleep 120; echo "merge_e2e: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

fail() { echo "merge_e2e: $*" >&2; [ -f "$WORK/zendrel.log" ] && cat "$WORK/zendrel.log" >&2; shot failure; exit 1; }
shot() { if [ -n "$SHOTS" ]; then import -window root "$SHOTS/merge-$1.png" 2>/dev/null || true; fi; }

# The X helpers every window test uses.
. "$(dirname "$0")/x_helpers.sh"

# The other machine: its own copy of the file and its own base, changed through zendrel-cli,
# and brought here as a sync tool brings it (a new file renamed over the open one).
from_other_machine() {
    cp "$WORK/links.zdd" "$OTHER/links.zdd"
    XDG_STATE_HOME=$OTHER/state "$CLI" "$@" >/dev/null || fail "zendrel-cli $* failed"
    cp "$OTHER/links.zdd" "$WORK/links.zdd.incoming"
    mv -f "$WORK/links.zdd.incoming" "$WORK/links.zdd"
}
# Adds a link through the Add button and its dialog; the window then has unsaved work.
add_in_window() {
    click $(( WX + 343 )) $(( CY + 12 ))
    local dialog
    dialog=$(wait_window "Add new Bookmark") || fail "no Add new Bookmark dialog"
    type_text "$1"
    key Tab
    type_text "$2"
    key Return
    wait_gone "$dialog" || fail "Link Properties stayed open"
}
# The rows of the list are blue text: the number of pixel lines in the list that hold some.
blue_lines() {
    import -window "$MAIN" "$WORK/list.png"
    convert "$WORK/list.png" -crop "$(( WW - 34 ))x150+10+$(( MENU + 66 ))" +repage txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { if ($3 < 90 && $4 < 90 && $5 > 150) rows[$2] = 1 }
                          END { print length(rows) }'
}
# File, Save: the third item of the File menu.
save() {
    click $(( WX + 18 )) $(( WY + MENU / 2 ))
    key Down Down Down Return
    sleep 0.8
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=:$(head -n 1 "$WORK/display")
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "no X server on $DISPLAY"

{
    printf 'ZENDREL DATABASE 5.0.0\r\n1\r\n'
    printf '%s\r\n' "Link one" "https://one.example/" 0 default "" 0 1/2/03 "" 0
    printf '0\r\n0\r\n0\r\n'
} > "$WORK/links.zdd"
(cd "$WORK" && exec "$ZENDREL" >"$WORK/zendrel.log" 2>&1) &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_window "Zendrel 5 - $WORK/links.zdd") || fail "the main window did not appear"
sleep 0.5
read -r WX WY WW WH < <(geometry "$MAIN")
MENU=$(( WH - 408 ))
[ "$MENU" -gt 0 ] || MENU=20
CY=$(( WY + MENU ))
ONE=$(blue_lines)
[ "$ONE" -gt 0 ] && [ "$ONE" -lt 15 ] || fail "one link shows as $ONE lines of blue text"

# ---- unsaved work here, a new link there: Merge shows both --------------------------------------
add_in_window "Mine" "https://mine.example/"
from_other_machine add "$OTHER/links.zdd" https://theirs.example/ --description "Theirs"
BOX=$(wait_window "Database changed on disk") || fail "no box after the file was replaced"
shot 1-changed
# Merge is the default.
key Return
wait_gone "$BOX" || fail "the box stayed open"
sleep 0.5
THREE=$(blue_lines)
[ "$THREE" -ge 20 ] || fail "after Merge the list shows $THREE lines of blue text, not three links"
shot 2-merged
holds "$WORK/links.zdd" "https://mine.example/" && fail "the merge was saved before Save"
save
holds "$WORK/links.zdd" "https://mine.example/" || fail "Save did not write my link"
holds "$WORK/links.zdd" "https://theirs.example/" || fail "Save did not write their link"
xdotool search --onlyvisible --name "^Database changed on disk\$" >/dev/null 2>&1 &&
    fail "the save after the merge asked about the file"

# ---- one link added on both sides, described differently: the conflicts dialog -----------------
add_in_window "Window title" "https://both.example/"
from_other_machine add "$OTHER/links.zdd" https://both.example/ --description "Server title"
BOX=$(wait_window "Database changed on disk") || fail "no box after the second change"
key Return
wait_gone "$BOX" || fail "the box stayed open"
DIALOG=$(wait_window "Merge Conflicts") || fail "no conflicts dialog"
sleep 0.3
shot 3-conflicts
# All Theirs, then OK.
key alt+t
shot 4-theirs-chosen
key Return
wait_gone "$DIALOG" || fail "the conflicts dialog stayed open"
sleep 0.5
shot 5-after-conflict
save
holds "$WORK/links.zdd" "Server title" || fail "the description chosen was not saved"
holds "$WORK/links.zdd" "Window title" && fail "the description not chosen was saved"
[ "$(tr -d '\r' < "$WORK/links.zdd" | grep -cxF 'https://both.example/')" -eq 1 ] ||
    fail "the link added on both sides is not one link"

click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"
echo "merge_e2e: passed"
