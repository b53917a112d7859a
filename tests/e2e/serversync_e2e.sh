#!/usr/bin/env bash
# The real program in a real X server against Apache with mod_dav on the loopback: File > Sync
# with Server… through its dialog (the URL, the user and the password typed) makes the database's
# file on the server; another machine (zendrel-cli with a state of its own) then changes a link's
# description there while the window changes it too; the next Sync with Server brings the
# conflicts dialog, and the side chosen there is in the list, the local file and the server's
# file. With sync at start and exit ticked in Options, Exit sends a link saved just before it.
# Bounded in time: every wait gives up, the whole run ends after two minutes.
set -euo pipefail

ZENDREL=$(realpath "${1:?path of zendrel}")
CLI=$(realpath "${2:?path of zendrel-cli}")
DAV_SERVER=$(realpath "${3:?path of e2e_dav_server}")
SHOTS=${E2E_SHOTS:-}
WORK=$(mktemp -d)
OTHER=$(mktemp -d)
export QT_QPA_PLATFORM=xcb
# No page or icon is fetched; the remotes' state, the cache and the trash are this run's own.
XDG_HOME=$(mktemp -d)
export ZENDREL_OFFLINE=1 XDG_CACHE_HOME=$XDG_HOME/cache XDG_STATE_HOME=$XDG_HOME/state
export XDG_DATA_HOME=$XDG_HOME/data
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
PIDS=()
DAV=

