#!/usr/bin/env bash
# Whole-process figures of zendrel-cli and the window start-up on files made by zendrel-gen: the
# median of five runs of wall time, processor time (user + system) and peak memory, from
# /usr/bin/time.
#
#   bench/measure.sh BUILD_DIR DATA_DIR [SIZES...]
#   AGAINST=OLD_BUILD_DIR bench/measure.sh BUILD_DIR DATA_DIR [SIZES...]
#
# BUILD_DIR holds src/zendrel-cli, bench/zendrel-gen and bench/zendrel-startup. With AGAINST,
# each run of a command is followed by the same run of the other build, so both meet the same
# load on a shared machine, and both columns are printed (new first). DATA_DIR receives the
# generated files (made once per size). SIZES default to 10000 100000; RUNS to 5.
set -euo pipefail
builds=("$(realpath "$1")")
[ -n "${AGAINST:-}" ] && builds+=("$(realpath "$AGAINST")")
data=$2
shift 2
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
gen=${builds[0]}/bench/zendrel-gen
mkdir -p "$data"
data=$(realpath "$data")
runs=${RUNS:-5}
export QT_QPA_PLATFORM=offscreen

# middle FILE COLUMN: the median of one column.
middle() {
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

# run LABEL PREPARE ARGS...: ARGS with "@cli"/"@startup" standing for each build's program;
# PREPARE (a shell snippet) runs untimed before each run.
run() {
    local label=$1 prepare=$2
    shift 2
    local b times line=""
    for b in "${!builds[@]}"; do : > "/tmp/zdmeasure.$$.$b"; done
    for _ in $(seq "$runs"); do
        for b in "${!builds[@]}"; do
            local args=() a
            for a in "$@"; do
                a=${a//@cli/${builds[$b]}/src/zendrel-cli}
                args+=("${a//@startup/${builds[$b]}/bench/zendrel-startup}")
            done
            eval "$prepare"
            local start end
            start=$(date +%s%N)
            /usr/bin/time -o "/tmp/zdmeasure.$$.one" -f "%U %S %M" "${args[@]}" > /dev/null 2>&1 || true
            end=$(date +%s%N)
            read -r user sys rss < <(tail -n 1 "/tmp/zdmeasure.$$.one")
            echo "$(( (end - start) / 1000000 )) $(echo "($user + $sys) * 1000" | bc) $rss" >> "/tmp/zdmeasure.$$.$b"
        done
    done
    for b in "${!builds[@]}"; do
        times=/tmp/zdmeasure.$$.$b
        line+=$(printf ' | %5d ms %5.0f ms cpu %4d MB' "$(middle "$times" 1)" "$(middle "$times" 2)" \
            "$(( $(middle "$times" 3) / 1024 ))")
        rm -f "$times"
    done
    rm -f "/tmp/zdmeasure.$$.one"
    printf '%-42s%s\n' "$label" "$line"
}

for n in "${sizes[@]}"; do
    db=$data/db$n.zdd
    bm=$data/bm$n.htm
    [ -f "$db" ] || "$gen" db "$db" "$n"
    [ -f "$bm" ] || "$gen" bookmarks "$bm" "$n"
    work=$data/work$n
    mkdir -p "$work/window"
    cp -n "$db" "$work/window/links.zdd"
    echo "== $n links (database $(du -m "$db" | cut -f1) MB, bookmark file $(du -m "$bm" | cut -f1) MB)"
    run "rip the bookmark file into a new database" "rm -f $work/new.zdd $work/new.zdd.bak" @cli import "$work/new.zdd" "$bm"
    run "rip it again (every link known)" "" @cli import "$work/new.zdd" "$bm"
    run "export bookmarks" "" @cli export "$db" bookmarks "$work/out.htm"
    run "export table" "" @cli export "$db" table "$work/out.htm"
    run "list (load and print)" "" @cli list "$db"
    run "list --sort Description" "" @cli list "$db" --sort Description
    run "list --search news" "" @cli list "$db" --search news
    run "list --format json" "" @cli list "$db" --format json
    run "list --format csv" "" @cli list "$db" --format csv
    run "convert (load and save)" "cp $db $work/conv.zdd" @cli convert "$work/conv.zdd"
    run "window shown (offscreen)" "" sh -c "cd $work/window && exec @startup"
done
