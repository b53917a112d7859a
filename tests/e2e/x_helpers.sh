# Helpers of the window tests under a private X server, sourced by each of them: waits for a
# window by its title and for it to go, a window's place and size, clicks, keys and typing through
# xdotool, and whether a file holds a line (its line ends read as LF).
# A window with exactly this title, once it shows; prints its id.
wait_window() {
    local title=$1 id
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}
wait_gone() {
    local id=$1
    for _ in $(seq 1 100); do
        xdotool getwindowname "$id" >/dev/null 2>&1 || return 0
        xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
        sleep 0.1
    done
    return 1
}
# A window's place and size: X Y W H.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
key() { xdotool key --delay 50 "$@"; sleep 0.2; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }
holds() { tr -d '\r' < "$1" | grep -qxF "$2"; }
wait_holds() {
    for _ in $(seq 1 100); do holds "$1" "$2" && return 0; sleep 0.1; done
    return 1
}
