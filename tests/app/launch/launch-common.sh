# Sourced by the launch scripts once they run on their X server: a temporary folder $tmp that
# holds the program's home (HOME and the XDG folders), fail(), and a clean-up at exit that
# runs the script's before_cleanup function when it has one, ends the program ($pid, once
# set) and removes $tmp.
tmp=$(mktemp -d)
pid=
cleanup() {
    declare -F before_cleanup >/dev/null && before_cleanup
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
    XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache
unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"
