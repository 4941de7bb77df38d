#!/usr/bin/env bash
# The analysis module's indicators beside the indicators peer (../shared/peers/indicators) on the
# peer's 1,000,000 bars, in one process: the peer's plain C++ loops and TA-Lib C, built from its
# source as a shared object (peer_loops.cpp), are loaded by bench_indicators, which runs rounds
# in which ours, the plain loop and TA-Lib take turns call by call. Four runs: quiet and under
# bench/load, each unpinned and pinned to one CPU (taskset). The peer needs numpy to make its
# bars and npm's "talib" (built from its bundled C sources) for TA-Lib; numpy is installed here
# from Debian when missing.
#
#   bench/indicators/compare.sh [BUILD_DIR [OUT_DIR]]   (default build and ${TMPDIR:-/tmp}/orvex-indicators-compare)
# Settings: ROUNDS=7, CALLS=15 (calls of each implementation per indicator and round), CPU (the
# CPU of the pinned runs; default the last), MODES="quiet quiet-pinned load load-pinned",
# TALIB_DIR (a folder holding node_modules/talib, to skip the npm install), KEEP=1 (keep the work
# folder).
# Results, outside the checkout: OUT_DIR/report.md (per run: medians over the rounds, ratios with their
# lowest and highest round) and <mode>.json.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
peer=${ORVEX_INDICATORS_PEER:-}
for d in "$root/../shared/peers/indicators" "$root/../../shared/peers/indicators"; do
  [ -n "$peer" ] || [ ! -f "$d/indicators_bench.cpp" ] || peer=$(cd "$d" && pwd)
done
[ -n "$peer" ] || { echo "compare.sh: the indicators peer is not found; set ORVEX_INDICATORS_PEER" >&2; exit 1; }
mkdir -p "${2:-${TMPDIR:-/tmp}/orvex-indicators-compare}"
out=$(cd "${2:-${TMPDIR:-/tmp}/orvex-indicators-compare}" && pwd)
rm -f "$out"/*.json
work=$(mktemp -d -t indicators-compare.XXXXXX)
if [ "${KEEP:-0}" = 1 ]; then echo "work folder: $work"; else trap 'rm -rf "$work"' EXIT; fi

if ! /usr/bin/python3 -c "import numpy" 2>/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends python3-numpy
fi
/usr/bin/python3 "$peer/indicators_bench.py" gen "$work" --bars "${BARS:-1000000}" --seed 20261214

# TA-Lib C from npm's "talib" package, as the peer's run.sh builds it.
tl=${TALIB_DIR:-}
if [ -z "$tl" ] && command -v npm >/dev/null; then
  mkdir -p "$work/npm"
  echo '{"name":"indicators-talib-peer","version":"1.0.0","private":true}' >"$work/npm/package.json"
  prefix=$(dirname "$(dirname "$(node -p process.execPath)")")
  if [ -z "${npm_config_nodedir:-}" ] && [ -f "$prefix/include/node/node.h" ]; then export npm_config_nodedir=$prefix; fi
  if (cd "$work/npm" && npm install talib@1.1.6 --foreground-scripts --no-audit --no-fund \
        --cache "$work/npm-cache" >"$work/npm-install.log" 2>&1); then
    tl=$work/npm
  else
    echo "npm install talib failed; TA-Lib is left out. Last lines:"; tail -5 "$work/npm-install.log"
  fi
fi
flags=()
if [ -n "$tl" ]; then
  ta=$tl/node_modules/talib/src/lib
  flags=(-DWITH_TALIB "-I$ta/include" "$ta/lib/libta_libc_csr.a")
fi
# The peer's program writes its long-double reference, which ours is checked against; its loops
# are compiled as it compiles them.
g++ -O2 -std=c++17 -o "$work/peer_bench" "$peer/indicators_bench.cpp" "${flags[@]}"
"$work/peer_bench" "$work" --runs 1 --warmup 0 >/dev/null
g++ -O2 -std=c++17 -shared -fPIC -DPEER_SOURCE="\"$peer/indicators_bench.cpp\"" -o "$work/peer_loops.so" \
  "$here/peer_loops.cpp" "${flags[@]}"

# The peer's guard against this VM's slow page faults (its README): freed arrays stay in the heap.
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296
cpu=${CPU:-$(($(nproc) - 1))}
for mode in ${MODES:-quiet quiet-pinned load load-pinned}; do
  run=()
  case $mode in
    load*) run+=("$here/../load") ;;
  esac
  case $mode in
    *pinned) run+=(taskset -c "$cpu") ;;
  esac
  echo "compare.sh: $mode, load $(cut -d' ' -f1-3 /proc/loadavg)"
  "${run[@]}" "$build/bin/bench_indicators" "$work" --peer="$work/peer_loops.so" --rounds="${ROUNDS:-7}" \
    --calls="${CALLS:-15}" --benchmark_format=json >"$out/$mode.json"
done
cp "$work/agreement-ours.tsv" "$out/agreement-ours.tsv"
/usr/bin/python3 "$here/report.py" "$out" | tee "$out/report.md"
