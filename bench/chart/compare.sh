#!/usr/bin/env bash
# The chart beside the web-chart peer (../shared/peers/web-chart), interleaved on one machine:
# ours, the peer, ours again. Each of our sizes runs in a process of its own, so that the peak
# resident size is that size's. The peer needs Chromium and Node 20 with npm: Chromium is
# installed here from Debian when missing; the peer's run.sh installs its two pinned npm packages
# into a temporary folder.
#
#   bench/chart/compare.sh [BUILD_DIR]      (default build)
# The peer runs with and without its data conflation (which merges bars closer than a pixel), so
# the full redraw compares like with like: ours always draws a pixel column's bars as one.
# Settings: PEER_TICKS=1000 (the peer's real-time frames per view; at 100,000 bars each takes
# most of a second).
# Results: out/chart-compare/ours-<round>-<size>.json, out/chart-compare/peer/results.json.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
# The peer lies in the shared folder beside the checkout (or beside the folder of worktrees).
peer=${ORVEX_CHART_PEER:-}
for d in "$root/../shared/peers/web-chart" "$root/../../shared/peers/web-chart"; do
  [ -n "$peer" ] || [ ! -x "$d/run.sh" ] || peer=$(cd "$d" && pwd)
done
[ -n "$peer" ] || { echo "compare.sh: the web-chart peer is not found; set ORVEX_CHART_PEER" >&2; exit 1; }
out=$root/out/chart-compare
mkdir -p "$out"

ours() {
  local round=$1
  for size in 10000 100000; do
    "$build/bin/bench_chart" --benchmark_filter="/$size(/|$)" --benchmark_format=json \
      >"$out/ours-$round-$size.json"
  done
}

if ! dpkg -s chromium >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends chromium
fi

ours 1
OUT="$out/peer" "$peer/run.sh" --sizes 10000,100000 --runs 5 --redraws 20 --ticks "${PEER_TICKS:-1000}"
ours 2
echo "compare.sh: results in $out"
