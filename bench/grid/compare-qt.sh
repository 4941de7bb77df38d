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

# ours SET: the benchmarks of one data set ("10000/0": 10,000 rows; "10000/1": Korean names).
ours() {
  "$build/bin/bench_grid" --benchmark_filter="/$1(/|\$)" --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
data_set = sys.argv[1]
names = {"BM_OpenAndFirstPaint": "open_ms", "BM_ScrollOnePage": "scroll_ms", "BM_Batch100VisibleCells": "batch100_ms"}
for b in json.load(sys.stdin)["benchmarks"]:
    name, args = b["name"].split("/", 1)
    if name in names:
        print("ours", data_set, names[name], "%.3f" % b["real_time"])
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

for r in $(seq "$rounds"); do
  { ours 10000/0; qt 10000/0 --rows 10000; ours 10000/0
    ours 10000/1; qt 10000/1 --rows 10000 --korean --no-sweep; ours 10000/1
    ours 100000/0; qt 100000/0 --rows 100000 --passes 1; ours 100000/0; } | tee -a "$scratch/all"
done
echo "over $rounds rounds: median (min-max); ratio <= 1.0: ours as good or better"
python3 - "$scratch/all" <<'EOF'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    who, data_set, metric, value = line.split()
    values.setdefault((data_set, metric), {}).setdefault(who, []).append(float(value))
print("  %-9s %-17s %26s %26s %7s" % ("data set", "measurement", "ours", "Qt", "ratio"))
for (data_set, metric), by in values.items():
    if "ours" not in by or "qt" not in by:
        continue
    ours, qt = statistics.median(by["ours"]), statistics.median(by["qt"])
    ratio = qt / ours if metric.startswith("largest") else ours / qt
    spread = lambda v: "%g (%g-%g)" % (statistics.median(v), min(v), max(v))
    print("  %-9s %-17s %26s %26s %7.2f" % (data_set, metric, spread(by["ours"]), spread(by["qt"]), ratio))
EOF
