#!/usr/bin/env bash
# Runs scripts/non-free.sh on sample apt folders: the sources of a stock installation, whose
# `non-free-firmware` is not the component Triangle needs, get non-free; sources that already
# offer it stay byte for byte as they were.
set -uo pipefail
script=$(cd "$(dirname "$0")/../../scripts" && pwd)/non-free.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
    echo "FAIL: $case_name: $*" >&2
    failures=$((failures + 1))
}

# new_case <name>: an empty apt folder of the case's own in $apt.
new_case() {
    case_name=$1
    apt=$tmp/$1
    mkdir -p "$apt/sources.list.d"
}

check() { TAVO_APT_DIR=$apt "$script" check; }
enable() { TAVO_APT_DIR=$apt "$script" enable || fail "enable exited $?"; }

# expect_changed <file> <expected content>: enable turns the sources into the expected ones,
# which check then accepts, and a second enable changes nothing.
expect_changed() {
    check && fail "non-free taken as enabled before the change"
    enable
    [ "$(cat "$1")" = "$2" ] || fail "$(printf 'sources after enable:\n%s\nexpected:\n%s' "$(cat "$1")" "$2")"
    check || fail "non-free not seen as enabled after the change"
    expect_unchanged
}

# expect_unchanged: check accepts the sources and enable leaves every file as it was.
expect_unchanged() {
    check || fail "non-free not seen as enabled"
    local before
    before=$(cd "$apt" && find . -type f -exec md5sum {} + | sort)
    enable
    [ "$(cd "$apt" && find . -type f -exec md5sum {} + | sort)" = "$before" ] ||
        fail "enable changed sources that offer non-free"
}

stock_stanza() { # stock_stanza <suite> <uri> <components>
    printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: %s\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$2" "$1" "$3"
}

new_case deb822-stock
{
    stock_stanza 'bookworm bookworm-updates' http://deb.debian.org/debian 'main non-free-firmware'
    echo
    stock_stanza bookworm-security http://deb.debian.org/debian-security 'main non-free-firmware'
} >"$apt/sources.list.d/debian.sources"
expect_changed "$apt/sources.list.d/debian.sources" "$(
    stock_stanza 'bookworm bookworm-updates' http://deb.debian.org/debian 'main non-free-firmware non-free'
    echo
    stock_stanza bookworm-security http://deb.debian.org/debian-security 'main non-free-firmware non-free'
)"

new_case deb822-already-on
stock_stanza bookworm http://deb.debian.org/debian 'main contrib non-free non-free-firmware' \
    >"$apt/sources.list.d/debian.sources"
expect_unchanged

# non-free only in a disabled stanza, one of source packages only, and a commented-out line.
new_case deb822-not-enabled
{
    stock_stanza bookworm http://deb.debian.org/debian 'main non-free-firmware'
    echo
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main non-free\n'
    echo
    stock_stanza bookworm http://deb.debian.org/debian 'main non-free'
    echo 'Enabled: no'
    echo
    echo '# Components: main non-free'
} >"$apt/sources.list.d/debian.sources"
check && fail "non-free taken as enabled from a disabled, source-only or commented stanza"
enable
grep -qx 'Components: main non-free-firmware non-free' "$apt/sources.list.d/debian.sources" ||
    fail "the stock stanza did not get non-free"

new_case one-line-stock
printf '%s\n' \
    '# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main non-free' \
    'deb http://deb.debian.org/debian/ bookworm main non-free-firmware' \
    'deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware' \
    'deb http://security.debian.org/debian-security bookworm-security main non-free-firmware' \
    'deb [arch=amd64 signed-by=/usr/share/keyrings/other.gpg] https://example.org/apt stable main' \
    >"$apt/sources.list"
expect_changed "$apt/sources.list" "$(printf '%s\n' \
    '# deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main non-free' \
    'deb http://deb.debian.org/debian/ bookworm main non-free-firmware non-free' \
    'deb-src http://deb.debian.org/debian/ bookworm main non-free-firmware' \
    'deb http://security.debian.org/debian-security bookworm-security main non-free-firmware non-free' \
    'deb [arch=amd64 signed-by=/usr/share/keyrings/other.gpg] https://example.org/apt stable main')"

new_case one-line-already-on
printf '%s\n' \
    'deb [arch=amd64] http://deb.debian.org/debian bookworm main non-free' \
    'deb http://deb.debian.org/debian bookworm-updates main' >"$apt/sources.list"
expect_unchanged

# non-free only in a list of its own beside the stock deb822 sources.
new_case one-line-beside-deb822
stock_stanza bookworm http://deb.debian.org/debian 'main non-free-firmware' \
    >"$apt/sources.list.d/debian.sources"
echo 'deb http://deb.debian.org/debian bookworm non-free' >"$apt/sources.list.d/extra.list"
expect_unchanged

new_case no-debian-sources
echo 'deb https://example.org/apt stable main non-free-firmware' >"$apt/sources.list"
expect_changed "$apt/sources.list.d/tavopcb-non-free.list" \
    'deb http://deb.debian.org/debian bookworm non-free'

[ $failures -eq 0 ] && echo "non-free: all cases pass"
[ $failures -eq 0 ]
