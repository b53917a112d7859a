#!/usr/bin/env bash
# The real program in a real X server while another program replaces its database: a new file
# renamed over the open one brings the "Database changed on disk" box, and Reload shows the new
# links; with unsaved changes Keep mine keeps them, and the save after it asks before
# overwriting the file. Bounded in time: every wait gives up, the whole run ends after two
# minutes.
set -euo pipefail

ZENDREL=$(realpath "${1:?path of zendrel}")
SHOTS=${E2E_SHOTS:-}
WORK=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
# The links here lead to real sites: no page or icon is fetched, and nothing is kept in the home.
XDG_HOME=$(mktemp -d)
export ZENDREL_OFFLINE=1 XDG_CACHE_HOME=$XDG_HOME/cache XDG_STATE_HOME=$XDG_HOME/state
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    rm -rf "$XDG_HOME" "$WORK"
}
trap cleanup EXIT
( sleep 120; echo "watch_e2e: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

fail() { echo "watch_e2e: $*" >&2; [ -f "$WORK/zendrel.log" ] && cat "$WORK/zendrel.log" >&2; shot failure; exit 1; }
shot() { if [ -n "$SHOTS" ]; then import -window root "$SHOTS/watch-$1.png" 2>/dev/null || true; fi; }

# The X helpers every window test uses.
. "$(dirname "$0")/x_helpers.sh"

# A database of links in the default category, which the first tab after "All Links" shows.
database() {
    printf 'ZENDREL DATABASE 5.0.0\r\n%s\r\n' $#
    for url in "$@"; do
        printf '%s\r\n' "Link $url" "$url" 0 default "" 0 1/2/03 "" 0
    done
    printf '0\r\n0\r\n0\r\n'
}
# As sync tools do: a new file beside the database, renamed over it.
replace_from_outside() {
    database "$@" > "$WORK/links.zdd.incoming"
    mv -f "$WORK/links.zdd.incoming" "$WORK/links.zdd"
}
# The rows of the list are blue text: the number of pixel lines in the list that hold some.
blue_lines() {
    import -window "$MAIN" "$WORK/list.png"
    convert "$WORK/list.png" -crop "$(( WW - 34 ))x150+10+$(( MENU + 66 ))" +repage txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { if ($3 < 90 && $4 < 90 && $5 > 150) rows[$2] = 1 }
                          END { print length(rows) }'
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=:$(head -n 1 "$WORK/display")
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "no X server on $DISPLAY"

database "https://one.example/" > "$WORK/links.zdd"
(cd "$WORK" && exec "$ZENDREL" >"$WORK/zendrel.log" 2>&1) &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_window "Zendrel 5 - $WORK/links.zdd") || fail "the main window did not appear"
sleep 0.5
read -r WX WY WW WH < <(geometry "$MAIN")
MENU=$(( WH - 408 ))
[ "$MENU" -gt 0 ] || MENU=20
CY=$(( WY + MENU ))
[ -f "$WORK/links.zdd.lock" ] || fail "no lock file beside the open database"
ONE=$(blue_lines)
[ "$ONE" -gt 0 ] && [ "$ONE" -lt 15 ] || fail "one link shows as $ONE lines of blue text"
shot 1-one-link

# ---- nothing unsaved: Reload -------------------------------------------------------------------
replace_from_outside "https://one.example/" "https://two.example/" "https://three.example/"
BOX=$(wait_window "Database changed on disk") || fail "no box after the file was replaced"
shot 2-changed
key Return
wait_gone "$BOX" || fail "the box stayed open"
sleep 0.5
THREE=$(blue_lines)
[ "$THREE" -ge 15 ] || fail "after Reload the list shows $THREE lines of blue text, not three links"
shot 3-reloaded

# ---- unsaved changes: Keep mine, then Save asks ------------------------------------------------
click $(( WX + 343 )) $(( CY + 12 ))
DIALOG=$(wait_window "Add new Bookmark") || fail "no Add new Bookmark dialog"
type_text "Mine"
key Tab
type_text "https://mine.example/"
key Return
wait_gone "$DIALOG" || fail "Link Properties stayed open"

replace_from_outside "https://theirs.example/"
BOX=$(wait_window "Database changed on disk") || fail "no box after the file was replaced again"
shot 4-unsaved
# Escape keeps mine (Merge is the default, which Return would take).
key Escape
wait_gone "$BOX" || fail "the box stayed open"
sleep 0.5
[ "$(blue_lines)" -ge 15 ] || fail "Keep mine did not keep the list"

# File, Save: the third item of the File menu.
click $(( WX + 18 )) $(( WY + MENU / 2 ))
key Down Down Down Return
ASK=$(wait_window "Database changed on disk") || fail "Save did not ask before overwriting"
shot 5-overwrite
tr -d '\r' < "$WORK/links.zdd" | grep -qxF "https://theirs.example/" || fail "the file was written before the answer"
key Return
wait_gone "$ASK" || fail "the question stayed open"
sleep 0.5
tr -d '\r' < "$WORK/links.zdd" | grep -qxF "https://mine.example/" || fail "Save did not write my link"
tr -d '\r' < "$WORK/links.zdd.bak" | grep -qxF "https://theirs.example/" || fail "the backup does not hold the file saved over"

# The own save brings no box.
sleep 1.5
xdotool search --onlyvisible --name "^Database changed on disk\$" >/dev/null 2>&1 && fail "the own save brought the box"

click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"
[ -f "$WORK/links.zdd.lock" ] && fail "the lock file stayed after Exit"
echo "watch_e2e: passed"
