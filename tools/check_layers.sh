#!/usr/bin/env bash
# Fails when an include runs against the layers: core includes nothing of gui or cli, cli nothing
# of gui, and the folders of each library include each other in no cycle.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

bad=$(grep -rnE '#include "(gui|cli)/' src/core || true)
if [ -n "$bad" ]; then
    echo "check_layers: the core includes a gui or cli header:"; echo "$bad"; status=1
fi
bad=$(grep -rnE '#include "gui/' src/cli || true)
if [ -n "$bad" ]; then
    echo "check_layers: zendrel-cli includes a gui header:"; echo "$bad"; status=1
fi

# One edge per include from one folder to another of the same library; tsort finds any loop.
for lib in ${CHECK_LAYERS_LIBS:-core}; do
    edges=$(grep -rnoE '#include "'"$lib"'/[a-z]+/' "src/$lib" |
        sed -E 's#^src/'"$lib"'/([a-z]+)/[^:]*:[0-9]+:\#include "'"$lib"'/([a-z]+)/#\1 \2#' |
        awk '$1 != $2' | sort -u)
    if [ -n "$edges" ] && ! loops=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) ; then
        echo "check_layers: the folders of src/$lib include each other in a cycle:"; echo "$loops"
        status=1
    elif [ -n "${loops:-}" ]; then
        echo "check_layers: the folders of src/$lib include each other in a cycle:"; echo "$loops"
        status=1
    fi
done
exit $status
