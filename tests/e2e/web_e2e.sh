#!/usr/bin/env bash
# The real program in a real X server against two small web servers this script starts on
# loopback ports, each with a folder of its own: the sites' icons appear in the list, an address
# pasted into Add fills the empty description from the page's title, and after Check Links the
# Status column shows each link's outcome and Show Dead Links shows the dead one. The database is
# saved on exit with the added link; the kept outcomes name the dead link for `list --dead`.
# E2E_SHOTS=FOLDER keeps the screenshots. Bounded in time: the whole run is killed after two
# minutes.
set -euo pipefail

ZENDREL=$(realpath "${1:?path of zendrel}")
CLI=$(realpath "${2:?path of zendrel-cli}")
SHOTS=${E2E_SHOTS:-}
WORK=$(mktemp -d)
XDG_HOME=$(mktemp -d)
export QT_QPA_PLATFORM=xcb XDG_CACHE_HOME=$XDG_HOME/cache XDG_STATE_HOME=$XDG_HOME/state
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP ZENDREL_OFFLINE
PIDS=()

cleanup() {
    for pid in "${PIDS[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
    rm -rf "$XDG_HOME" "$WORK"
}
trap cleanup EXIT
( sleep 120; echo "web_e2e: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

fail() { echo "web_e2e: $*" >&2; [ -f "$WORK/zendrel.log" ] && cat "$WORK/zendrel.log" >&2; shot failure; exit 1; }
shot() { if [ -n "$SHOTS" ]; then import -window root "$SHOTS/web-$1.png" 2>/dev/null || true; fi; }
# The X helpers every window test uses.
. "$(dirname "$0")/x_helpers.sh"

# ---- two sites: a page with a title and an icon each, and a page that is not there -----------
site() {
    local dir=$WORK/$1 color=$2 title=$3
    mkdir -p "$dir"
    printf '<html><head><title>%s</title><meta name="description" content="Served by the test">' \
        "$title" > "$dir/index.html"
    printf '<link rel="icon" href="/icon.png"></head><body>%s</body></html>\n' "$title" \
        >> "$dir/index.html"
    convert -size 32x32 "xc:$color" -fill white -draw 'circle 16,16 16,8' "$dir/icon.png"
    python3 - "$dir" "$dir.port" >/dev/null 2>&1 <<'PY' &
import http.server, os, sys
os.chdir(sys.argv[1])
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
with open(sys.argv[2] + ".tmp", "w") as out:
    out.write(str(server.server_port))
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
PY
    PIDS+=($!)
    for _ in $(seq 1 50); do [ -s "$dir.port" ] && break; sleep 0.1; done
    [ -s "$dir.port" ] || fail "the $1 site did not start"
}
site garden "#2e8b57" "Loopback Garden"
site river "#1e5aa8" "River Notes"
GARDEN="http://127.0.0.1:$(cat "$WORK/garden.port")"
# The second site by name: another host for the icons.
RIVER="http://localhost:$(cat "$WORK/river.port")"

printf '%s\n' "$GARDEN/" "$RIVER/" "$GARDEN/gone.html" | "$CLI" import-text "$WORK/links.zdd" >/dev/null
# The options: no last folders, icons, no server sync, the Status column shown after the others,
# and no question on exit (the changes are saved).
{
    printf '%s\r\n' "ZENDREL OPTIONS FILE 5.0.0" "$WORK/links.zdd" 1
    printf '%s\r\n' Description 300 1 1 URL 230 2 1 "# Visits" 60 3 1 "Cat 1" 80 4 1 "Cat 2" 60 5 0 fav 30 6 0
    printf '%s\r\n' 0 "C:\\Windows\\Favorites" 0 "" 0 0 "" "" "" 1 0 0 Status 170 7 1
} > "$WORK/zdoptions.dat"

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=:$(head -n 1 "$WORK/display")
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$WORK" && exec "$ZENDREL" --dir "$WORK" "$WORK/links.zdd" >"$WORK/zendrel.log" 2>&1) &
PROGRAM=$!
PIDS+=($PROGRAM)
MAIN=$(wait_window "Zendrel 5 - .*") || fail "the main window did not appear"
sleep 0.5
read -r WX WY WW WH < <(geometry "$MAIN")
MENU=$(( WH - 408 ))
[ "$MENU" -gt 0 ] || MENU=20
CY=$(( WY + MENU ))
# The icons come in the background.
for _ in $(seq 1 50); do
    [ "$(ls "$XDG_CACHE_HOME/zendrel/icons/"*.png 2>/dev/null | wc -l)" = 2 ] && break
    sleep 0.1
done
[ "$(ls "$XDG_CACHE_HOME/zendrel/icons/"*.png 2>/dev/null | wc -l)" = 2 ] || fail "no icons kept"
sleep 0.5
shot 1-icons

# Add: the address pasted into an empty dialog, the field left: the title fills the description.
click $(( WX + 343 )) $(( CY + 12 ))
DIALOG=$(wait_window "Add new Bookmark") || fail "no Add new Bookmark dialog"
printf '%s' "$GARDEN/index.html" | xsel --clipboard --input
key Tab
key ctrl+v
key Tab
sleep 1.5
shot 2-add-filled
key Return
sleep 0.5

# Every row chosen, then Tools > Check Links... (the File menu opened, three menus to the right,
# where the first item is current: two down).
click $(( WX + 300 )) $(( CY + 108 ))
key ctrl+a
click $(( WX + 18 )) $(( WY + MENU / 2 ))
key Right Right Right Down Down Return
# The question first: Check (Cancel is the default button).
wait_window "Check Links" >/dev/null || fail "no question before the check"
sleep 0.3
key shift+Tab space
sleep 0.5
wait_window "Check Links" >/dev/null || fail "no check"
sleep 2.5
shot 3-check-results
key Escape
sleep 0.5
shot 4-status-column

# Tools > Show Dead Links.
click $(( WX + 18 )) $(( WY + MENU / 2 ))
key Right Right Right Down Down Down Down Return
sleep 0.5
shot 5-dead-links

# Exit (the changes are saved unasked).
click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"

tr -d '\r' < "$WORK/links.zdd" | grep -qxF "Loopback Garden" || fail "the added link has no fetched title"
DEAD=$("$CLI" list "$WORK/links.zdd" --dead | cut -f 2)
[ "$DEAD" = "$GARDEN/gone.html" ] || fail "list --dead gave '$DEAD'"
echo "web_e2e: passed"
