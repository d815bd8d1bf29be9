#!/usr/bin/env bash
# Fails when a file of the core library includes a GUI, D-Bus or X11 header.
set -u
hits=$(grep -rnE '#\s*include\s*[<"](QtGui|QtWidgets|QtDBus|X11/|xkbcommon|Q(Action|Clipboard|DesktopServices|KeySequence|Icon|Pixmap|Image|Widget|Application|GuiApplication|Color|DBus[A-Za-z]*)\b)' "$1")
if [ -n "$hits" ]; then
    echo "GUI headers in the core library:"
    echo "$hits"
    exit 1
fi
echo "core library is free of GUI headers"
