#!/usr/bin/env bash
# Fails on an include that reaches a folder its layer does not link. The layers are the
# tavo_<folder> libraries of the folders' CMakeLists.txt (tavo_platform_ui is platform's): a
# folder may include itself and the folders its library links, directly or through the
# libraries they link; links that go round in a circle fail. tests/<folder>/ may include what
# its folder may, the tests of those folders, and tests/common.
set -uo pipefail
cd "$(dirname "$0")/.."
folders=(resources platform model document interchange library view dialogs librarypane app)

declare -A links # folder -> the folders its libraries link
rc=0
for folder in "${folders[@]}"; do
    # Each tavo_layer(name SOURCES ... LINKS ...) call of the folder, on one line.
    calls=$(tr '\n' ' ' <"$folder/CMakeLists.txt" | grep -oE 'tavo_layer\([^)]*\)')
    [ -n "$calls" ] || { echo "$folder/CMakeLists.txt: no tavo_layer library" >&2; rc=1; }
    while read -r call; do
        [ -n "$call" ] || continue
        for lib in $(sed -E 's/.*LINKS//; s/\)$//' <<<"$call" | grep -oE '\btavo_[a-z_]+'); do
            target=${lib#tavo_}
            target=${target%_ui}
            [ "$target" = "$folder" ] || links[$folder]+=" $target"
        done
    done <<<"$calls"
done

# Everything a folder reaches through its links; a folder that reaches itself is in a circle.
declare -A reach
for folder in "${folders[@]}"; do
    seen=" " todo=${links[$folder]:-}
    while [ -n "${todo// /}" ]; do
        next=
        for f in $todo; do
            case $seen in *" $f "*) continue ;; esac
            seen+="$f "
            next+=" ${links[$f]:-}"
        done
        todo=$next
    done
    case $seen in *" $folder "*)
        echo "$folder/CMakeLists.txt: its links lead back to $folder" >&2
        rc=1 ;;
    esac
    reach[$folder]="$seen$folder "
done

check() { # check <folder to scan> <folder whose reach applies> [tests/]
    local dir=$1 own=$2 prefix=${3:-}
    [ -d "$dir" ] || return 0
    while IFS=: read -r file line target; do
        local top=${target%%/*}
        if [ -n "$prefix" ]; then
            [ "$top" = tests ] || continue
            target=${target#tests/}
            top=${target%%/*}
            [ "$top" = common ] && continue
        fi
        [ -n "${reach[$top]+x}" ] || continue
        case ${reach[$own]} in *" $top "*) continue ;; esac
        echo "$file:$line: includes \"$prefix$target\", which $own does not link" >&2
        rc=1
    done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[^"]+"' "$dir" \
             | sed -E 's/#include "([^"]+)"/\1/')
}
for folder in "${folders[@]}"; do
    check "$folder" "$folder"
    check "tests/$folder" "$folder"
    check "tests/$folder" "$folder" tests/
done
[ $rc -eq 0 ] && echo "layers: every include is of a folder its layer links"
exit $rc
