#!/usr/bin/env bash
# The real program in a real X server: add a link through its dialog, rip a bookmark file, save
# under a new name, exit; check the files; start again, open the saved database and check that
# the window shows the links, and walk its keys (Ctrl+O, Ctrl+F, a word, Enter, Escape, Delete,
# Ctrl+Z, Ctrl+Q). Then start with window parameters nobody could see (0 x 0, four
# values of 2000000000, 1 x 1): the window comes up on the screen each time, and at 1 x 1 at its
# least size, where a bookmarks.html is picked from the Rip dialog's list, its folder's tab is
# there at once (Ctrl+Tab reaches it) and a list refilled while scrolled down opens at its first
# row. Visits are seen through a stand-in for xdg-open that notes what it was handed. Bounded in
# time: every wait gives up, and the whole run is killed after two minutes.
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
    rm -rf "$XDG_HOME" "$WORK" "${BIN:-}"
}
trap cleanup EXIT
# A watchdog ends the run after two minutes (its output closed, so a caller reading ours does
# not wait for it).
( sleep 120; echo "window_e2e: timed out" >&2; kill -TERM $$ ) >/dev/null 2>&1 &
PIDS+=($!)

fail() { echo "window_e2e: $*" >&2; [ -f "$WORK/zendrel.log" ] && cat "$WORK/zendrel.log" >&2; shot failure; exit 1; }
shot() { if [ -n "$SHOTS" ]; then import -window root "$SHOTS/$1.png" 2>/dev/null || true; fi; }

# The X helpers every window test uses.
. "$(dirname "$0")/x_helpers.sh"

# The X server picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
PIDS+=($XVFB)
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=:$(head -n 1 "$WORK/display")
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "no X server on $DISPLAY"

# What the program hands the desktop to open is noted, one line each. The stand-in lives
# outside the work folder, whose file list the Rip dialog must show with no folder in it.
BIN=$(mktemp -d)
cat > "$BIN/xdg-open" <<SH
#!/bin/sh
printf '%s\\n' "\$1" >> "$WORK/opened.txt"
SH
chmod +x "$BIN/xdg-open"
export PATH="$BIN:$PATH"
opened() { sed -n "${1}p" "$WORK/opened.txt" 2>/dev/null; }
wait_opened() {
    for _ in $(seq 1 50); do [ -n "$(opened "$1")" ] && return 0; sleep 0.1; done
    return 1
}

cat > "$WORK/reading.htm" <<'HTML'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000001">Reading</H3>
    <DL><p>
        <DT><A HREF="https://news.example.org/" ADD_DATE="1700000000">Example News</A>
        <DT><A HREF="https://blog.example.org/?a=1&amp;b=2" ADD_DATE="1700000000">A &amp; B Blog</A>
    </DL><p>
</DL><p>
HTML

start_program() {
    local attempt
    for attempt in 1 2; do
        (cd "$WORK" && exec "$ZENDREL" >"$WORK/zendrel.log" 2>&1) &
        PROGRAM=$!
        PIDS+=($PROGRAM)
        if MAIN=$(wait_window "Zendrel 5 - .*"); then break; fi
        kill -0 "$XVFB" 2>/dev/null || fail "the X server ended"
        # A program that could not reach the X server says so and ends; the server is up, so
        # that is a refused connection of the moment, not the program's fault: start it once more.
        if [ "$attempt" = 1 ] && grep -q "could not connect to display" "$WORK/zendrel.log"; then
            echo "window_e2e: the X server refused a connection once; starting the program again" >&2
            continue
        fi
        fail "the main window did not appear"
    done
    sleep 0.5
    read -r WX WY WW WH < <(geometry "$MAIN")
    # The client area is 875 x 408 under the menu bar at the form's size, as at the first start.
    if [ -z "${MENU:-}" ]; then
        MENU=$(( WH - 408 ))
        [ "$MENU" -gt 0 ] || MENU=20
    fi
    CY=$(( WY + MENU ))
}

# ---- first run: empty folder --------------------------------------------------------------
start_program
[ "$WX $WY" = "230 250" ] || fail "window placed at $WX,$WY, not 230,250"
shot 1-started

# Add: the "Add" tool button, then the Link Properties dialog (focus in the description).
click $(( WX + 343 )) $(( CY + 12 ))
DIALOG=$(wait_window "Add new Bookmark") || fail "no Add new Bookmark dialog"
type_text "My Homepage"
key Tab
type_text "https://home.example.net/"
shot 2-link-properties
key Return
wait_gone "$DIALOG" || fail "Link Properties stayed open"

# Rip: the import dialog (first source chosen), then the open-file dialog.
click $(( WX + 184 )) $(( CY + 12 ))
RIP=$(wait_window "Rip Links \(import\)") || fail "no rip dialog"
key Return
OPEN=$(wait_window "Import HTML File") || { shot rip; fail "no open dialog"; }
sleep 0.3
type_text "$WORK/reading.htm"
key Return
BOX=$(wait_window "Import HTML files") || { shot rip-count; fail "no count message"; }
shot 3-ripped
key Return
sleep 0.3

