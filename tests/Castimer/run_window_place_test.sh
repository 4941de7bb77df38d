#!/usr/bin/env bash
# The browser under a window manager (openbox on Xvfb), started and ended the way a user does it,
# five times: its main window and a screen floated out of the desktop come back where they were
# every time, and the last layout, which names two screens that left the menu, opens the others
# with a log line for each of those and no box to answer. Every wait is for something to happen,
# with a deadline far beyond what a loaded machine needs. Exits 77 (skipped) when Xvfb, openbox or
# xdotool is missing.
#   run_window_place_test.sh CASTIMER DIST WORK_DIR
set -uo pipefail

BROWSER=$(realpath "$1")
DIST=$(realpath "$2")
WORK=$3
MARK="orvex-window-place-$$-$RANDOM"  # every process this script starts carries it in its environment

skip() { echo "castimer_window_place: SKIPPED: $*"; exit 77; }
for tool in Xvfb openbox xdotool xwininfo xprop iconv; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done

rm -rf "$WORK"
mkdir -p "$WORK/session"
cp -r "$DIST" "$WORK/inst"
rm -rf "$WORK/inst/UserData/Log" && mkdir -p "$WORK/inst/UserData/Log"
export ORVEX_SESSION_DIR="$WORK/session" ORVEX_WINDOW_PLACE_MARK="$MARK" SDL_VIDEODRIVER=x11 LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY

MARK_VAR=ORVEX_WINDOW_PLACE_MARK
. "$(dirname "${BASH_SOURCE[0]}")/../support/marked_run.sh"
trap 'stop_marked; rm -rf "$WORK"' EXIT

failures=0
fail() { echo "castimer_window_place: FAIL: $*"; failures=$((failures + 1)); }

# ---- the display and the window manager ---------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
wait_until 10 test -s "$WORK/display" || { echo "castimer_window_place: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until 120 wm_up || { echo "castimer_window_place: openbox did not start"; exit 1; }

# ---- the user's files: a place for the main window, and the last layout to open ---------------
utf16() { printf '\xff\xfe'; printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
utf16 $'<?xml version="1.0" encoding="UTF-16"?>\r\n<position>0 1 (-1,-1) (-1,-1) (43,100,843,700) 1</position>' \
  >"$WORK/inst/UserData/CastimerLayout.xml"
entry() { printf '\t<form>%s %s 0 1 (-1,-1) (-1,-1) (%s) 100</form>\n' "$1" "$2" "$3"; }
FLOATED="600,250,1000,550"
utf16 "$(printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<layouts>\n'; entry 0101 1 10,10,410,310; entry 7777 1 10,10,410,310
         entry 8888 1 10,10,410,310; entry 0301 -1 "$FLOATED"; printf '</layouts>\n')" \
  >"$WORK/inst/UserData/LastFormLayout.xml"
utf16 $'<?xml version="1.0" encoding="UTF-16"?>\r\n<StartScreen>1,</StartScreen>' >"$WORK/inst/UserData/StartScreen.xml"

# The browser's visible top-level windows, one id a line.
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name . 2>/dev/null; }
has_windows() { [ "$(windows_of "$1" | wc -l)" -ge "$2" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
client_place() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd, -; }
# The window stands at the place: the window manager has framed it and the browser has settled it.
placed_at() { [ "$(client_place "$1")" = "$2" ]; }
saved_place() { iconv -f UTF-16 -t UTF-8 "$WORK/inst/UserData/CastimerLayout.xml" | sed -n 's/.*(\([-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*\)).*/\1/p'; }
saved_floated() { iconv -f UTF-16 -t UTF-8 "$WORK/inst/UserData/LastFormLayout.xml" | sed -n 's/.*0301 -1 .*(\([-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*\)).*/\1/p'; }
floated_window() { xdotool search --all --onlyvisible --pid "$1" --name '^\[0301\] Quote$' 2>/dev/null | head -1; }
has_floated() { [ -n "$(floated_window "$1")" ]; }
logged() { cat "$WORK"/inst/UserData/Log/*.log 2>/dev/null | grep -Fq -- "$1"; }

# Clicks the close button at the right end of the window manager's title bar over the window.
close_button() {
  local extents right top x y width
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  right=$(echo "$extents" | cut -d, -f2)
  top=$(echo "$extents" | cut -d, -f3)
  IFS=, read -r x y <<<"$(client_place "$1")"
  width=$(xwininfo -id "$1" | sed -n 's/^ *Width: *//p')
  xdotool mousemove $((x + width + right - top / 2)) $((y - top / 2)) click 1
}
# The confirmation box once it shows (any window of the browser's beside the two), or the
# browser's end.
box_or_gone() { gone "$1" || [ "$(windows_of "$1" | wc -l)" -ge 3 ]; }

for run in 1 2 3 4 5; do
  (cd "$WORK/inst" && exec "$BROWSER" -main -offline) >"$WORK/browser-$run.out" 2>&1 &
  browser=$!
  # The main window and the floated screen both show; the last layout opens while the main window
  # first shows, so either may come first.
  if ! wait_until 60 has_floated "$browser" || ! wait_until 60 has_windows "$browser" 2; then
    fail "run $run: the browser did not show its main window and the floated screen"; cat "$WORK/browser-$run.out"; break
  fi
  floated=$(floated_window "$browser")
  main=$(windows_of "$browser" | grep -vx "$floated" | head -1)
  # The last layout opens before the browser takes input: the screens that left the menu are in
  # the log by the time the first screen shows, and no box waits for an answer.
  wait_until 30 logged "names the screen 8888, which the menu no longer has; it is skipped" ||
    fail "run $run: no log line for the screens that left the menu"
  for gone_code in 7777 8888; do
    logged "names the screen $gone_code, which the menu no longer has; it is skipped" ||
      fail "run $run: no log line for $gone_code"
  done
  [ "$(windows_of "$browser" | wc -l)" -eq 2 ] || fail "run $run: a box or other window stands beside the main window and the floated screen"
  wait_until 60 placed_at "$main" 43,100 || fail "run $run: the main window shows at $(client_place "$main"), not at 43,100"
  place=$(client_place "$main")
  wait_until 60 placed_at "$floated" 600,250 ||
    fail "run $run: the floated screen shows at $(client_place "$floated"), not at 600,250"
  # The user closes it with the close button of its title bar and confirms with Enter, typed on
  # the keyboard into the box (once more while the box stays: the keys go where the activation
  # is, and the floated screen may have taken it back meanwhile).
  close_button "$main"
  wait_until 60 box_or_gone "$browser" || fail "run $run: the close button brought neither the confirmation nor the end"
  for _ in 1 2 3 4 5 6; do
    gone "$browser" && break
    box=$(windows_of "$browser" | grep -vx -e "$main" -e "$floated" | head -1)
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    xdotool key Return
    wait_until 10 gone "$browser" && break
  done
  wait_until 60 gone "$browser" || { fail "run $run: the browser did not end"; break; }
  saved=$(saved_place)
  [ "$saved" = "43,100,843,700" ] || fail "run $run: CastimerLayout.xml holds ($saved), not (43,100,843,700)"
  [ "$(saved_floated)" = "$FLOATED" ] || fail "run $run: the floated screen was saved at ($(saved_floated)), not ($FLOATED)"
  echo "castimer_window_place: run $run: shown at $place, saved ($saved), the floated screen ($(saved_floated))"
done

if [ $failures -gt 0 ]; then
  echo "castimer_window_place: $failures failures; the log:"
  cat "$WORK"/inst/UserData/Log/*.log 2>/dev/null | tail -40
  exit 1
fi
echo "castimer_window_place: passed"
