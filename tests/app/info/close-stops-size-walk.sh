#!/usr/bin/env bash
# The real program, shown on an X display, measures "/" in its info window (or, with "list",
# in the details pane of a list window holding "/"); closing the window must end the process
# at once instead of when the walk is done.
# Usage: close-stops-size-walk.sh PROGRAM [info|list]. Skips (77) without xvfb-run or xdotool.
set -u
program=$1
action=${2:-info}
command -v xdotool >/dev/null || { echo "xdotool missing"; exit 77; }
# A display of its own: the keys sent here must not reach tests that read the held keys.
if [ -z "${TARNWELL_OWN_DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 77; }
    exec env TARNWELL_OWN_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state \
    XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache QT_QPA_PLATFORM=xcb
# The first list window selects its first row, so its details pane measures "/".
mkdir -p "$XDG_CONFIG_HOME/Tarnwell"
printf '[General]\ndropAction=%s\n' "$action" >"$XDG_CONFIG_HOME/Tarnwell/Tarnwell.ini"

"$program" / >"$home/out.txt" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
if [ -z "$window" ]; then
    echo "no window appeared"
    kill "$pid" 2>/dev/null
    exit 1
fi
xdotool key --window "$window" ctrl+w
# Far below the time a walk of "/" takes, far above what ending the process takes.
for _ in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "still running 2 s after its last window closed"
    kill "$pid"
    exit 1
fi
wait "$pid"
echo "ended after its window closed (exit status $?)"
