#!/usr/bin/env bash
# scripts/non-free.sh check|enable: whether apt offers Debian's non-free component (Triangle
# lives there), and turning it on where it is not. `check` exits 0 when an enabled source lists
# the component; `enable` adds it to Debian's own sources and leaves them alone when it is on.
# A component is a whole word: `non-free-firmware`, which a stock installation enables, is
# another component. TAVO_APT_DIR points both at another folder than /etc/apt (for tests).
set -euo pipefail
apt_dir=${TAVO_APT_DIR:-/etc/apt}
list=$apt_dir/sources.list
deb822=$apt_dir/sources.list.d/debian.sources

# Runs the command as root when the file it changes is not writable as we are.
as_owner_of() {
    local file=$1
    shift
    if [ -w "$file" ] || { [ ! -e "$file" ] && [ -w "$(dirname "$file")" ]; }; then
        "$@"
    else
        sudo "$@"
    fi
}

# The sources that list non-free in an enabled entry, one line each: one-line `deb` entries
# (options in brackets skipped) and deb822 stanzas whose types include `deb`.
non_free_sources() {
    local f
    for f in "$list" "$apt_dir"/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '{ sub(/#.*/, ""); gsub(/\[[^]]*\]/, "") }
             $1 == "deb" { for (i = 4; i <= NF; ++i) if ($i == "non-free") { print FILENAME; next } }' "$f"
    done
    for f in "$apt_dir"/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'function flush() { if (deb && enabled && nonfree) print FILENAME; deb = 0; enabled = 1; nonfree = 0 }
             BEGIN { enabled = 1 }
             /^[ \t]*#/ { next }
             /^[ \t]*$/ { flush(); next }
             { field = tolower($1) }
             field == "types:" { for (i = 2; i <= NF; ++i) if ($i == "deb") deb = 1 }
             field == "enabled:" { enabled = tolower($2) != "no" }
             field == "components:" { for (i = 2; i <= NF; ++i) if ($i == "non-free") nonfree = 1 }
             END { flush() }' "$f"
    done
}

enable() {
    if [ -f "$deb822" ]; then
        as_owner_of "$deb822" sed -i -E \
            '/^Components:/{/[[:space:]]non-free([[:space:]]|$)/!s/[[:space:]]*$/ non-free/}' "$deb822"
    elif [ -f "$list" ] && grep -qE '^[[:space:]]*deb[[:space:]].*[./]debian\.org/' "$list"; then
        # Debian's own one-line entries, not those of other archives in the same file.
        as_owner_of "$list" sed -i -E \
            '/^[[:space:]]*deb[[:space:]].*[./]debian\.org\//{/[[:space:]]non-free([[:space:]]|$)/!s/[[:space:]]*$/ non-free/}' "$list"
    else
        local added=$apt_dir/sources.list.d/tavopcb-non-free.list
        echo 'deb http://deb.debian.org/debian bookworm non-free' |
            as_owner_of "$added" tee "$added" >/dev/null
    fi
}

case ${1:-} in
check) [ -n "$(non_free_sources)" ] ;;
enable) [ -n "$(non_free_sources)" ] || enable ;;
*)
    echo "usage: $0 check|enable" >&2
    exit 2
    ;;
esac
