#!/usr/bin/env bash
# Runs two builds of zendrel-cli on the same generated files and compares every output byte for
# byte: the databases an import writes, the four reports (list, table, bookmarks and XBEL; all
# links and each scope), the list with and without a sort or a search, and a converted database.
#
#   bench/compare_outputs.sh OLD_CLI NEW_CLI DATA_DIR [SIZES...]
#
# DATA_DIR holds (or receives, through GEN=path/to/zendrel-gen) dbN.zdd and bmN.htm for each size;
# SIZES default to 10000 100000. Exit status 0 when every output is the same.
set -uo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
mkdir -p "$3"
data=$(realpath "$3")
shift 3
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
gen=${GEN:-$(dirname "$new")/../bench/zendrel-gen}
work=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && echo "outputs kept in $work"
failures=0
checks=0

# run SIDE NAME ARGS...: runs one side's cli in its own folder; stdout, stderr and the exit status
# are kept as files named after NAME.
run() {
    local side=$1 name=$2
    shift 2
    local cli=$old
    [ "$side" = new ] && cli=$new
    mkdir -p "$work/$side"
    (cd "$work/$side" && "$cli" "$@" > "$name.out" 2> "$name.err"; echo $? > "$name.status")
}

# same FILE...: compares each file of the old side with the new side's.
same() {
    for f in "$@"; do
        checks=$((checks + 1))
        if ! cmp -s "$work/old/$f" "$work/new/$f"; then
            echo "DIFFERS: $f"
            cmp "$work/old/$f" "$work/new/$f" | head -1
            failures=$((failures + 1))
        fi
    done
}

# both NAME ARGS...: runs both sides and compares output, errors and status.
both() {
    local name=$1
    shift
    run old "$name" "$@"
    run new "$name" "$@"
    same "$name.out" "$name.err" "$name.status"
}

for n in "${sizes[@]}"; do
    db=$data/db$n.zdd
    bm=$data/bm$n.htm
    [ -f "$db" ] || "$gen" db "$db" "$n"
    [ -f "$bm" ] || "$gen" bookmarks "$bm" "$n"
    for side in old new; do
        mkdir -p "$work/$side"
        cp "$db" "$work/$side/db$n.zdd"
        cp "$db" "$work/$side/conv$n.zdd"
        cp "$db" "$work/$side/into$n.zdd"
        rm -f "$work/$side/new$n.zdd"
    done
    both "import-new$n" import "new$n.zdd" "$bm"
    both "import-again$n" import "new$n.zdd" "$bm"
    both "import-into$n" import "into$n.zdd" "$bm"
    same "new$n.zdd" "into$n.zdd"
    both "import-text$n" import-text "text$n.zdd" "$bm"
    same "text$n.zdd"
    for kind in list table bookmarks xbel; do
        both "export-$kind$n" export "db$n.zdd" "$kind" "report-$kind$n.htm"
        both "export-$kind-cat$n" export "db$n.zdd" "$kind" "report-$kind-cat$n.htm" --category cat7
        both "export-$kind-search$n" export "db$n.zdd" "$kind" "report-$kind-search$n.htm" --search news
        both "export-$kind-view$n" export "new$n.zdd" "$kind" "report-$kind-view$n.htm" --view "My Favorites"
        same "report-$kind$n.htm" "report-$kind-cat$n.htm" "report-$kind-search$n.htm" "report-$kind-view$n.htm"
    done
    both "list$n" list "db$n.zdd"
    both "list-new$n" list "new$n.zdd"
    both "list-cat$n" list "db$n.zdd" --category cat7
    both "list-view$n" list "db$n.zdd" --view Popular
    for caption in Description URL "# Visits" "Cat 1" "Cat 2" fav; do
        key=${caption//[^A-Za-z0-9]/}
        both "list-sort-$key$n" list "db$n.zdd" --sort "$caption"
        both "list-sort-desc-$key$n" list "new$n.zdd" --sort "$caption" --descending
    done
    both "list-search$n" list "db$n.zdd" --search news
    both "list-search-accented$n" list "db$n.zdd" --search "CAFÉ"
    both "list-search-sorted$n" list "new$n.zdd" --search article --sort URL
    both "convert$n" convert "conv$n.zdd"
    same "conv$n.zdd"
    echo "$n links: compared"
done
echo "$checks outputs compared, $failures differ"
[ "$failures" -eq 0 ]
