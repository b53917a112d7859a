#!/usr/bin/env bash
# Whole-process figures of zendrel-cli and the window start-up: the median of five runs of wall
# time and peak memory (/usr/bin/time), on files made by zendrel-gen.
#
#   bench/measure.sh BUILD_DIR DATA_DIR [SIZES...]
#
# BUILD_DIR holds src/zendrel-cli, bench/zendrel-gen and bench/zendrel-startup. DATA_DIR receives
# the generated files (kept between runs: made once per size). SIZES default to 10000 100000.
set -euo pipefail
build=$(realpath "$1")
data=$2
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
cli=$build/src/zendrel-cli
gen=$build/bench/zendrel-gen
startup=$build/bench/zendrel-startup
mkdir -p "$data"
data=$(realpath "$data")
runs=${RUNS:-5}

# median TIMES_FILE: the middle of the lines "milliseconds KB", each column on its own.
median() {
    local t m
    t=$(cut -d' ' -f1 "$1" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    m=$(cut -d' ' -f2 "$1" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    printf '%6.3f s %5.0f MB' "$(echo "$t / 1000" | bc -l)" "$(echo "$m / 1024" | bc -l)"
}

# run LABEL PREPARE COMMAND...: PREPARE (a shell snippet) runs untimed before each run.
run() {
    local label=$1 prepare=$2
    shift 2
    local times
    times=$(mktemp)
    for _ in $(seq "$runs"); do
        eval "$prepare"
        local start end rss
        start=$(date +%s%N)
        /usr/bin/time -o "$times.one" -f "%M" "$@" > /dev/null 2>&1
        end=$(date +%s%N)
        rss=$(tail -n 1 "$times.one")
        echo "$(( (end - start) / 1000000 )) $rss" >> "$times"
    done
    printf '%-44s %s\n' "$label" "$(median "$times")"
    rm -f "$times" "$times.one"
}

for n in "${sizes[@]}"; do
    db=$data/db$n.zdd
    bm=$data/bm$n.htm
    [ -f "$db" ] || "$gen" db "$db" "$n"
    [ -f "$bm" ] || "$gen" bookmarks "$bm" "$n"
    work=$data/work$n
    mkdir -p "$work"
    echo "== $n links (database $(du -m "$db" | cut -f1) MB, bookmark file $(du -m "$bm" | cut -f1) MB)"
    run "rip the bookmark file into a new database" "rm -f $work/new.zdd" "$cli" import "$work/new.zdd" "$bm"
    run "rip it again into that database (all known)" "" "$cli" import "$work/new.zdd" "$bm"
    run "export bookmarks" "" "$cli" export "$db" bookmarks "$work/out.htm"
    run "export table" "" "$cli" export "$db" table "$work/out.htm"
    run "list (load and print)" "" "$cli" list "$db"
    run "list --sort Description" "" "$cli" list "$db" --sort Description
    run "list --search news" "" "$cli" list "$db" --search news
    run "convert (load and save)" "cp $db $work/conv.zdd" "$cli" convert "$work/conv.zdd"
    if [ -x "$startup" ]; then
        mkdir -p "$work/window"
        cp -n "$db" "$work/window/links.zdd"
        (cd "$work/window" && QT_QPA_PLATFORM=offscreen "$startup" > /dev/null 2>&1 || true)
        ms=$(mktemp)
        for _ in $(seq "$runs"); do
            (cd "$work/window" && QT_QPA_PLATFORM=offscreen "$startup" 2> /dev/null | awk '{ print $4 }') >> "$ms"
        done
        printf '%-44s %s ms (in-process, median)\n' "window shown (offscreen)" "$(sort -n "$ms" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
        rm -f "$ms"
        run "window shown, whole process (offscreen)" "" env QT_QPA_PLATFORM=offscreen sh -c "cd $work/window && exec $startup"
    fi
done
