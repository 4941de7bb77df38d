#!/bin/sh
# Our grid bench and the Qt quote-board peer on the same quotes, side by side: each round runs,
# for each data set, ours, then the peer, then ours again, so that both see the same machine.
#   bench/grid/compare-qt.sh BUILD_DIR PEER_BUILD_DIR [ROUNDS]
# BUILD_DIR: our build folder (bin/bench_grid). PEER_BUILD_DIR: where the qt-grid peer of the
# shared peers folder was built (its qt_grid_bench), outside the repository; install its packages
# with bench/grid/install-qt-peer.sh. A round takes about ten minutes (the peer's sweeps).
# Prints one line per measurement and, at the end, per data set and measurement: the median of
# ours and of the peer over the rounds, the spread (min-max) and the ratio, where at or below 1.0
# means ours is as good or better (times and memory: ours / peer; cells per batch: peer / ours).
# SWEEP=0 leaves out the largest-batch sweeps on both sides (ours: no LargestBatchUnderAFrame;
# the peer: --no-sweep), so that each side's peak memory is that of its open, scroll and batches,
# like for like. SETS picks data sets (default "10000/0 10000/1 100000/0").
set -eu
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR PEER_BUILD_DIR [ROUNDS]" >&2
  exit 2
fi
build=$1
peer=$2/qt_grid_bench
rounds=${3:-3}
missing=""
[ -x "$build/bin/bench_grid" ] || missing="$missing\n  $build/bin/bench_grid (ORVEX_JOBS=3 scripts/build)"
[ -x "$peer" ] || missing="$missing\n  $peer (bench/grid/install-qt-peer.sh, then cmake -S <peers>/qt-grid -B $2 && cmake --build $2)"
command -v python3 >/dev/null || missing="$missing\n  python3 (apt-get install python3)"
if [ -n "$missing" ]; then
  printf "compare-qt.sh: missing:%b\n" "$missing" >&2
  exit 2
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch" SDL_VIDEODRIVER=offscreen
echo "nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"

sweep=${SWEEP:-1}
# ours SET: the benchmarks of one data set ("10000/0": 10,000 rows; "10000/1": Korean names).
ours() {
  filter="/$1(/|\$)"
  [ "$sweep" = 1 ] || filter="^BM_(OpenAndFirstPaint|ScrollOnePage|Batch100VisibleCells|PeakRss)/$1(/|\$)"
  "$build/bin/bench_grid" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
data_set = sys.argv[1]
names = {"BM_OpenAndFirstPaint": "open_ms", "BM_ScrollOnePage": "scroll_ms", "BM_Batch100VisibleCells": "batch100_ms"}
for b in json.load(sys.stdin)["benchmarks"]:
    name, args = b["name"].split("/", 1)
    if name in names:
        # The median of the steps where the case gives it, as the peer gives medians.
        print("ours", data_set, names[name], "%.3f" % b.get("median_ms", b["real_time"]))
    elif name == "BM_LargestBatchUnderAFrame":
        kind = "largest_all_rows" if args.split("/")[2] == "1" else "largest_visible"
        print("ours", data_set, kind, int(b["cells_per_batch"]))
    elif name == "BM_PeakRss":
        print("ours", data_set, "peak_MiB", "%.1f" % b["peak_rss_MiB"])
' "$1"
}

# qt SET ARGS...: the peer's figures of the same data set.
qt() {
  data_set=$1
  shift
  "$peer" "$@" | awk -v set="$data_set" '
    /total \(make \+ setModel/ { printf "qt %s open_ms %.3f\n", set, $(NF - 2) / 1000 }
    /setValue \+ processEvents/ { printf "qt %s scroll_ms %.3f\n", set, $(NF - 2) / 1000 }
    /^  visible, per cell +[0-9]/ { printf "qt %s batch100_ms %.3f\n", set, $4 / 1000 }
    /^    -> / { if (++sweep == 1) printf "qt %s largest_visible %d\n", set, $2
                 if (sweep == 5) printf "qt %s largest_all_rows %d\n", set, $2 }
    /peak RSS \(VmHWM\)/ { printf "qt %s peak_MiB %.1f\n", set, $NF }'
}

nosweep=""
[ "$sweep" = 1 ] || nosweep=--no-sweep
for r in $(seq "$rounds"); do
  for set in ${SETS:-10000/0 10000/1 100000/0}; do
    case $set in
      10000/0) peer_args="--rows 10000 $nosweep" ;;
      10000/1) peer_args="--rows 10000 --korean --no-sweep" ;;
      *) peer_args="--rows ${set%/*} --passes 1 $nosweep" ;;
    esac
    # shellcheck disable=SC2086
    { ours "$set"; qt "$set" $peer_args; ours "$set"; } | sed "s/^/$r /" | tee -a "$scratch/all"
  done
done
echo "over $rounds rounds: median (min-max); ratio <= 1.0: ours as good or better"
python3 - "$scratch/all" <<'EOF'
import statistics, sys
values = {}
rounds = {}
for line in open(sys.argv[1]):
    r, who, data_set, metric, value = line.split()
    values.setdefault((data_set, metric), {}).setdefault(who, []).append(float(value))
    rounds.setdefault((data_set, metric), {}).setdefault(int(r), {}).setdefault(who, []).append(float(value))
print("  %-9s %-17s %26s %26s %7s" % ("data set", "measurement", "ours", "Qt", "ratio"))
for (data_set, metric), by in values.items():
    if "ours" not in by or "qt" not in by:
        continue
    ours, qt = statistics.median(by["ours"]), statistics.median(by["qt"])
    ratio = qt / ours if metric.startswith("largest") else ours / qt
    spread = lambda v: "%g (%g-%g)" % (statistics.median(v), min(v), max(v))
    print("  %-9s %-17s %26s %26s %7.2f" % (data_set, metric, spread(by["ours"]), spread(by["qt"]), ratio))
print("by round: ours (median of its two runs) / Qt = ratio")
for (data_set, metric), by_round in rounds.items():
    cells = []
    for r in sorted(by_round):
        got = by_round[r]
        if "ours" not in got or "qt" not in got:
            continue
        o, q = statistics.median(got["ours"]), statistics.median(got["qt"])
        ratio = q / o if metric.startswith("largest") else o / q
        cells.append("%g / %g = %.2f" % (o, q, ratio))
    if cells:
        print("  %-9s %-17s %s" % (data_set, metric, "; ".join(cells)))
EOF
