#!/usr/bin/env bash
# Installs everything the build, the tests, the benchmarks and the run need.
# Idempotent: does nothing when every package is present; refreshes the
# package lists only when something is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    clang-16 libclang-rt-16-dev llvm-16
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev libqt6opengl6-dev
    libqt6svg6
    libicu-dev libplist-dev libspdlog-dev libfmt-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libx11-dev libxtst-dev libxkbcommon-dev libxkbcommon-x11-dev
    xvfb xauth dbus dbus-x11 x11-utils xdotool imagemagick
    fonts-dejavu-core attr
    fd-find hyperfine gdu ccache clang-format
    trash-cli gvfs gvfs-daemons libglib2.0-bin desktop-file-utils
    openbox strace locales linux-perf valgrind qt6-translations-l10n
    bindfs xfsprogs
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
