#!/usr/bin/env bash
# Times the folder-size walk against gdu and du on one tree, warm cache, side by side:
#   bench/compare-foldersize.sh TREE
# TREE is made first when missing (1,000,000 entries, bench/make-tree). The walk, which also
# reads every regular file's resource-fork size as the views do, must take at most half the
# time of `gdu -npc`; the script says whether it did. BUILD picks the build folder (default
# build).
set -euo pipefail
tree=${1:?usage: compare-foldersize.sh TREE}
build=${BUILD:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
for tool in hyperfine gdu du; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -x "$build/bench/folder-size" ] || { echo "build first: make build"; exit 1; }
[ -d "$tree" ] || "$build/bench/make-tree" "$tree"

"$build/bench/folder-size" "$tree"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
hyperfine --warmup 3 --runs 10 --export-csv "$csv" \
    -n tarnwell "$build/bench/folder-size $tree" \
    -n gdu "gdu -npc $tree" \
    -n du "du -s $tree"
awk -F, 'NR > 1 { mean[$1] = $2 }
    END {
        ratio = mean["tarnwell"] / mean["gdu"]
        printf "tarnwell %.3f s, gdu %.3f s, du %.3f s: tarnwell/gdu = %.2f (%s)\n",
            mean["tarnwell"], mean["gdu"], mean["du"], ratio,
            ratio <= 0.5 ? "meets the target" : "MISSES the target"
        exit ratio <= 0.5 ? 0 : 1
    }' "$csv"
