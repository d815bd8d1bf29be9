#!/usr/bin/env bash
# Times our copy and cross-device move against `cp -a` and `mv`, side by side with hyperfine:
#   bench/compare-copy-move.sh [WORK]
# Two items: one 1 GB file and a folder of 100,000 small files (100 folders of 1,000 files of
# 1 to 4 KB). The copy runs within WORK (default: a folder in the build tree, on disk); the
# move goes from /dev/shm (tmpfs) into WORK. Our move flushes the copy before the source
# goes and `mv` does not, so `mv` is also timed followed by `sync -f` of the destination:
# the difference between those two is what the flush costs. Ours should take at most 1.1
# times the peer's time (for a move: `mv` and the flush). Each run starts with the disk
# flushed, so one run's writeback does not fall on the next. Needs about 2.5 GB on disk and
# 1.5 GB in /dev/shm. BUILD picks the build folder (default build), RUNS the timed runs
# (default 5), ITEMS which items (default "large small").
set -euo pipefail
build=${BUILD:-build}
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v hyperfine >/dev/null || { echo "missing hyperfine (scripts/install-deps.sh)"; exit 1; }
tool="$here/$build/bench/copy-move"
[ -x "$tool" ] || { echo "build first: make build"; exit 1; }
work=${1:-$here/$build/copy-move-bench}
shm=$(mktemp -d /dev/shm/tarnwell-bench-XXXXXX)
mkdir -p "$work"
work=$(cd "$work" && pwd)
trap 'rm -rf "$shm" "$work/out"' EXIT
[ "$(stat -c %d "$work")" != "$(stat -c %d "$shm")" ] || { echo "WORK is on /dev/shm's file system"; exit 1; }

# The items, made once on disk and once in memory.
make_items() {
    local into=$1
    [ -f "$into/large" ] || head -c 1G /dev/urandom > "$into/large"
    [ -d "$into/small" ] || "$tool" make-small "$into/small"
}
echo "making the items (once)..."
make_items "$work"
mkdir "$shm/master"
cp -a "$work/large" "$work/small" "$shm/master/"

results=$(mktemp)
# A move is held to `mv` followed by the flush it leaves out; the flush is given apart.
compare() { # name, csv
    awk -F, -v name="$1" 'NR > 1 { gsub(/"/, "", $1); mean[$1] = $2 }
        END {
            peer = ("peer+sync" in mean) ? mean["peer+sync"] : mean["peer"]
            ratio = mean["tarnwell"] / peer
            line = sprintf("%s: tarnwell %.3f s, peer %.3f s", name, mean["tarnwell"], mean["peer"])
            if ("peer+sync" in mean)
                line = line sprintf(", peer then sync -f %.3f s (the flush costs about %.3f s)",
                    mean["peer+sync"], mean["peer+sync"] - mean["peer"])
            line = line sprintf(": tarnwell/%s = %.2f (%s)", ("peer+sync" in mean) ? "(peer+sync)" : "peer",
                ratio, ratio <= 1.1 ? "meets the target" : "MISSES the target")
            print line
        }' "$2" | tee -a "$results"
}

for item in ${ITEMS:-large small}; do
    csv=$(mktemp)
    hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
        --prepare "rm -rf '$work/out'; mkdir '$work/out'; sync -f '$work'" \
        -n tarnwell "'$tool' copy '$work/$item' '$work/out/$item'" \
        -n peer "cp -a '$work/$item' '$work/out/$item'"
    compare "copy $item" "$csv"
    hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
        --prepare "rm -rf '$work/out' '$shm/$item'; mkdir '$work/out'; cp -a '$shm/master/$item' '$shm/$item'; sync -f '$work'" \
        -n tarnwell "'$tool' move '$shm/$item' '$work/out/$item'" \
        -n peer "mv '$shm/$item' '$work/out/$item'" \
        -n peer+sync "mv '$shm/$item' '$work/out/$item' && sync -f '$work/out'"
    compare "move $item across devices" "$csv"
    rm -f "$csv"
done
echo
cat "$results"
rm -f "$results"
