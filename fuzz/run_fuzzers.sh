#!/usr/bin/env bash
# Runs every fuzz program of a fuzz build for SECONDS each, PARALLEL at a time, from the seeds
# (fuzz/seeds/TARGET, the inputs once found in tests/fixtures/fuzz/TARGET, the test fixtures of
# the target's kind) and the corpus earlier runs grew. Prints executions, coverage and what was
# found per target; fails when any target found a crash, a leak or a hang.
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS [PARALLEL]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:?build folder}")
SECONDS_EACH=${2:?seconds per target}
PARALLEL=${3:-1}
export ROOT BUILD SECONDS_EACH

run_one() {
    local bin=$1 name
    name=$(basename "$bin")
    name=${name#fuzz_}
    local corpus="$BUILD/fuzz-corpus/$name" artifacts="$BUILD/fuzz-artifacts/$name"
    local log="$BUILD/fuzz-logs/$name.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    local seeds=("$ROOT/fuzz/seeds/$name")
    [ -d "$ROOT/tests/fixtures/fuzz/$name" ] && seeds+=("$ROOT/tests/fixtures/fuzz/$name")
    local fixtures=
    case $name in
    database | old_database) fixtures='*.zdd' ;;
    bookmarks) fixtures='*.html' ;;
    xbel | remote_xbel) fixtures='*.xbel' ;;
    chromium) fixtures='*.json' ;;
    esac
    if [ -n "$fixtures" ]; then
        for f in "$ROOT"/tests/fixtures/$fixtures; do
            [ -f "$f" ] && cp -n "$f" "$corpus/" 2>/dev/null || true
        done
    fi
    local status=0
    # The fuzzer stops itself after SECONDS; the outer limit only catches a run that cannot.
    timeout --kill-after=10 $((SECONDS_EACH + 120)) "$bin" -max_total_time="$SECONDS_EACH" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "${seeds[@]}" >"$log" 2>&1 || status=$?
    local execs cov ft found
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
    cov=$(grep -oE '(DONE|pulse|NEW|REDUCE|INITED) +cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 |
        sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+)/\1 \2/' || true)
    ft=${cov#* }
    cov=${cov% *}
    found=$(find "$artifacts" -type f | wc -l)
    printf '%-14s executions %-10s coverage %-6s features %-6s corpus %-5s findings %s (exit %s)\n' \
        "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$(find "$corpus" -type f | wc -l)" "$found" \
        "$status"
    if [ "$status" -ne 0 ]; then
        echo "fuzz_$name failed; its log is $log:" >&2
        grep -E 'ERROR|fuzz check failed|SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
        return 1
    fi
}
export -f run_one

mapfile -t bins < <(find "$BUILD/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#bins[@]} -gt 0 ] || { echo "run_fuzzers: no fuzz programs in $BUILD/fuzz" >&2; exit 1; }
printf '%s\n' "${bins[@]}" | xargs -P "$PARALLEL" -I{} bash -c 'run_one "$@"' _ {}
