#!/usr/bin/env bash
# scripts/with-wm.sh <command...>: runs the command on a display of its own, a virtual X server
# with the openbox window manager, for the tests that depend on window activation and focus.
# Each run picks a free display, so tests can run in parallel.
set -uo pipefail
tmp=$(mktemp -d)
trap 'kill ${wm:-} ${xvfb:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"' EXIT
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
# Both come up within a moment on an idle machine, and within many seconds on a loaded one.
for _ in $(seq 600); do
    [ -s "$tmp/display" ] && break
    sleep 0.05
done
if [ ! -s "$tmp/display" ]; then
    echo "with-wm: the virtual X server did not start" >&2
    cat "$tmp/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
HOME="$tmp" openbox --sm-disable >"$tmp/wm.log" 2>&1 &
wm=$!
# The window manager owns the screen once it has set its supporting-window property.
managed=false
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { managed=true; break; }
    sleep 0.05
done
if ! $managed; then
    echo "with-wm: the window manager did not start" >&2
    cat "$tmp/wm.log" >&2
    exit 1
fi
export QT_QPA_PLATFORM=xcb
"$@"
