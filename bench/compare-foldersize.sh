#!/usr/bin/env bash
# Times the folder-size walk against gdu and du on a generated tree, and against du -sb on one
# folder of a million files, warm cache, side by side:
#   bench/compare-foldersize.sh TREE [FLAT]
# TREE is made first when missing (1,000,000 entries, bench/make-tree), and so is FLAT when
# given (1,000,000 files in one folder, make-tree --flat). The walk, which also reads every
# regular file's resource-fork size as the views do, must take at most half the time of
# `gdu -npc` on TREE and at most the time of `du -sb` on FLAT; the script says whether it did.
# BUILD picks the build folder (default build), RUNS the timed runs (default 10).
set -euo pipefail
tree=${1:?usage: compare-foldersize.sh TREE [FLAT]}
flat=${2:-}
build=${BUILD:-build}
runs=${RUNS:-10}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
for tool in hyperfine gdu du; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$build/bench/folder-size" ] || { echo "build first: make build"; exit 1; }
[ -d "$tree" ] || "$build/bench/make-tree" "$tree"
[ -z "$flat" ] || [ -d "$flat" ] || "$build/bench/make-tree" "$flat" 1000000 --flat

echo "machine: $(nproc) cores, $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
status=0

"$build/bench/folder-size" "$tree"
hyperfine --warmup 3 --runs "$runs" --export-csv "$csv" \
    -n tarnwell "$build/bench/folder-size $tree" \
    -n gdu "gdu -npc $tree" \
    -n du "du -s $tree"
awk -F, 'NR > 1 { mean[$1] = $2 }
    END {
        ratio = mean["tarnwell"] / mean["gdu"]
        printf "tree: tarnwell %.3f s, gdu %.3f s, du %.3f s: tarnwell/gdu = %.2f (%s)\n",
            mean["tarnwell"], mean["gdu"], mean["du"], ratio,
            ratio <= 0.5 ? "meets the target" : "MISSES the target"
        exit ratio <= 0.5 ? 0 : 1
    }' "$csv" || status=1

if [ -n "$flat" ]; then
    "$build/bench/folder-size" "$flat"
    hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
        -n tarnwell "$build/bench/folder-size $flat" \
        -n du "du -sb $flat"
    awk -F, 'NR > 1 { mean[$1] = $2 }
        END {
            ratio = mean["tarnwell"] / mean["du"]
            printf "one folder: tarnwell %.3f s, du -sb %.3f s: tarnwell/du = %.2f (%s)\n",
                mean["tarnwell"], mean["du"], ratio,
                ratio <= 1 ? "meets the target" : "MISSES the target"
            exit ratio <= 1 ? 0 : 1
        }' "$csv" || status=1
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
