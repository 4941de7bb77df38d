#!/usr/bin/env bash
# Runs a test program on an X display of its own (Xvfb, a free display number) with the openbox
# window manager, the way a desktop shows the browser; both end with the program. Exits 77
# (skipped) when Xvfb or openbox is missing. XVFB_SCREEN gives the screen's size (1600x1000);
# XVFB_MONITORS=N splits it into N monitors side by side (RandR monitors, which the window
# manager and the program see as N screens).
#   run_under_xvfb.sh PROGRAM [ARG ...]
set -uo pipefail
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "run_under_xvfb: SKIPPED: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT
# The server takes a free display number and writes it once it accepts connections.
mkfifo "$work/display.fifo"
exec 3<>"$work/display.fifo"
# -noreset: the monitors below stay when their setter leaves before the window manager connects.
Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1600x1000}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
number=""
read -r -t 120 -u 3 number || { echo "run_under_xvfb: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$number"
monitors=${XVFB_MONITORS:-1}
if [ "$monitors" -gt 1 ]; then
  command -v xrandr >/dev/null || { echo "run_under_xvfb: SKIPPED: xrandr is missing (scripts/install-deps installs it)"; exit 77; }
  size=${XVFB_SCREEN:-1600x1000}
  width=$(( ${size%x*} / monitors )); height=${size#*x}
  output=$(xrandr | awk '/ connected/ {print $1; exit}')
  for i in $(seq 0 $((monitors - 1))); do
    # The first takes the output's place; the others show on none of their own.
    on=none; [ "$i" -eq 0 ] && on=$output
    xrandr --setmonitor "orvex-$i" "$width/$((width / 4))x$height/$((height / 4))+$((i * width))+0" "$on" >/dev/null ||
      { echo "run_under_xvfb: the test display's monitors cannot be set"; exit 1; }
  done
fi
# The window manager is up once it has taken the root window's redirection. On a busy machine its
# start can take many seconds, and it has been seen to give up at once ("Failed to open the
# display") while the new server was still settling: it is started again then, three times at
# most. A program run without it would fail in ways that point elsewhere (no work area, no
# activation, no frame), so the run fails here, with the manager's and the server's own words.
wm_up=""
for attempt in 1 2 3; do
  openbox --sm-disable >>"$work/openbox.log" 2>&1 &
  wm=$!
  pids+=($wm)
  for _ in $(seq 2400); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then wm_up=1; break; fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$wm_up" ] && break
  kill -0 "$wm" 2>/dev/null && break
done
if [ -z "$wm_up" ]; then
  echo "run_under_xvfb: openbox did not start"
  cat "$work/openbox.log" "$work/xvfb.log"
  exit 1
fi
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11
"$@"
