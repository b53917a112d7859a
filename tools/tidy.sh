#!/usr/bin/env bash
# clang-tidy, with the checks of .clang-tidy, over the project's own sources (src, tests, bench,
# fuzz; not the files the build generates), read from a build folder's compile_commands.json.
# Prints the findings only and fails on any.
#
# usage: tools/tidy.sh BUILD_DIR [JOBS [PATHS]]
#   PATHS: a pattern of the files to check, from the repository root (default: (src|tests|bench|fuzz)/)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder with compile_commands.json}
jobs=${2:-$(nproc)}
paths=${3:-(src|tests|bench|fuzz)/}
root=$(pwd)
[ -f "$build/compile_commands.json" ] || {
    echo "tidy: no $build/compile_commands.json; configure the build first" >&2
    exit 2
}

start=$SECONDS
esc=$'\e'
status=0
# run-clang-tidy echoes every command it runs; only what clang-tidy says is kept.
run-clang-tidy -p "$build" -j "$jobs" -quiet \
    -clang-tidy-binary "${CLANG_TIDY:-clang-tidy}" \
    -extra-arg=-Wno-unknown-warning-option \
    -header-filter "^$root/(src|tests|bench|fuzz)/.*\\.h\$" \
    "^$root/($paths)" 2>&1 |
    grep -vE "^(\\S*clang-tidy\\S* |($esc\\[[0-9;]*m)*[0-9]+ warnings? generated\\.\$)" ||
    status=${PIPESTATUS[0]}
echo "tidy: $((SECONDS - start)) s, $([ "$status" = 0 ] && echo clean || echo findings above)"
exit "$status"
