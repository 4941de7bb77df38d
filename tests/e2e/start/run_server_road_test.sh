#!/usr/bin/env bash
# ./run.sh --server as users take it, on two installations at once, each on an X display of its
# own (Xvfb and openbox) and both of one user (one session folder): the second launcher starts
# beside the first browser, each browser signs in by keys and opens its screens, and closing them
# leaves each installation as the user left it: the screens the user had and opened kept as the
# browser saved them, a start screen the user chose during the run kept, nothing the run added
# left behind (its start screen, also once File > Config... wrote it back unchanged, its desk's
# screens), and no run state in the build or temporary
# folders. Exits 77 (skipped) when Xvfb, openbox or xdotool is missing.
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

. "$(dirname "${BASH_SOURCE[0]}")/roads.sh"

listing() { (cd "$1" && find . -path ./UserData -prune -o -print | sort); }

DISPLAY_A=$(start_display a)
DISPLAY_B=$(start_display b)
make_installation "$WORK/a"
make_installation "$WORK/b"
# A: a user's last layout and no start screen; B: nothing of the user's.
entry() { printf '\t<form>%s 1 0 1 (-1,-1) (-1,-1) (%s) 100</form>\n' "$1" "$2"; }
utf16 "$(printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<layouts>\n'; entry 0202 10,10,650,430; entry 0303 20,440,760,740; printf '</layouts>\n')" \
  >"$WORK/a/UserData/LastFormLayout.xml"
layout_entries "$WORK/a/UserData/LastFormLayout.xml" >"$WORK/layout-a"
listing "$WORK/a" >"$WORK/a.before"
listing "$WORK/b" >"$WORK/b.before"
run_state() { ls "$BUILD" | grep -E '^(live\.|update-)'; }
build_before=$(run_state)

start_road "$DISPLAY_A" "$WORK/a" a --server
road_a=$road
sign_in "$DISPLAY_A" a
# The second installation's launcher starts while the first browser runs, on the other display.
start_road "$DISPLAY_B" "$WORK/b" b --server
road_b=$road
sign_in "$DISPLAY_B" b
for name in a b; do
  if grep -q "refused" "$WORK/$name.out"; then fail "$name: $(grep refused "$WORK/$name.out")"; fi
done
kill -0 "$road_a" 2>/dev/null || fail "a: the first run ended when the second started"
# A reopens the user's own screens; B opens the trading desk.
grep -q "reopens the screens of the last session" "$WORK/a.out" || fail "a: the last session's screens were not reopened"
grep -q "opens on the quote board, the quote, the chart and order entry" "$WORK/b.out" || fail "b: no trading desk"
# B's user opens the balance (F7) beside the desk, and chooses a start screen of their own
# meanwhile (the options dialog writes UTF-16).
keys_to_browser "$DISPLAY_B" F7
start_b=$'<?xml version="1.0" encoding="UTF-16"?>\r\n<STARTSCREEN><NODE>2,0301</NODE></STARTSCREEN>'
utf16 "$start_b" >"$WORK/b/UserData/StartScreen.xml.new" && mv "$WORK/b/UserData/StartScreen.xml.new" "$WORK/b/UserData/StartScreen.xml"

# A's user looks at File > Config... and leaves it with OK, changing nothing: the dialog writes the
# start screen back in its own encoding, still the run's start screen.
# The dialog's window goes before its pages are destroyed, and each page writes as it goes: wait
# for the write, not for the window.
options_ok "$DISPLAY_A" a
start_written() { [ "$(head -c 2 "$WORK/a/UserData/StartScreen.xml" 2>/dev/null | od -An -tx1 | tr -d ' ')" = fffe ]; }
wait_until 30 start_written || fail "a: the options dialog did not write the start screen back"

close_road "$DISPLAY_A" a "$road_a"
close_road "$DISPLAY_B" b "$road_b"

layout_entries "$WORK/a/UserData/LastFormLayout.xml" | diff "$WORK/layout-a" - >"$WORK/a.layout.diff" ||
  fail "a: the user's screens did not come back as they were: $(cat "$WORK/a.layout.diff")"
[ ! -e "$WORK/a/UserData/StartScreen.xml" ] || fail "a: the run's start screen was left behind after File > Config... OK"
[ "$(cat "$WORK/b/UserData/StartScreen.xml" 2>/dev/null | iconv -f UTF-16 -t UTF-8)" = "$start_b" ] ||
  fail "b: the start screen the user chose is gone"
# B keeps the screen its user opened; the desk the run laid out is gone.
b_layout=$(layout_entries "$WORK/b/UserData/LastFormLayout.xml" 2>/dev/null | cut -d' ' -f1)
[ "$b_layout" = 0202 ] || fail "b: the layout holds $(echo $b_layout), not the screen the user opened (0202)"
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
