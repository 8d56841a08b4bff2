#!/usr/bin/env bash
# scripts/with-wm.sh <command...>: runs the command on a display of its own, a virtual X server
# with the openbox window manager, for the tests that depend on window activation and focus.
# Each run picks a free display, so tests can run in parallel.
set -uo pipefail
tmp=$(mktemp -d)
trap 'kill ${wm:-} ${xvfb:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT

# start_display: a virtual X server and the window manager on it, in DISPLAY, once the window
# manager owns the screen (it has set its supporting-window property). Both come up within a
# moment on an idle machine and within many seconds on a loaded one; false when either gives
# up or they are not up after 30 s.
start_display() {
    : >"$tmp/display"
    exec 3>"$tmp/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb=$!
    exec 3>&-
    local i
    for i in $(seq 600); do
        [ -s "$tmp/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || return 1
        sleep 0.05
    done
    [ -s "$tmp/display" ] || return 1
    export DISPLAY=":$(head -n1 "$tmp/display")"
    HOME="$tmp" openbox --sm-disable >"$tmp/wm.log" 2>&1 &
    wm=$!
    for i in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm" 2>/dev/null && kill -0 "$xvfb" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}

# A display that fails to come up is started afresh, twice at most.
for attempt in 1 2 3; do
    start_display && break
    echo "with-wm: attempt $attempt: the virtual display with its window manager did not start" >&2
    cat "$tmp/xvfb.log" "$tmp/wm.log" >&2 2>/dev/null
    kill ${wm:-} ${xvfb:-} 2>/dev/null
    wait 2>/dev/null
    wm= xvfb=
    [ "$attempt" = 3 ] && exit 1
done
export QT_QPA_PLATFORM=xcb
# No session bus: nothing the command does reaches the desktop session's programs or those of
# another run (a bus name taken, a dialog of the desktop's).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"
"$@"
