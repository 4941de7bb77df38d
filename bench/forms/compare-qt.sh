#!/bin/sh
# Our form-open bench and the Qt form-loader peer on the same 200-control layout, side by side:
# each round runs ours, then the peer, then ours again, so that both see the same machine.
#   bench/forms/compare-qt.sh BUILD_DIR PEER_BUILD_DIR [ROUNDS]
# BUILD_DIR: our build folder (bin/bench_forms, bench/forms/QtPeer200.ui and .xml made by it).
# PEER_BUILD_DIR: where ../shared/peers/qt-forms was built (its qt_form_bench), outside the
# repository; install its packages with bench/forms/install-qt-peer.sh.
# Prints one line per measurement and, at the end, the median of each over the rounds (ms).
# CASES=Warm times only the warm open of ours (the first form of a process, FirstInProcess, takes
# thirty fresh processes a run, which on a loaded machine is most of a round).
# Each round runs both programs on one processor, the one the round starts on (PIN=0: wherever the
# scheduler puts them): the processors of a virtual machine run at speeds that differ by half and
# drift, so two programs on two processors compare the processors as much as the programs.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 BUILD_DIR PEER_BUILD_DIR [ROUNDS]" >&2; exit 2; }
build=$1
peer=$2/qt_form_bench
rounds=${3:-5}
ui=$build/bench/forms/QtPeer200.ui
missing() { echo "compare-qt.sh: $*" >&2; exit 1; }
[ -x "$build/bin/bench_forms" ] || missing "no $build/bin/bench_forms: build the bench first (scripts/build)"
if [ ! -f "$ui" ] || [ ! -f "$build/bench/forms/QtPeer200.xml" ]; then
  cached=$(sed -n 's/^ORVEX_QT_PEER_DIR:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
  missing "the Qt peer's form is not in $build/bench/forms: the peer's folder (shared/peers/qt-forms," \
    "looked for in ${cached:-../shared/peers or ../../shared/peers beside the checkout}) was not there when" \
    "$build was configured; put it there or configure with -DORVEX_QT_PEER_DIR=FOLDER, then build bench_forms"
fi
[ -x "$peer" ] || missing "no $peer: build the peer outside the repository" \
  "(bench/forms/install-qt-peer.sh, then cmake -S PEER_FOLDER -B $2 && cmake --build $2)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch" SDL_VIDEODRIVER=offscreen
echo "nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg)"

ours() {
  $pin "$build/bin/bench_forms" --benchmark_filter="(${CASES:-Warm|FirstInProcess})/qt_peer_200" \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == "open_median_ms") single = i
                                                       if (h == "open_min_ms") least = i }; next }
             /_median"/ { name = $1; gsub(/"/, "", name); sub(/\/iterations.*/, "", name); sub(/_median/, "", name)
                          sub(/^BM_OpenAndPaint/, "", name); printf "ours %s %.2f\n", name, $3
                          if (single && $single != "") printf "ours %s_single_open_median %.2f\n", name, $single
                          if (least && $least != "") printf "ours %s_single_open_min %.2f\n", name, $least }'
}
# The peer prints, per row, the median, min and max from memory, then the same read from disk: the
# medians are what is set beside ours (the median of single opens); the mins are printed apart.
# The columns are checked against the peer's header, so that a changed layout fails the run
# instead of comparing the wrong figure.
qt() {
  $pin "$peer" "$ui" --runs 50 --warmup 5 |
    awk '/from memory/ && /from disk/ { memoryFirst = index($0, "from memory") < index($0, "from disk"); next }
         $1 == "median" { header = memoryFirst && ($1 $2 $3 $4 $5 $6 == "medianminmaxmedianminmax"); next }
         /total \(load/ { if (!header) { print "compare-qt.sh: the peer'"'"'s columns are not median, min, max from memory, then from disk" > "/dev/stderr"; bad = 1; exit 1 }
                          printf "qt warm_total_memory %.2f\nqt warm_total_disk %.2f\n", $3 / 1000, $6 / 1000
                          printf "qt warm_total_memory_min %.2f\nqt warm_total_disk_min %.2f\n", $4 / 1000, $7 / 1000; total = 1 }
         /first run/ { for (i = 1; i <= NF; i++) if ($i == "total") printf "qt first_in_process %.2f\n", $(i + 1) / 1000 }
         END { if (bad) exit 1; if (!total) { print "compare-qt.sh: the peer printed no warm total" > "/dev/stderr"; exit 1 } }'
}
pin=
for r in $(seq "$rounds"); do
  if [ "${PIN:-1}" != 0 ] && command -v taskset >/dev/null; then
    cpu=$(awk '{ print $39 }' /proc/self/stat)
    pin="taskset -c $cpu"
    echo "round $r on processor $cpu"
  fi
  # A round whose peer output could not be read stops the run: its figures would not compare.
  { ours && qt && ours; } >"$scratch/round" || { cat "$scratch/round"; exit 1; }
  cat "$scratch/round" | tee -a "$scratch/all"
done
echo "median over $rounds rounds (ms):"
sort -k1,2 "$scratch/all" | awk '
  { key = $1 " " $2; v[key, ++n[key]] = $3; if (!(key in seen)) { seen[key] = 1; keys[++k] = key } }
  END { for (i = 1; i <= k; i++) { key = keys[i]; m = n[key]
          for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (v[key, b] < v[key, a]) { t = v[key, a]; v[key, a] = v[key, b]; v[key, b] = t }
          med = (m % 2) ? v[key, (m + 1) / 2] : (v[key, m / 2] + v[key, m / 2 + 1]) / 2
          printf "  %-45s %8.2f  (%d runs)\n", key, med, m } }'
