#!/usr/bin/env bash
# Fails on an include from a lower layer to a higher one. Layers from the ground; folders on
# one line are the same layer and may include each other. tests/<folder>/ may include its
# layer and below, the tests of those layers, and tests/common.
set -uo pipefail
cd "$(dirname "$0")/.."
layers=(
    "platform resources"
    "model"
    "document"
    "interchange library"
    "view"
    "dialogs librarypane"
    "app"
)
declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do rank[$folder]=$i; done
done
rank[common]=-1 # tests/common: the shared test main, open to every test folder

rc=0
check() { # check <folder to scan> <rank of its layer> [prefix of included test folders]
    local dir=$1 own=$2 prefix=${3:-}
    [ -d "$dir" ] || return 0
    while IFS=: read -r file line target; do
        local top=${target%%/*}
        [ -n "$prefix" ] && { [ "$top" = tests ] || continue; target=${target#tests/}; top=${target%%/*}; }
        [ -n "${rank[$top]+x}" ] || continue
        if [ "${rank[$top]}" -gt "$own" ]; then
            echo "$file:$line: includes \"$prefix$target\" from a higher layer" >&2
            rc=1
        fi
    done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[^"]+"' "$dir" \
             | sed -E 's/#include "([^"]+)"/\1/')
}
for folder in "${!rank[@]}"; do
    [ "$folder" = common ] && continue
    check "$folder" "${rank[$folder]}"
    check "tests/$folder" "${rank[$folder]}"
    check "tests/$folder" "${rank[$folder]}" tests/
done
[ $rc -eq 0 ] && echo "layers: no include reaches upwards"
exit $rc
