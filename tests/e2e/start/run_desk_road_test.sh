#!/usr/bin/env bash
# A trader's desk kept from one run to the next, on an X display of its own (Xvfb and openbox,
# SIZE, 1600x1000 unless given): ./run.sh's default road signs in, the trader opens the quote,
# order entry and the balance beside the board and the chart, tiles the five (Window > Tile),
# looks at File > Config... and leaves it with OK, changing nothing, and exits. The next default
# run brings back the five where they were, adding no second board
# or chart; then ./run.sh --server brings them back too, the trader closes the balance there, and
# after that run the desk holds the four that were left. The screen is saved as PNG at each exit
# (WORK/desk-*.png, kept when ORVEX_TEST_SHOTS names a folder). Exits 77 (skipped) when Xvfb,
# openbox or xdotool is missing.
#   run_desk_road_test.sh SOURCE_DIR BUILD_DIR DIST WORK_DIR [SIZE]
set -uo pipefail

SOURCE=$(realpath "$1")
BUILD=$(realpath "$2")
DIST=$(realpath "$3")
WORK=$4
SIZE=${5:-1600x1000}
MARK="orvex-desk-road-$$-$RANDOM"  # every process this script starts carries it in its environment

skip() { echo "desk_road: SKIPPED: $*"; exit 77; }
for tool in Xvfb openbox xdotool xprop iconv; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done

rm -rf "$WORK"
mkdir -p "$WORK/session" "$WORK/tmp"
export ORVEX_SESSION_DIR="$WORK/session" ORVEX_DESK_ROAD_MARK="$MARK" SDL_VIDEODRIVER=x11 LC_ALL=C.UTF-8
export TMPDIR="$WORK/tmp" ORVEX_BUILD_DIR="$BUILD"
unset WAYLAND_DISPLAY DISPLAY

MARK_VAR=ORVEX_DESK_ROAD_MARK
. "$(dirname "${BASH_SOURCE[0]}")/../../support/marked_run.sh"
trap 'stop_marked; rm -rf "$WORK"' EXIT

failures=0
fail() { echo "desk_road: FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "${BASH_SOURCE[0]}")/roads.sh"

finish() {
  if [ -n "${ORVEX_TEST_SHOTS:-}" ]; then cp "$WORK"/desk-*.png "$ORVEX_TEST_SHOTS"/ 2>/dev/null; fi
  if [ $failures -gt 0 ]; then
    for out in "$WORK"/*.out; do echo "---- $out"; cat "$out"; done
    tail -20 "$INST"/UserData/Log/*.log 2>/dev/null
    exit 1
  fi
  echo "desk_road: passed"
  exit 0
}

DISPLAY_A=$(start_display a "$SIZE")
INST=$WORK/installation
make_installation "$INST"
LAYOUT=$INST/UserData/LastFormLayout.xml

# The default road up to the moment its screens are live.
live_road() {
  local name=$1
  start_road "$DISPLAY_A" "$INST" "$name"
  wait_until 240 said "$name" "castimer-demo: signed in as demo" ||
    { fail "$name: the browser did not sign in with its screens live"; finish; }
}

# 1. The trader's desk: F2, F6 and F7 open the quote, order entry and the balance beside the board
# and the chart of the demo; Window > Tile lays the five side by side.
live_road first
said first "the browser reopens the screens\|reopened the screens" && fail "first: screens were reopened with no last session"
keys_to_browser "$DISPLAY_A" F2 F6 F7 alt+w t
options_ok "$DISPLAY_A" first
close_road "$DISPLAY_A" first "$road" "$WORK/desk-first.png"
[ ! -e "$INST/UserData/StartScreen.xml" ] || fail "first: the run's start screen was left behind"
layout_entries "$LAYOUT" >"$WORK/desk" 2>/dev/null
codes=$(cut -d' ' -f1 "$WORK/desk" | tr '\n' ' ')
[ "$codes" = "0201 0202 0301 0302 0303 " ] || { fail "first: the exit saved the screens $codes, not the desk of five"; finish; }
# Tiled: no two frames overlap.
/usr/bin/python3 - "$WORK/desk" <<'PYTHON' || fail "first: the five screens were not tiled: $(cat "$WORK/desk")"
import sys
frames = [tuple(map(int, line.split()[2].split(','))) for line in open(sys.argv[1])]
overlap = any(a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
              for i, a in enumerate(frames) for b in frames[i + 1:])
sys.exit(1 if overlap else 0)
PYTHON

# 2. The next default run: the same five at the same places, and the exit saves them again.
live_road second
said second "the browser reopens the screens of the last session" || fail "second: the last session's screens were not reopened"
close_road "$DISPLAY_A" second "$road" "$WORK/desk-second.png"
layout_entries "$LAYOUT" | diff "$WORK/desk" - >"$WORK/second.diff" ||
  fail "second: the desk did not come back as it was left: $(cat "$WORK/second.diff")"
# What the screen showed at both exits is the same desk: only the moving prices differ.
alike=$(/usr/bin/python3 "$SOURCE/tests/support/xshot.py" same "$WORK/desk-first.png" "$WORK/desk-second.png")
/usr/bin/python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) >= 0.90 else 1)" "$alike" ||
  fail "second: the screen at the exit differs from the first run's in $alike of its pixels"

# 3. --server reopens the desk; the trader raises the balance (F7) and closes it (Ctrl+F4).
start_road "$DISPLAY_A" "$INST" server --server
sign_in "$DISPLAY_A" server || finish
said server "reopens the screens of the last session" || fail "server: the last session's screens were not reopened"
keys_to_browser "$DISPLAY_A" F7 ctrl+F4
close_road "$DISPLAY_A" server "$road" "$WORK/desk-server.png"
[ ! -e "$INST/UserData/StartScreen.xml" ] || fail "server: the run's start screen was left behind"
grep -v '^0202 ' "$WORK/desk" >"$WORK/desk-kept"
layout_entries "$LAYOUT" | diff "$WORK/desk-kept" - >"$WORK/server.diff" ||
  fail "server: the desk after the run is not the four screens left open: $(cat "$WORK/server.diff")"
# Three healthy runs of a trader's desk say nothing is wrong.
ls "$INST"/UserData/Log/*.log >/dev/null 2>&1 || fail "the runs wrote no log to look at"
# The channel's note that a hand-over took over half a second measures how busy the machine is (a
# loaded test machine makes it), not a fault of the run, so it is the one warning let through.
complaints=$(grep -rh '\[Error\]\|\[Warning\]\|\[Critical\]' "$INST"/UserData/Log 2>/dev/null |
  grep -v '\[Warning\].*too long delay[12]\.\.:' | head -5)
[ -z "$complaints" ] || fail "the healthy runs logged errors or warnings: $complaints"

finish
