#!/usr/bin/env bash
# The browser under a window manager (openbox on Xvfb), started and ended the way a user does it,
# five times: its main window comes back where it was every time, and the last layout, which
# names two screens that left the menu, opens the others with a log line for each of those and
# no box to answer. Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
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

# Ends the processes that carry this run's mark (the display, the window manager, the browser and
# the channel manager it started), by their ids.
stop_marked() {
  local pids=() file pid
  for file in $(grep -lzx "ORVEX_WINDOW_PLACE_MARK=$MARK" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] || pids+=("$pid")
  done
  [ ${#pids[@]} -eq 0 ] && return
  kill "${pids[@]}" 2>/dev/null
  for _ in $(seq 100); do
    local alive=0
    for pid in "${pids[@]}"; do [ -d "/proc/$pid" ] && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && return
    sleep 0.05
  done
  kill -9 "${pids[@]}" 2>/dev/null
}
trap 'stop_marked; rm -rf "$WORK"' EXIT

failures=0
fail() { echo "castimer_window_place: FAIL: $*"; failures=$((failures + 1)); }

# Polls until the command succeeds or the seconds pass.
wait_until() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# ---- the display and the window manager ---------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
wait_until 10 test -s "$WORK/display" || { echo "castimer_window_place: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until 20 wm_up || { echo "castimer_window_place: openbox did not start"; exit 1; }

# ---- the user's files: a place for the main window, and the last layout to open ---------------
utf16() { printf '\xff\xfe'; printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
utf16 $'<?xml version="1.0" encoding="UTF-16"?>\r\n<position>0 1 (-1,-1) (-1,-1) (43,100,843,700) 1</position>' \
  >"$WORK/inst/UserData/CastimerLayout.xml"
entry() { printf '\t<form>%s 1 0 1 (-1,-1) (-1,-1) (10,10,410,310) 100</form>\n' "$1"; }
utf16 "$(printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<layouts>\n'; entry 0101; entry 7777; entry 8888; printf '</layouts>\n')" \
  >"$WORK/inst/UserData/LastFormLayout.xml"
utf16 $'<?xml version="1.0" encoding="UTF-16"?>\r\n<StartScreen>1,</StartScreen>' >"$WORK/inst/UserData/StartScreen.xml"

# The browser's visible top-level windows, one id a line.
windows_of() { xdotool search --onlyvisible --pid "$1" --name . 2>/dev/null; }
has_windows() { [ "$(windows_of "$1" | wc -l)" -ge "$2" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
# The main window: the widest of the browser's windows.
main_window() {
  local best="" width=0 id w
  for id in $(windows_of "$1"); do
    w=$(xwininfo -id "$id" | sed -n 's/^ *Width: *//p')
    [ "${w:-0}" -gt "$width" ] && { width=$w; best=$id; }
  done
  echo "$best"
}
client_place() { xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | paste -sd, -; }
saved_place() { iconv -f UTF-16 -t UTF-8 "$WORK/inst/UserData/CastimerLayout.xml" | sed -n 's/.*(\([-0-9]*,[-0-9]*,[-0-9]*,[-0-9]*\)).*/\1/p'; }
logged() { cat "$WORK"/inst/UserData/Log/*.log 2>/dev/null | grep -Fq -- "$1"; }

for run in 1 2 3 4 5; do
  (cd "$WORK/inst" && exec "$BROWSER" -main -offline) >"$WORK/browser-$run.out" 2>&1 &
  browser=$!
  if ! wait_until 60 has_windows "$browser" 1; then
    fail "run $run: the browser showed no window"; cat "$WORK/browser-$run.out"; break
  fi
  # The last layout opens before the browser takes input: the screens that left the menu are in
  # the log by the time the first screen shows, and no box waits for an answer.
  wait_until 30 logged "names the screen 8888, which the menu no longer has; it is skipped" ||
    fail "run $run: no log line for the screens that left the menu"
  for gone_code in 7777 8888; do
    logged "names the screen $gone_code, which the menu no longer has; it is skipped" ||
      fail "run $run: no log line for $gone_code"
  done
  main=$(main_window "$browser")
  [ "$(windows_of "$browser" | wc -l)" -eq 1 ] || fail "run $run: a box or other window stands beside the main window"
  place=$(client_place "$main")
  [ "$place" = "43,100" ] || fail "run $run: the main window shows at $place, not at 43,100"
  # The user closes it with the window manager's close key (Alt+F4) and confirms with Enter,
  # each typed on the keyboard into the window that has the focus.
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  xdotool key alt+F4
  if wait_until 20 has_windows "$browser" 2; then
    box=$(windows_of "$browser" | grep -vx "$main" | head -1)
    xdotool windowactivate --sync "$box" >/dev/null 2>&1
    xdotool key Return
  fi
  wait_until 30 gone "$browser" || { fail "run $run: the browser did not end"; break; }
  saved=$(saved_place)
  [ "$saved" = "43,100,843,700" ] || fail "run $run: CastimerLayout.xml holds ($saved), not (43,100,843,700)"
  echo "castimer_window_place: run $run: shown at $place, saved ($saved)"
done

if [ $failures -gt 0 ]; then
  echo "castimer_window_place: $failures failures; the log:"
  cat "$WORK"/inst/UserData/Log/*.log 2>/dev/null | tail -40
  exit 1
fi
echo "castimer_window_place: passed"