# File, Save As ...: the fourth item of the File menu.
click $(( WX + 18 )) $(( WY + MENU / 2 ))
key Down Down Down Down Return
SAVE=$(wait_window "Save As \.\.\.") || fail "no Save As dialog"
sleep 0.3
key ctrl+a
type_text "$WORK/mylinks.zdd"
key Return
wait_gone "$SAVE" || fail "Save As stayed open"
shot 4-saved

# Exit.
click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"

# ---- the files ------------------------------------------------------------------------------
DB="$WORK/mylinks.zdd"
[ -f "$DB" ] || fail "mylinks.zdd was not written"
head -n 1 "$DB" | tr -d '\r' | grep -qx "ZENDREL DATABASE 5.0.0" || fail "database header"
[ "$(sed -n 2p "$DB" | tr -d '\r')" = 3 ] || fail "expected 3 links in the database"
for text in "My Homepage" "https://home.example.net/" "Example News" "A & B Blog" \
            "https://blog.example.org/?a=1&b=2" "Reading"; do
    tr -d '\r' < "$DB" | grep -qxF "$text" || fail "database lacks the line '$text'"
done
OPTIONS="$WORK/zdoptions.dat"
[ "$(tr -d '\r' < "$OPTIONS" | wc -l)" = 36 ] || fail "zdoptions.dat has not 36 lines"
head -n 1 "$OPTIONS" | tr -d '\r' | grep -qx "ZENDREL OPTIONS FILE 5.0.0" || fail "options header"
[ "$(tr -d '\r' < "$WORK/wparams.dat" | head -n 2 | paste -sd,)" = "230,250" ] || fail "wparams.dat place"
[ "$(tr -d '\r' < "$WORK/wparams.dat" | wc -l)" = 4 ] || fail "wparams.dat has not 4 lines"

