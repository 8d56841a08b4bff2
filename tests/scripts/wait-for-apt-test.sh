#!/usr/bin/env bash
# Runs scripts/wait-for-apt.sh on lock files of its own, held as another package manager holds
# apt's: it returns at once when none is held, waits for a held one saying which program holds
# it, and gives up after its time.
set -uo pipefail
script=$(cd "$(dirname "$0")/../../scripts" && pwd)/wait-for-apt.sh
tmp=$(mktemp -d)
holder=""
trap 'end_holder; rm -rf "$tmp"' EXIT
failures=0
# Ends the holder of the lock and its command.
end_holder() {
    [ -n "$holder" ] || return 0
    pkill -P "$holder" sleep
    kill "$holder" 2>/dev/null
    wait "$holder" 2>/dev/null
    holder=""
}
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
free=$tmp/free
held=$tmp/held
touch "$free" "$held"

# hold <seconds>: flock holds $held while its command sleeps for the time, in the background;
# returns once it does.
hold() {
    flock --close "$held" sleep "$1" &
    holder=$!
    local i
    for i in $(seq 100); do
        flock -n "$held" true || return 0
        sleep 0.05
    done
    fail "flock did not take the lock"
}

out=$("$script" 30 "$tmp/missing" "$free")
[ $? -eq 0 ] || fail "a free lock and a missing file are waited for"
[ -z "$out" ] || fail "a free lock is reported: $out"

# The holder lets go once the wait has said what it waits for, however slow the machine.
hold 60
said=$tmp/said
"$script" 60 "$free" "$held" >"$said" &
waiter=$!
for i in $(seq 1200); do
    [ -s "$said" ] && break
    sleep 0.05
done
out=$(cat "$said")
case $out in
"setup: waiting for flock (process $holder), which holds $held, to finish"*) ;;
*) fail "the wait says: $out" ;;
esac
end_holder
wait "$waiter"
rc=$?
[ $rc -eq 0 ] || fail "the wait for a lock let go ends with $rc"

hold 30
"$script" 1 "$held" >/dev/null
[ $? -eq 1 ] || fail "a lock held past the time is not given up on"

[ $failures -eq 0 ] && echo "wait-for-apt: all cases pass"
[ $failures -eq 0 ]
