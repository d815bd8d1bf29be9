#!/bin/bash
# The real program launched with items and the copy or move drop action, no window open: the
# folder panel and then the alert are answered with key presses. The program must live until
# both are answered and the file work is done, then end by itself.
#   copy: plain.txt and dest/newfile.txt into the folder holding plain.txt: the
#         copy-over-itself alert, Continue Copying, newfile.txt copied.
#   move: dest/newfile.txt and other/plain.txt into that folder: newfile.txt moved, the
#         taken plain.txt listed in the failures alert, both plain.txt files kept.
# Usage: drop-launch-alert.sh PROGRAM copy|move [SCREENSHOT.png]. Needs xvfb-run (or an X
# display) and xdotool.
set -u
program=$1
mode=$2
screenshot=${3:-}
# An X server of its own: keys typed here must not reach other tests' windows, and keys other
# tests hold must not change the drop action.
if [ -z "${DROP_LAUNCH_OWN_SERVER:-}" ] && command -v xvfb-run >/dev/null; then
    DROP_LAUNCH_OWN_SERVER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
    echo "skipped: needs an X display and xdotool"
    exit 77
fi

. "$(dirname "$0")/launch-common.sh"

mkdir -p "$XDG_CONFIG_HOME/Tarnwell" "$tmp/work/dest"
mkdir -p "$tmp/work/other"
printf '[General]\ndropAction=%s\n' "$mode" >"$XDG_CONFIG_HOME/Tarnwell/Tarnwell.ini"
printf 'plain' >"$tmp/work/plain.txt"
printf 'other plain' >"$tmp/work/other/plain.txt"
printf 'new' >"$tmp/work/dest/newfile.txt"

# Waits until window $1 (or "none") is gone and another visible window of the program shows;
# prints its id. A panel's own pop-ups go with the panel.
next_window() {
    local gone=$1 ids
    for _ in $(seq 300); do
        ids=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)
        if [ -n "$ids" ] && ! echo "$ids" | grep -qx "$gone"; then
            echo "$ids" | tail -n 1
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

cd "$tmp/work" || fail "no work folder"
if [ "$mode" = copy ]; then
    "$program" plain.txt dest/newfile.txt &
else
    "$program" dest/newfile.txt other/plain.txt &
fi
pid=$!

panel=$(next_window none) || fail "no folder panel appeared"
xdotool windowfocus --sync "$panel"
xdotool type --delay 10 "$tmp/work"
xdotool key Return

if ! alert=$(next_window "$panel"); then
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its alert (folder holds: $(ls "$tmp/work" | tr '\n' ' '))"
    fail "no alert showed"
fi
[ -n "$screenshot" ] && command -v import >/dev/null && import -window "$alert" "$screenshot"
xdotool windowfocus --sync "$alert"
xdotool key Return # Continue Copying, or OK

for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end once its work was done"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ "$(cat "$tmp/work/newfile.txt" 2>/dev/null)" = new ] || fail "newfile.txt was not copied"
[ "$(cat "$tmp/work/plain.txt")" = plain ] || fail "plain.txt changed"
[ "$(cat "$tmp/work/other/plain.txt")" = "other plain" ] || fail "other/plain.txt changed"
if [ "$mode" = copy ]; then
    [ "$(cat "$tmp/work/dest/newfile.txt")" = new ] || fail "the source changed"
else
    [ ! -e "$tmp/work/dest/newfile.txt" ] || fail "the moved item is still in its folder"
fi
echo "ok"
