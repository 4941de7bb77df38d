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
  "$build/bin/bench_forms" --benchmark_filter="(${CASES:-Warm|FirstInProcess})/qt_peer_200" \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '/^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); if (h == "open_median_ms") single = i }; next }
             /_median"/ { name = $1; gsub(/"/, "", name); sub(/\/iterations.*/, "", name); sub(/_median/, "", name)
                          sub(/^BM_OpenAndPaint/, "", name); printf "ours %s %.2f\n", name, $3
                          if (single && $single != "") printf "ours %s_single_open_median %.2f\n", name, $single }'
}
qt() {
  "$peer" "$ui" --runs 50 --warmup 5 |
    awk '/total \(load/ { printf "qt warm_total_memory %.2f\nqt warm_total_disk %.2f\n", $4 / 1000, $7 / 1000 }
         /first run/ { for (i = 1; i <= NF; i++) if ($i == "total") printf "qt first_in_process %.2f\n", $(i + 1) / 1000 }'
}
for r in $(seq "$rounds"); do
  { ours; qt; ours; } | tee -a "$scratch/all"
done
echo "median over $rounds rounds (ms):"
sort -k1,2 "$scratch/all" | awk '
  { key = $1 " " $2; v[key, ++n[key]] = $3; if (!(key in seen)) { seen[key] = 1; keys[++k] = key } }
  END { for (i = 1; i <= k; i++) { key = keys[i]; m = n[key]
          for (a = 1; a <= m; a++) for (b = a + 1; b <= m; b++) if (v[key, b] < v[key, a]) { t = v[key, a]; v[key, a] = v[key, b]; v[key, b] = t }
          med = (m % 2) ? v[key, (m + 1) / 2] : (v[key, m / 2] + v[key, m / 2 + 1]) / 2
          printf "  %-45s %8.2f  (%d runs)\n", key, med, m } }'
