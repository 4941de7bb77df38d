#!/usr/bin/env bash
# ./run.sh --server as users take it, on two installations at once, each on an X display of its
# own (Xvfb and openbox) and both of one user (one session folder): the second launcher starts
# beside the first browser, each browser signs in by keys and opens its screens, and closing them
# leaves each installation as it was: the user's last layout byte for byte, a start screen the user
# chose during the run kept, nothing the run added left behind, and no run state in the build or
# temporary folders. Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
#   run_server_road_test.sh SOURCE_DIR BUILD_DIR DIST WORK_DIR
set -uo pipefail

SOURCE=$(realpath "$1")
BUILD=$(realpath "$2")
DIST=$(realpath "$3")
WORK=$4
MARK="orvex-server-road-$$-$RANDOM"  # every process this script starts carries it in its environment

skip() { echo "server_road: SKIPPED: $*"; exit 77; }
for tool in Xvfb openbox xdotool xprop iconv cmp; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done

rm -rf "$WORK"
mkdir -p "$WORK/session" "$WORK/tmp"
export ORVEX_SESSION_DIR="$WORK/session" ORVEX_SERVER_ROAD_MARK="$MARK" SDL_VIDEODRIVER=x11 LC_ALL=C.UTF-8
export TMPDIR="$WORK/tmp" ORVEX_BUILD_DIR="$BUILD"
unset WAYLAND_DISPLAY DISPLAY

MARK_VAR=ORVEX_SERVER_ROAD_MARK
. "$(dirname "${BASH_SOURCE[0]}")/../../support/marked_run.sh"
trap 'stop_marked; rm -rf "$WORK"' EXIT

failures=0
fail() { echo "server_road: FAIL: $*"; failures=$((failures + 1)); }

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# An X display with a window manager; prints its name.
start_display() {
  local name=$1
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$WORK/$name.display" >"$WORK/$name.xvfb.log" 2>&1 &
  wait_until 20 test -s "$WORK/$name.display" || { echo "server_road: Xvfb did not start" >&2; exit 1; }
  local display=":$(head -1 "$WORK/$name.display")"
  DISPLAY=$display openbox --sm-disable >"$WORK/$name.openbox.log" 2>&1 &
  wm_up() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  wait_until 120 wm_up || { echo "server_road: openbox did not start" >&2; exit 1; }
  echo "$display"
}

# A copy of the installation with ports of its own for the trading and the update server.
make_installation() {
  local inst=$1
  cp -r "$DIST" "$inst"
  rm -rf "$inst/UserData/Log" && mkdir -p "$inst/UserData/Log"
  sed -i "/Name=\"OrvexService\"/,/<\/NameSpace>/s|<Value Key=\"Port\">[0-9]*</Value>|<Value Key=\"Port\">$(free_port)</Value>|" \
    "$inst/config.xml"
  sed -i "s|http://127.0.0.1:[0-9]*<|http://127.0.0.1:$(free_port)<|" "$inst/Data/AutoUpdate.xml"
}

utf16() { printf '\xff\xfe'; printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }

# The script of the server road on one display and installation, in a session of its own; its
# process id goes to `road`.
start_road() {
  local display=$1 inst=$2 name=$3
  (cd "$SOURCE" && DISPLAY=$display ORVEX_INSTALLATION=$inst exec setsid --wait scripts/start --server) \
    >"$WORK/$name.out" 2>&1 &
  road=$!
}

visible() { DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1; }
shown() { [ -n "$(visible "$1" "$2")" ]; }

# Signs in by keys in the login form, as a user types.
sign_in() {
  local display=$1 name=$2
  wait_until 90 shown "$display" '^Login$' || { fail "$name: no login window"; cat "$WORK/$name.out"; return 1; }
  local login
  login=$(visible "$display" '^Login$')
  DISPLAY=$display xdotool windowactivate --sync "$login" >/dev/null 2>&1
  DISPLAY=$display xdotool type --delay 20 demo
  DISPLAY=$display xdotool key Tab
  DISPLAY=$display xdotool type --delay 20 demo1234
  DISPLAY=$display xdotool key Return
  wait_until 90 shown "$display" '^Orvex$' || { fail "$name: the browser's main window did not show"; cat "$WORK/$name.out"; return 1; }
}

