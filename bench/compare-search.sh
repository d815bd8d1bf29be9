#!/usr/bin/env bash
# Compares search-bench with find and fdfind on a tree (made by make-tree, which holds names
# that are not UTF-8 too): first that the three give the same sorted set of paths for each
# query, then their wall times side by side with hyperfine, warm cache, ours at its default
# thread count and at one thread; then ours at each worker count of WORKERS (default 4 8 12
# 16 and the number of cores), and "everything" and "visible only" against their floors
# (search-bench --mode bare: a bare parallel getdents64 walk that prints every entry;
# --mode floor: the same walk reading each visible entry's Finder information once) at the
# same counts, each pair run in turn so that a drift in the machine's load falls on both.
# Usage: bench/compare-search.sh TREE [BUILD_DIR]   (BUILD_DIR defaults to build)
# SKIP_TOOLS=1 leaves out find's and fdfind's wall times (their results are still compared),
# SKIP_WORKERS=1 the table of worker counts; RESULTS_ONLY=1 stops after the comparison of
# results. FLOOR_BUILD takes the floors from another build folder (to time an older search,
# made before --mode bare, against the same floors).
# Prints a report on standard output; commit it under bench/results/.
set -euo pipefail

tree=$(realpath "$1")
build=${2:-build}
ours=$(realpath "$build/bench/search-bench")
floorbin=$(realpath "${FLOOR_BUILD:-$build}/bench/search-bench")
runs=${RUNS:-10}
workers=$(printf '%s\n' ${WORKERS:-4 8 12 16 $(nproc)} | sort -nu | paste -sd,)
work=$(mktemp -d "${TMPDIR:-/tmp}/compare-search.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C

for tool in find fdfind hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# name | our flags | find expression | fdfind arguments
queries=(
    "everything|--include-packages|-mindepth 1|-HI --one-file-system ."
    "visible only|--include-packages --visible|-mindepth 1 -name .* -prune -o -name flagged* -o -print|-I --one-file-system -E flagged* ."
    "name contains report ignoring case|--include-packages --contains report|-mindepth 1 -iname *report*|-HI --one-file-system -i report"
    "extension txt|--include-packages --extension txt|-mindepth 1 -name ?*.txt|-HI --one-file-system -e txt ."
    "folders only|--include-packages --folders|-mindepth 1 -type d|-HI --one-file-system -t d ."
    "symbolic links only|--include-packages --symlinks|-mindepth 1 -type l|-HI --one-file-system -t l ."
)

echo "# Search comparison"
echo
echo "tree: $tree ($(find "$tree" -mindepth 1 -xdev | wc -l) entries)"
echo "machine: $(nproc) cores, $(uname -sr), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "tools: $(find --version | head -1); $(fdfind --version); $(hyperfine --version)"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "Notes on the tools' own rules, applied so that all three answer the same question:"
echo "- find runs with -xdev and -mindepth 1 (the root itself is not an item under it);"
echo "  fdfind with --one-file-system and -I (no ignore files); -H except for 'visible only'."
echo "- fdfind ends folder paths with '/'; the comparison strips it."
echo "- 'visible only': a leading dot hides an item and its subtree for all three; ours also"
echo "  hides items with the Finder invisible flag, which find and fdfind cannot read: the"
echo "  generated tree flags only files named flagged*, and those two leave that name out."
echo "- 'extension txt': ours takes the text after the last dot, and a name whose only dot"
echo "  leads it (\".txt\") has no extension; find's -name '?*.txt' and fdfind's -e txt agree."
echo "  fdfind compares extensions ignoring case; the generated tree has only lower-case ones."
echo "- Ours is given --include-packages: find and fdfind enter packages; so does ours then."
echo

status=0
echo "## Same results"
echo
for q in "${queries[@]}"; do
    IFS='|' read -r name flags findexpr fdargs <<<"$q"
    # shellcheck disable=SC2086
    "$ours" --root "$tree" $flags | grep '^/' | sort >"$work/ours"
    set -f
    # shellcheck disable=SC2086
    find "$tree" -xdev $findexpr | sort >"$work/find"
    # shellcheck disable=SC2086
    fdfind $fdargs "$tree" | sed 's|/$||' | sort >"$work/fd"
    set +f
    n=$(wc -l <"$work/ours")
    if cmp -s "$work/ours" "$work/find" && cmp -s "$work/ours" "$work/fd"; then
        echo "- $name: identical ($n paths)"
    else
        status=1
        echo "- $name: DIFFERENT (ours $n, find $(wc -l <"$work/find"), fdfind $(wc -l <"$work/fd"))"
        diff "$work/ours" "$work/find" | head -5 | sed 's/^/    find: /' || true
        diff "$work/ours" "$work/fd" | head -5 | sed 's/^/    fdfind: /' || true
    fi
done
echo
[ -n "${RESULTS_ONLY:-}" ] && exit $status

if [ -z "${SKIP_TOOLS:-}" ]; then
    echo "## Wall times (hyperfine, warm cache, $runs runs after 2 warm-ups, output to /dev/null)"
    echo
    summary="$work/summary"
    : >"$summary"
    i=0
    for q in "${queries[@]}"; do
        IFS='|' read -r name flags findexpr fdargs <<<"$q"
        i=$((i + 1))
        set -f
        hyperfine -N --warmup 2 --runs "$runs" --style none --export-json "$work/q$i.json" \
            -n ours "$ours --root $tree $flags" \
            -n "ours-1-thread" "$ours --root $tree $flags --threads 1" \
            -n find "find $tree -xdev $findexpr" \
            -n fdfind "fdfind $fdargs $tree" >/dev/null 2>&1
        set +f
        python3 - "$name" "$work/q$i.json" >>"$summary" <<'PY'
import json, sys
name, path = sys.argv[1], sys.argv[2]
r = {x["command"]: x for x in json.load(open(path))["results"]}
ours, one, find, fd = (r[k]["mean"] * 1000 for k in ("ours", "ours-1-thread", "find", "fdfind"))
sd = r["ours"]["stddev"] * 1000
best = min(find, fd)
print(f"| {name} | {ours:.0f} ± {sd:.0f} | {one:.0f} | {find:.0f} | {fd:.0f} | {ours / best:.2f} | {'yes' if ours <= best / 4 else 'no'} |")
PY
    done
    echo "| query | ours ms | ours 1 thread ms | find ms | fdfind ms | ours / faster tool | within 1/4 |"
    echo "|---|---|---|---|---|---|---|"
    cat "$summary"
    echo
fi

if [ -z "${SKIP_WORKERS:-}" ]; then
echo "## Workers (ours, mean ms ± standard deviation of $runs runs after 2 warm-ups)"
echo
header="| query |"
rule="|---|"
for t in ${workers//,/ }; do
    header="$header $t |"
    rule="$rule---|"
done
echo "$header"
echo "$rule"
i=0
for q in "${queries[@]}"; do
    IFS='|' read -r name flags findexpr fdargs <<<"$q"
    i=$((i + 1))
    hyperfine -N --warmup 2 --runs "$runs" --style none --export-json "$work/w$i.json" \
        -L t "$workers" "$ours --root $tree $flags --threads {t}" >/dev/null 2>&1
    python3 - "$name" "$work/w$i.json" <<'PY'
import json, sys
name, path = sys.argv[1], sys.argv[2]
r = json.load(open(path))["results"]
print(f"| {name} | " + " | ".join(f"{x['mean'] * 1000:.0f} ± {x['stddev'] * 1000:.0f}" for x in r) + " |")
PY
done
echo
fi

echo "## Against the floors"
echo
# name | our flags | floor mode | find expression of what the floor finds | goal
floors=(
    "everything|--include-packages|bare|-mindepth 1|1.5"
    "visible only|--include-packages --visible|floor|-mindepth 1 -name .* -prune -o -name flagged* -o -print|1.15"
)
for q in "${floors[@]}"; do
    IFS='|' read -r name flags mode findexpr goal <<<"$q"
    "$floorbin" --root "$tree" --mode "$mode" | sort >"$work/floor"
    set -f
    # shellcheck disable=SC2086
    find "$tree" -xdev $findexpr | sort >"$work/find"
    set +f
    if cmp -s "$work/floor" "$work/find"; then
        echo "The $name floor (--mode $mode) finds what find finds ($(wc -l <"$work/floor") paths)."
    else
        status=1
        echo "The $name floor (--mode $mode) DIFFERS from find: it is not measuring the same query."
    fi
done
echo
# Ours and its floor, in turn, RUNS times at each worker count: the ratio of each pair, so
# that a drift in the machine's load falls on both; the median of the ratios is the figure.
python3 - "$ours" "$floorbin" "$tree" "$runs" ${workers//,/ } <<'PY'
import statistics, subprocess, sys, time
ours, floorbin, tree, runs, counts = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:]
floors = [("everything", ["--include-packages"], "bare", 1.5),
          ("visible only", ["--include-packages", "--visible"], "floor", 1.15)]
def timed(args):
    start = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start
print("| query | workers | ours ms (median) | floor ms (median) | ours / floor, median of pairs (min-max) | goal | met |")
print("|---|---|---|---|---|---|---|")
for name, flags, mode, goal in floors:
    for t in counts:
        a = [ours, "--root", tree] + flags + ["--threads", t]
        b = [floorbin, "--root", tree, "--mode", mode, "--threads", t]
        timed(a); timed(b)  # warm-up
        pairs = [(timed(a), timed(b)) for _ in range(runs)]
        ratios = [x / y for x, y in pairs]
        r = statistics.median(ratios)
        print(f"| {name} | {t} | {statistics.median(x for x, _ in pairs) * 1000:.0f} | "
              f"{statistics.median(y for _, y in pairs) * 1000:.0f} | {r:.2f} ({min(ratios):.2f}-{max(ratios):.2f}) | "
              f"{goal} | {'yes' if r <= goal else 'no'} |")
PY
echo

echo "## Batches (search-bench --stats, default threads)"
echo
for q in "${queries[@]}"; do
    IFS='|' read -r name flags findexpr fdargs <<<"$q"
    # shellcheck disable=SC2086
    line=$("$ours" --root "$tree" $flags --stats 2>&1 >/dev/null)
    echo "- $name: $line"
done
echo
echo "## Cancel (everything, cancelled after 50 ms, three runs)"
echo
for _ in 1 2 3; do
    echo "- $("$ours" --root "$tree" --include-packages --stats --cancel-after 50 2>&1 >/dev/null)"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
