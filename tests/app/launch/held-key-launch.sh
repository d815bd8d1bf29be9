#!/bin/bash
# The real program launched with an item while C is held, as a user holds it to copy: the key
# stays down for a while after the folder panel shows, long enough to repeat, and none of its
# repeats may reach the panel's location field. After the release, the destination typed
# into the field is where the item is copied.
# Usage: held-key-launch.sh PROGRAM. Needs xvfb-run (or an X display) and xdotool.
set -u
program=$1
# An X server of its own: the held key must reach no other test's windows. It must not reset
# when xdotool, its only client for a moment, disconnects: a reset lets go of every key.
if [ -z "${HELD_KEY_OWN_SERVER:-}" ] && command -v xvfb-run >/dev/null; then
    HELD_KEY_OWN_SERVER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
    echo "skipped: needs an X display and xdotool"
    exit 77
fi

. "$(dirname "$0")/launch-common.sh"
held=
before_cleanup() {
    [ -n "$held" ] && xdotool keyup c
}

mkdir -p "$tmp/work/dest"
printf 'plain' >"$tmp/work/plain.txt"

xdotool keydown c
held=1
"$program" "$tmp/work/plain.txt" &
pid=$!

panel=
for _ in $(seq 300); do
    panel=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -n 1)
    [ -n "$panel" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before its folder panel showed"
    sleep 0.1
done
[ -n "$panel" ] || fail "no folder panel appeared"
xdotool windowfocus --sync "$panel"
# Held on past the keyboard's repeat delay, so the server repeats it into the panel.
sleep 1.5
xdotool keyup c
held=
xdotool type --delay 10 "$tmp/work/dest"
xdotool key Return

for _ in $(seq 300); do
    [ -e "$tmp/work/dest/plain.txt" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
[ "$(cat "$tmp/work/dest/plain.txt" 2>/dev/null)" = plain ] ||
    fail "nothing was copied into the folder typed after the key's release"
echo "ok"