# Closes the browser as a user does (Alt+F4, Enter on the question) and waits for the script.
close_road() {
  local display=$1 name=$2 pid=$3
  local main
  main=$(visible "$display" '^Orvex$')
  DISPLAY=$display xdotool windowactivate --sync "$main" >/dev/null 2>&1
  DISPLAY=$display xdotool key alt+F4
  if wait_until 20 shown "$display" '^Confirm$'; then
    DISPLAY=$display xdotool windowactivate --sync "$(visible "$display" '^Confirm$')" >/dev/null 2>&1
    DISPLAY=$display xdotool key Return
  fi
  wait_until 90 eval "! kill -0 $pid 2>/dev/null" || { fail "$name: the script did not end"; return 1; }
  wait "$pid"
  local status=$?
  [ $status -eq 0 ] || fail "$name: the script ended with $status"
}

listing() { (cd "$1" && find . -path ./UserData -prune -o -print | sort); }

DISPLAY_A=$(start_display a)
DISPLAY_B=$(start_display b)
make_installation "$WORK/a"
make_installation "$WORK/b"
# A: a user's last layout and no start screen; B: nothing of the user's.
entry() { printf '\t<form>%s 1 0 1 (-1,-1) (-1,-1) (%s) 100</form>\n' "$1" "$2"; }
utf16 "$(printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<layouts>\n'; entry 0202 10,10,650,430; entry 0303 20,440,760,740; printf '</layouts>\n')" \
  >"$WORK/a/UserData/LastFormLayout.xml"
cp -p "$WORK/a/UserData/LastFormLayout.xml" "$WORK/layout-a.xml"
listing "$WORK/a" >"$WORK/a.before"
listing "$WORK/b" >"$WORK/b.before"
run_state() { ls "$BUILD" | grep -E '^(live\.|update-)'; }
build_before=$(run_state)

start_road "$DISPLAY_A" "$WORK/a" a
road_a=$road
sign_in "$DISPLAY_A" a
# The second installation's launcher starts while the first browser runs, on the other display.
start_road "$DISPLAY_B" "$WORK/b" b
road_b=$road
sign_in "$DISPLAY_B" b
for name in a b; do
  if grep -q "refused" "$WORK/$name.out"; then fail "$name: $(grep refused "$WORK/$name.out")"; fi
done
kill -0 "$road_a" 2>/dev/null || fail "a: the first run ended when the second started"
# A reopens the user's own screens; B opens the trading desk.
grep -q "reopens the screens of the last session" "$WORK/a.out" || fail "a: the last session's screens were not reopened"
grep -q "opens on the quote board, the quote, the chart and order entry" "$WORK/b.out" || fail "b: no trading desk"
# B's user chooses a start screen of their own meanwhile (the options dialog writes UTF-16).
start_b=$'<?xml version="1.0" encoding="UTF-16"?>\r\n<STARTSCREEN><NODE>2,0301</NODE></STARTSCREEN>'
utf16 "$start_b" >"$WORK/b/UserData/StartScreen.xml.new" && mv "$WORK/b/UserData/StartScreen.xml.new" "$WORK/b/UserData/StartScreen.xml"

close_road "$DISPLAY_A" a "$road_a"
close_road "$DISPLAY_B" b "$road_b"

cmp -s "$WORK/layout-a.xml" "$WORK/a/UserData/LastFormLayout.xml" || fail "a: the user's LastFormLayout.xml changed"
[ ! -e "$WORK/a/UserData/StartScreen.xml" ] || fail "a: the run's start screen was left behind"
[ "$(cat "$WORK/b/UserData/StartScreen.xml" 2>/dev/null | iconv -f UTF-16 -t UTF-8)" = "$start_b" ] ||
  fail "b: the start screen the user chose is gone"
[ -e "$WORK/b/UserData/LastFormLayout.xml" ] || fail "b: the layout of the user's session is gone"
for name in a b; do
  listing "$WORK/$name" | diff "$WORK/$name.before" - >"$WORK/$name.diff" ||
    fail "$name: the run left its things in the installation: $(cat "$WORK/$name.diff")"
  if grep -q "null byte" "$WORK/$name.out"; then fail "$name: $(grep 'null byte' "$WORK/$name.out")"; fi
done
[ -z "$(ls "$WORK/tmp")" ] || fail "run state left in the temporary folder: $(ls "$WORK/tmp")"
[ "$(run_state)" = "$build_before" ] || fail "run state left in the build folder: $(run_state)"

if [ $failures -gt 0 ]; then
  for name in a b; do echo "---- $name"; cat "$WORK/$name.out"; tail -20 "$WORK"/$name/UserData/Log/*.log 2>/dev/null; done
  exit 1
fi
echo "server_road: passed"
