#!/usr/bin/env bash
# Runs bench/gui-stalls at 1,000,000 and 100,000 rows, each twice: on every core in the C
# locale, and on four cores (taskset -c 0-3) in en_US.UTF-8, the setting of a smaller machine
# and a user's locale. The folders of files are made once under WORK (default /tmp) and kept
# for later runs. Prints a report with the load average beside every run; commit it under
# bench/results/.
# Usage: bench/gui-stalls.sh [BUILD_DIR]   (BUILD_DIR defaults to build)
# SIZES="100000" picks sizes; PROGRAM=path runs another build of gui-stalls (a copy kept from
# before a change, say).
set -euo pipefail

build=${1:-build}
program=$(realpath "${PROGRAM:-$build/bench/gui-stalls}")
work=${WORK:-/tmp}
sizes=${SIZES:-1000000 100000}

for tool in taskset localedef locale python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# The user's locale of the four-core runs, generated when the system has not got it.
if ! locale -a 2>/dev/null | grep -qi '^en_US\.utf-\?8$'; then
    localedef -i en_US -f UTF-8 en_US.UTF-8 2>/dev/null \
        || { echo "cannot generate en_US.UTF-8 (the locales package has it)" >&2; exit 1; }
fi

# A folder of COUNT files named f0000000..., every seventh with a few bytes, made once.
folder_of() {
    local count=$1 dir="$work/gui-stalls-items-$1"
    if [ "$(find "$dir" -maxdepth 1 -type f 2>/dev/null | wc -l)" -ne "$count" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        python3 - "$dir" "$count" <<'EOF'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    fd = os.open(os.path.join(folder, "f%07d" % i), os.O_CREAT | os.O_WRONLY, 0o644)
    if i % 7 == 0:
        os.write(fd, b"data"[: i % 5])
    os.close(fd)
EOF
    fi
    echo "$dir"
}

echo "# gui-stalls"
echo
echo "program: $program"
echo "machine: $(nproc) cores, $(uname -sr)"
echo "columns: worst_stall_ms is the longest gap between events inside the process;"
echo "ping_ms the longest wait of a ping sent every 1 ms from a child process (the stall"
echo "input would meet); total_ms until the operation and its background work settled."
for size in $sizes; do
    dir=$(folder_of "$size")
    for setting in "all cores, C locale" "taskset -c 0-3, en_US.UTF-8"; do
        echo
        echo "## $size rows, $setting"
        echo
        echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
        echo '```'
        if [ "$setting" = "all cores, C locale" ]; then
            LC_ALL=C LANG=C "$program" "$size" "$dir" 2>/dev/null
        else
            LC_ALL= LANG=en_US.UTF-8 taskset -c 0-3 "$program" "$size" "$dir" 2>/dev/null
        fi
        echo '```'
        echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    done
done