# ---- second run: open the saved database ----------------------------------------------------
start_program
click $(( WX + 74 )) $(( CY + 12 ))
OPEN=$(wait_window "Open Database") || fail "no Open dialog"
sleep 0.3
type_text "$DB"
key Return
wait_gone "$OPEN" || fail "Open stayed open"
sleep 0.5
TITLE=$(xdotool getwindowname "$MAIN")
[ "$TITLE" = "Zendrel 5 - $DB" ] || fail "caption is '$TITLE'"
# The "All Links" tab, the first one under the list: the tab strip lies on the window's bottom
# edge, 27 pixels high.
click $(( WX + 37 )) $(( WY + WH - 27 + 10 ))
import -window "$MAIN" "$WORK/reopened.png"
shot 5-reopened
# The list (client 8,64 and below) shows its rows in blue: count the pixel lines that hold blue
# text; three rows are well over 15 such lines, one row is under 15.
LIST_W=$(( WW - 30 - 4 ))
BLUE_LINES=$(convert "$WORK/reopened.png" -crop "${LIST_W}x150+10+$(( MENU + 66 ))" +repage txt:- |
    awk -F'[ ,:()]+' 'NR > 1 { if ($3 < 90 && $4 < 90 && $5 > 150) rows[$2] = 1 }
                      END { print length(rows) }')
[ "$BLUE_LINES" -ge 15 ] && [ "$BLUE_LINES" -le 60 ] || fail "the list shows $BLUE_LINES lines of blue text"

click $(( WX + 744 )) $(( CY + 12 ))
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Exit"

# ---- the keys: open, search, clear the search, delete, undo, quit ------------------------------
start_program
rm -f "$WORK/opened.txt"
KEY_ROW_Y=$(( CY + 64 + 26 ))
visit_row() { click $(( WX + 60 )) "$KEY_ROW_Y"; key Return; }
# Without a window manager the keyboard goes where the pointer clicked last.
click $(( WX + 60 )) "$KEY_ROW_Y"
key ctrl+o
OPEN=$(wait_window "(Import Zendrel|Open) Database") || fail "Ctrl+O showed no Open dialog"
sleep 0.3
type_text "$DB"
key Return
wait_gone "$OPEN" || fail "Open stayed open"
sleep 0.5
# Ctrl+F, a word, Enter: the one link that has it.
key ctrl+f
type_text "news"
key Return
visit_row
wait_opened 1 || fail "the search's row opened nothing"
[ "$(opened 1)" = "https://news.example.org/" ] || fail "the search for news showed '$(opened 1)'"
# Escape in the search box: the tab shown before ("default", My Homepage alone) comes back.
key ctrl+f
key Escape
visit_row
wait_opened 2 || fail "the row after Escape opened nothing"
[ "$(opened 2)" = "https://home.example.net/" ] || fail "after Escape the list showed '$(opened 2)'"
# Delete asks, Ctrl+Z brings the link back.
click $(( WX + 60 )) "$KEY_ROW_Y"
key Delete
BOX=$(wait_window "Delete") || fail "Delete asked nothing"
shot 5-delete-question
key Return
wait_gone "$BOX" || fail "the delete question stayed open"
visit_row
sleep 0.5
[ -z "$(opened 3)" ] || fail "the deleted link's row still opened '$(opened 3)'"
key ctrl+z
visit_row
wait_opened 3 || fail "the link Ctrl+Z brought back opened nothing"
[ "$(opened 3)" = "https://home.example.net/" ] || fail "after Ctrl+Z the list showed '$(opened 3)'"
# Ctrl+Q asks to save the changes first; No ends the program and leaves the file as it was.
key ctrl+q
BOX=$(wait_window "Save") || fail "Ctrl+Q did not ask to save"
key alt+n
for _ in $(seq 1 50); do kill -0 "$PROGRAM" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM" 2>/dev/null && fail "the program did not end on Ctrl+Q"
[ "$(sed -n 2p "$DB" | tr -d '\r')" = 3 ] || fail "Ctrl+Q with No changed the database"

# ---- window parameters nobody could see -------------------------------------------------------
# The default database is the new one of the first start again (links.zdd, never saved).
# The screen is 1280 x 900; the least size holds the tool bar (to x 867).
for params in "0 0 0 0" "2000000000 2000000000 2000000000 2000000000" "-3000 -3000 -1 -1"; do
    printf '%s\r\n' $params > "$WORK/wparams.dat"
    start_program
    xwininfo -id "$MAIN" | grep -q IsViewable || fail "window not mapped with wparams $params"
    [ "$WX" -ge 0 ] && [ "$WY" -ge 0 ] && [ $(( WX + WW )) -le 1280 ] && [ $(( WY + WH )) -le 900 ] ||
        fail "window at $WX,$WY ${WW}x$WH is not on the screen with wparams $params"
    [ "$WW" -ge 869 ] && [ "$WH" -ge 200 ] || fail "window of ${WW}x$WH with wparams $params"
    kill "$PROGRAM"; wait "$PROGRAM" 2>/dev/null || true
done

# ---- the least size: rip through the dialog's list, tabs at once, a refill at the top ----------
cat > "$WORK/bookmarks.html" <<HTML
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<DL><p>
    <DT><A HREF="https://top.example.org/">Top Link</A>
    <DT><H3 ADD_DATE="1700000000">Many</H3>
    <DL><P>
$(for i in $(seq 101 260); do echo "        <DT><A HREF=\"https://many.example.org/$i\">Many $i</A>"; done)
    </DL><P>
</DL><P>
HTML
printf '%s\r\n' 40 30 1 1 > "$WORK/wparams.dat"
# Start on the tab at index 1 ("default" of the new database).
sed -i '3s/.*/1\r/' "$OPTIONS"
rm -f "$WORK/opened.txt"
start_program
[ "$WX $WY" = "40 30" ] || fail "a 1 x 1 window moved to $WX,$WY"
[ "$WW" -ge 869 ] && [ "$WW" -lt 875 ] || fail "the least window is $WW wide"
shot 6-least-size
import -window "$MAIN" "$WORK/least.png"
[ -n "$SHOTS" ] && cp "$WORK/least.png" "$SHOTS/least-window.png"

# Rip: in the open dialog go to the folder, then take the first file its list shows.
click $(( WX + 184 )) $(( CY + 12 ))
wait_window "Rip Links \(import\)" >/dev/null || fail "no rip dialog"
key Return
OPEN=$(wait_window "Import HTML File") || fail "no open dialog"
sleep 0.3
type_text "$WORK/"
key Return
sleep 0.5
shot 7-rip-dialog
key shift+Tab End Home
key Return
BOX=$(wait_window "Import HTML files") || fail "bookmarks.html was not picked from the dialog"
key Return
sleep 0.3
# The window shows "default"; the folder's tab is there at once, next to it.
LIST_ROW_Y=$(( CY + 64 + 26 ))
visit_first_row() { click $(( WX + 60 )) "$LIST_ROW_Y"; key Return; }
click $(( WX + 60 )) "$LIST_ROW_Y" # the keyboard is the window's again after the message
key ctrl+Tab
visit_first_row
wait_opened 1 || fail "the first row of the folder's tab opened nothing"
[ "$(opened 1)" = "https://many.example.org/101" ] ||
    fail "Ctrl+Tab showed '$(opened 1)' first, not the folder's tab"
# Scrolled to the end of the folder, a refill (Ctrl+Tab comes round to All Links) opens at the top.
click $(( WX + 60 )) "$LIST_ROW_Y"
key End
sleep 0.3
key ctrl+Tab
shot 8-refilled
visit_first_row
wait_opened 2 || fail "the refilled list's first row opened nothing"
[ "$(opened 2)" = "https://top.example.org/" ] || fail "the refilled list showed '$(opened 2)' first"
kill "$PROGRAM"; wait "$PROGRAM" 2>/dev/null || true
echo "window_e2e: passed"
