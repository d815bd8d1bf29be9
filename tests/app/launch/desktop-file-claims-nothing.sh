#!/bin/bash
# The desktop file installed for one user, as a package or xdg-desktop-menu installs it, on a
# desktop without any mimeapps.list: the real gio must never name it for folders or any other
# kind of file, while launching it with items (a drop on the launcher, "Open With") still
# hands them over.
# Usage: desktop-file-claims-nothing.sh DESKTOP_FILE. Needs gio and update-desktop-database.
set -u
desktop=$1
for tool in gio update-desktop-database desktop-file-validate; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: needs $tool"
        exit 77
    fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

id=org.tarnwell.Tarnwell.desktop
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config \
    XDG_CONFIG_DIRS=$tmp/config XDG_DATA_DIRS=/usr/share XDG_CURRENT_DESKTOP=
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME" "$tmp/bin" "$tmp/items"

desktop-file-validate "$desktop" || fail "the desktop file does not validate"
cp "$desktop" "$XDG_DATA_HOME/applications/$id"
update-desktop-database "$XDG_DATA_HOME/applications" || fail "update-desktop-database failed"

# gio only offers programs it finds on PATH; this one records what it was handed.
cat >"$tmp/bin/tarnwell" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/launched.part" && mv "$tmp/launched.part" "$tmp/launched"
EOF
chmod +x "$tmp/bin/tarnwell"
export PATH=$tmp/bin:$PATH

for type in inode/directory application/octet-stream text/plain image/png application/pdf \
    application/x-executable; do
    answer=$(gio mime "$type" 2>&1)
    if echo "$answer" | grep -q "$id"; then
        fail "gio names the desktop file for $type: $answer"
    fi
done

printf 'a' >"$tmp/items/a file.txt"
mkdir "$tmp/items/folder"
gio launch "$XDG_DATA_HOME/applications/$id" "$tmp/items/a file.txt" "$tmp/items/folder" ||
    fail "gio could not launch the desktop file"
for _ in $(seq 100); do
    [ -e "$tmp/launched" ] && break
    sleep 0.05
done
expected=$(printf '%s\n' "$tmp/items/a file.txt" "$tmp/items/folder")
[ "$(cat "$tmp/launched" 2>/dev/null)" = "$expected" ] ||
    fail "launching with items handed over [$(cat "$tmp/launched" 2>/dev/null)]"
echo "ok"