cleanup() {
    # The server first, so that it stops its Apache.
    if [ -n "$DAV" ]; then
        kill "$DAV" 2>/dev/null || true
        for _ in $(seq 1 100); do kill -0 "$DAV" 2>/dev/null || break; sleep 0.1; done
    fi
    for pid in "${PIDS[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    rm -rf "$XDG_HOME" "$WORK" "$OTHER"
}
trap cleanup EXIT
( sleep 120; echo "serversync_e2e: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

fail() { echo "serversync_e2e: $*" >&2; [ -f "$WORK/zendrel.log" ] && cat "$WORK/zendrel.log" >&2; shot failure; exit 1; }
shot() { if [ -n "$SHOTS" ]; then import -window root "$SHOTS/serversync-$1.png" 2>/dev/null || true; fi; }

# The X helpers every window test uses.
. "$(dirname "$0")/x_helpers.sh"

# File, Sync with Server…: the sixth item of the File menu.
sync_with_server() {
    click $(( WX + 18 )) $(( WY + MENU / 2 ))
    key Down Down Down Down Down Down Return
}
# The other machine: its own copy of the database and its own remote state, synced with the
# server through zendrel-cli.
other_machine() {
    XDG_STATE_HOME=$OTHER/state "$CLI" "$@" >/dev/null || fail "zendrel-cli $* failed"
}
other_sync() {
    other_machine sync "$OTHER/links.zdd" --remote "$URL" --user "$DAV_USER" \
        --password-file "$OTHER/password"
}

"$DAV_SERVER" links.zdd >"$WORK/dav" 2>"$WORK/dav.log" &
DAV=$!
for _ in $(seq 1 100); do [ "$(wc -l < "$WORK/dav")" -ge 4 ] && break; sleep 0.1; done
[ "$(wc -l < "$WORK/dav")" -ge 4 ] || fail "no WebDAV server: $(cat "$WORK/dav.log")"
{ read -r URL; read -r DAV_USER; read -r DAV_PASSWORD; read -r REMOTE; } < "$WORK/dav"
printf '%s\n' "$DAV_PASSWORD" > "$OTHER/password"

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=:$(head -n 1 "$WORK/display")
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "no X server on $DISPLAY"

{
    printf 'ZENDREL DATABASE 5.0.0\r\n2\r\n'
    printf '%s\r\n' "Link one" "https://one.example/" 0 default "" 0 1/2/03 "" 0
    printf '%s\r\n' "Link two" "https://two.example/" 0 default "" 0 1/2/03 "" 0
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

# ---- the first sync: the dialog, typed as a user types it -------------------------------------
sync_with_server
DIALOG=$(wait_window "Sync with Server") || fail "no Sync with Server dialog"
type_text "$URL"
key Tab
type_text "$DAV_USER"
key Tab
type_text "$DAV_PASSWORD"
# Not into the keyring (there is none here).
key Tab space
shot 1-dialog
key Return
wait_gone "$DIALOG" || fail "the Sync with Server dialog stayed open"
wait_holds "$REMOTE" "https://one.example/" || fail "the sync did not make the file on the server"
holds "$REMOTE" "Link one" || fail "the server's file lacks the link's description"
sleep 0.3
shot 2-first-sync

# ---- another machine changes the first link's description on the server -----------------------
cp "$REMOTE" "$OTHER/links.zdd"
other_sync
other_machine edit "$OTHER/links.zdd" 1 --description "Server title"
other_sync
holds "$REMOTE" "Server title" || fail "the other machine's change is not on the server"

# ---- ... and the window changes it too: the first row, F2, a new description --------------------
click $(( WX + 120 )) $(( CY + 66 + 28 ))
key F2
EDIT=$(wait_window "Edit Properties") || fail "no Edit Properties dialog"
sleep 0.3
key ctrl+a
type_text "Window title"
shot 3-edit
key Return
wait_gone "$EDIT" || fail "Edit Properties stayed open"

# ---- the second sync: the dialog knows the server, the conflicts dialog asks -----------------------
sync_with_server
DIALOG=$(wait_window "Sync with Server") || fail "no Sync with Server dialog the second time"
sleep 0.3
shot 4-dialog-again
key Return
wait_gone "$DIALOG" || fail "the Sync with Server dialog stayed open the second time"
CONFLICTS=$(wait_window "Merge Conflicts") || fail "no conflicts dialog"
sleep 0.3
shot 5-conflicts
# All Mine, then OK.
key alt+m
key Return
wait_gone "$CONFLICTS" || fail "the conflicts dialog stayed open"
wait_holds "$REMOTE" "Window title" || fail "the server's file does not hold the choice"
sleep 0.5
shot 6-result
holds "$REMOTE" "Server title" && fail "the server's file still holds the side not chosen"
holds "$WORK/links.zdd" "Window title" || fail "the local file does not hold the choice"
holds "$WORK/links.zdd" "Server title" && fail "the local file holds the side not chosen"
holds "$REMOTE" "https://two.example/" || fail "the server's file lost the other link"

# ---- sync at start and exit, ticked in Options: Exit sends a link saved just before ------------
click $(( WX + 562 )) $(( CY + 12 ))
OPTIONS=$(wait_window "Options") || fail "no Options dialog"
read -r OX OY _ _ < <(geometry "$OPTIONS")
click $(( OX + 20 )) $(( OY + 180 ))
shot 7-options
key Return
wait_gone "$OPTIONS" || fail "the Options dialog stayed open"
click $(( WX + 343 )) $(( CY + 12 ))
ADD=$(wait_window "Add new Bookmark") || fail "no Add new Bookmark dialog"
type_text "Saved last"
key Tab
type_text "https://last.example/"
key Return
wait_gone "$ADD" || fail "Link Properties stayed open"
key ctrl+s
wait_holds "$WORK/links.zdd" "https://last.example/" || fail "Save did not write the link"
holds "$REMOTE" "https://last.example/" && fail "the link was sent before the exit"
# Saved: Exit closes without a question, after its sync.
click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 100); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"
holds "$REMOTE" "https://last.example/" || fail "the exit did not send the link saved before it"

# ---- the next start syncs too; a new run knows no password (no keyring here) and says so -------
(cd "$WORK" && exec "$ZENDREL" >"$WORK/zendrel.log" 2>&1) &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_window "Zendrel 5 - $WORK/links.zdd") || fail "the main window did not appear again"
sleep 1.5
shot 8-start
xdotool search --onlyvisible --name "^(Error|Sync with Server)\$" >/dev/null 2>&1 &&
    fail "the sync at start opened a box"
click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 100); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit the second time"
echo "serversync_e2e: passed"
