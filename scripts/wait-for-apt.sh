#!/usr/bin/env bash
# scripts/wait-for-apt.sh <seconds> <lock file...>: waits while another program (apt,
# unattended-upgrades, a software centre) holds one of the package manager's lock files, saying
# once which program it waits for. Exits 0 once none is held, 1 when one still is after the time.
# The holders are read from /proc/locks, which needs no rights.
set -uo pipefail
limit=$1
shift

# The process id holding a lock on the file, if any process does.
holder() {
    [ -e "$1" ] || return 0
    local id
    id=$(printf '%02x:%02x:%s' $(stat -c '%Hd %Ld %i' "$1")) || return 0
    # "1: POSIX  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; waiters' lines have "->".
    awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks 2>/dev/null
}

said=""
deadline=$((SECONDS + limit))
while :; do
    held=""
    for file in "$@"; do
        pid=$(holder "$file")
        if [ -n "$pid" ]; then
            held=$file
            break
        fi
    done
    [ -z "$held" ] && exit 0
    if [ "$said" != "$pid $held" ]; then
        name=$(cat "/proc/$pid/comm" 2>/dev/null) || name="another program"
        echo "setup: waiting for $name (process $pid), which holds $held, to finish (at most ${limit} s)"
        said="$pid $held"
    fi
    [ "$SECONDS" -ge "$deadline" ] && exit 1
    sleep 1
done
