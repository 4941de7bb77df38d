#!/usr/bin/env bash
# The chart beside the web-chart peer (../shared/peers/web-chart), interleaved on one machine:
# ours, then the peer, round after round. Each of our sizes runs in a process of its own, so that
# the peak resident size is that size's. The peer needs Chromium and Node 20 with npm: Chromium is
# installed here from Debian when missing; the peer's run.sh installs its two pinned npm packages
# into a temporary folder.
#
#   bench/chart/compare.sh [BUILD_DIR [OUT_DIR]]   (default build and ${TMPDIR:-/tmp}/orvex-chart-compare)
# The peer runs with and without its data conflation (which merges bars closer than a pixel), so
# the full redraw compares like with like: ours always draws a pixel column's bars as one.
# Settings: ROUNDS=1 (rounds of ours and the peer in turn); SIZES="10000 100000"; CASES (our
# cases, a regular expression of bench names without BM_, e.g. "DataSetToFirstPaint|FullRedraw";
# default all); PEER_TICKS=1000 and PEER_WARMUP=30 (the peer's real-time frames per view; at
# 100,000 bars each takes most of a second); PEER_RUNS=5 and PEER_REDRAWS=20 (its first paints
# after the first, and its full redraws with and without conflation).
# Results, outside the checkout: OUT_DIR/ours-<round>-<size>.json, OUT_DIR/peer-<round>/results.json,
# a table of the first paint like for like (each side's own data intake, the same bars in view)
# and a table of the first paint into the data set and the full redraw by round at the end.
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
rounds=${ROUNDS:-1}
sizes=${SIZES:-10000 100000}
cases=${CASES:-.*}
mkdir -p "${2:-${TMPDIR:-/tmp}/orvex-chart-compare}"
out=$(cd "${2:-${TMPDIR:-/tmp}/orvex-chart-compare}" && pwd)

ours() {
  local round=$1
  for size in $sizes; do
    "$build/bin/bench_chart" --benchmark_filter="^BM_($cases)/$size(/|$)" --benchmark_format=json \
      >"$out/ours-$round-$size.json"
  done
}

if ! dpkg -s chromium >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends chromium
fi

for round in $(seq 1 "$rounds"); do
  ours "$round"
  OUT="$out/peer-$round" "$peer/run.sh" --sizes "$(echo $sizes | tr ' ' ,)" --runs "${PEER_RUNS:-5}" \
    --redraws "${PEER_REDRAWS:-20}" \
    --ticks "${PEER_TICKS:-1000}" --warmup "${PEER_WARMUP:-30}"
done

python3 - "$out" "$rounds" $sizes <<'PY'
import json, os, sys
out, rounds, sizes = sys.argv[1], int(sys.argv[2]), [int(s) for s in sys.argv[3:]]
def ours(r, n):
    try:
        runs = json.load(open(os.path.join(out, f"ours-{r}-{n}.json")))["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    found = {}
    for b in runs:
        name = b["name"].split("/")[0]
        if name == "BM_SourceToFirstPaint":
            # Like for like with the peer's setData: each side's own intake, the same bars in view.
            view = "same view" if b["name"].split("/")[2] == "1" else "all bars"
            found[f"intake {view}"] = b.get("median_ms")
            found[f"intake {view} bars"] = b.get("bars_in_view")
        elif name == "BM_DataSetToFirstPaint":
            found["first paint"] = b.get("median_ms")
            found["first chart"] = b.get("first_ms")
            found["first paint cpu"] = b.get("thread_cpu_ms")
        elif name == "BM_FullRedraw":
            found["redraw"] = b.get("median_ms", b["real_time"])
            found["redraw cpu"] = b.get("thread_cpu_ms")
    return found
def peer(r, n):
    try:
        for s in json.load(open(os.path.join(out, f"peer-{r}", "results.json")))["sizes"]:
            if s["n"] == n:
                return {"first paint": s["setData"]["work"]["median"], "view": s["setData"].get("view", {}).get("barsInView"),
                        "redraw": s["fullRedraw"]["work"]["median"],
                        "conflated": (s.get("conflation") or {}).get("fullRedraw", {}).get("work", {}).get("median")}
    except (OSError, ValueError, KeyError):
        pass
    return {}
fmt = lambda v: "-" if v is None else f"{v:.2f}"
count = lambda v: "-" if v is None else str(int(v))
print("first paint like for like (each side's own intake, median ms)")
print("round | bars | ours, source to paint | its bars in view | peer setData | its bars in view | ours / peer | ours, all bars in view")
for n in sizes:
    for r in range(1, rounds + 1):
        o, p = ours(r, n), peer(r, n)
        same = o.get("intake same view")
        ratio = same / p["first paint"] if same and p.get("first paint") else None
        print(" | ".join([str(r), str(n), fmt(same), count(o.get("intake same view bars")), fmt(p.get("first paint")),
                          count(p.get("view")), "-" if ratio is None else f"{ratio:.3g}", fmt(o.get("intake all bars"))]))
print()
print("round | bars | ours first paint (median, ms) | its CPU | ours first chart | peer setData | ours full redraw | its CPU | peer redraw | peer conflated | ours / conflated")
for n in sizes:
    for r in range(1, rounds + 1):
        o, p = ours(r, n), peer(r, n)
        ratio = o.get("redraw") / p["conflated"] if o.get("redraw") and p.get("conflated") else None
        print(" | ".join([str(r), str(n), fmt(o.get("first paint")), fmt(o.get("first paint cpu")), fmt(o.get("first chart")),
                          fmt(p.get("first paint")), fmt(o.get("redraw")), fmt(o.get("redraw cpu")), fmt(p.get("redraw")),
                          fmt(p.get("conflated")), fmt(ratio)]))
PY
echo "compare.sh: results in $out"
