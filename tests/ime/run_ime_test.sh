#!/usr/bin/env bash
# Korean typing through real input methods: IBus with ibus-hangul and fcitx5 with fcitx5-hangul,
# each under Xvfb with openbox, driven by X key presses (xdotool), into the layer's edits
# (ime_probe) and into GTK entries (gtk_reference.py) under the same input method; both must end
# with the same texts. Korean typed into the Quote screen's stock-code combo (code_combo_probe)
# must reach its field too. Exits 77 (skipped) when the packages are missing.
#   run_ime_test.sh IME_PROBE WORK_DIR [CODE_COMBO_PROBE]
set -uo pipefail

PROBE=$1
WORK=$2
COMBO_PROBE=${3:-}
HERE=$(cd "$(dirname "$0")" && pwd)
MARK="orvex-ime-test-$$-$RANDOM"  # every process this script starts carries it in its environment

skip() { echo "ime_korean: SKIPPED: $*"; exit 77; }
for tool in Xvfb openbox xdotool xwininfo dbus-daemon; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps installs it)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null || skip "python3-gi with GTK 3 is missing"
frameworks=()
if command -v ibus-daemon >/dev/null && [ -f /usr/share/ibus/component/hangul.xml ]; then frameworks+=(ibus)
else echo "ime_korean: IBus or ibus-hangul missing: IBus not tested"; fi
if command -v fcitx5 >/dev/null && ls /usr/lib/*/fcitx5/hangul.so >/dev/null 2>&1; then frameworks+=(fcitx5)
else echo "ime_korean: fcitx5 or fcitx5-hangul missing: fcitx5 not tested"; fi
[ -n "${ORVEX_IME_ONLY:-}" ] && frameworks=($ORVEX_IME_ONLY)  # a developer's choice of one
[ ${#frameworks[@]} -gt 0 ] || skip "neither IBus with ibus-hangul nor fcitx5 with fcitx5-hangul is installed"

rm -rf "$WORK"
mkdir -p "$WORK/home/.config/glib-2.0/settings" "$WORK/run"
chmod 700 "$WORK/run"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_RUNTIME_DIR="$WORK/run" XDG_CACHE_HOME="$WORK/home/.cache"
# Settings live in a key file of the run's own: the IBus panel reads its engine list from there.
export LC_ALL=C.UTF-8 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=keyfile ORVEX_IME_TEST_MARK="$MARK"
unset XMODIFIERS GTK_IM_MODULE SDL_IM_MODULE QT_IM_MODULE IBUS_ADDRESS SDL_VIDEODRIVER

MARK_VAR=ORVEX_IME_TEST_MARK
. "$(dirname "${BASH_SOURCE[0]}")/../support/marked_run.sh"
trap stop_marked EXIT

failures=0
fail() { echo "ime_korean: FAIL: $*"; failures=$((failures + 1)); }

has_lines() {
  local file=$1; shift
  [ -f "$file" ] || return 1
  local line
  for line in "$@"; do grep -Fxq -- "$line" "$file" || return 1; done
}

# Waits for the app's state file to hold every given line.
expect() { expect_within 10 "$@"; }

# As expect, with the seconds to wait first.
expect_within() {
  local seconds=$1 what=$2; shift 2
  if ! wait_until "$seconds" has_lines "$STATE" "$@"; then
    fail "$FW/$APP: $what: expected"; printf '    %s\n' "$@"; echo "  got:"; sed 's/^/    /' "$STATE" 2>/dev/null
  fi
}

# ---- the X display, window manager and session bus --------------------------------------------
# The server takes a free display number and writes it once it accepts connections: the suites
# of other checkouts on this machine run displays of their own at the same time.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
wait_until 10 test -s "$WORK/display" || { echo "ime_korean: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$WORK/display")"
x_up() { xwininfo -root >/dev/null 2>&1; }
wait_until 10 x_up || { echo "ime_korean: Xvfb did not start"; exit 1; }
openbox >"$WORK/openbox.log" 2>&1 &
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until 120 wm_up || { echo "ime_korean: openbox did not start"; cat "$WORK/openbox.log"; exit 1; }
dbus-daemon --session --fork --print-address=3 3>"$WORK/bus-address"
wait_until 5 test -s "$WORK/bus-address" || { echo "ime_korean: no session bus"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$WORK/bus-address")

# IBus's daemon and its panel talk on the daemon's own bus, whose address `ibus address` reads.
ibus_call() {
  local a; a=$(ibus address 2>/dev/null) && [ -n "$a" ] && [ "$a" != "(null)" ] && gdbus call --address "$a" "$@" 2>/dev/null
}
ibus_panel_up() {
  ibus_call -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    org.freedesktop.IBus.Panel | grep -q true
}
# The input context that has the focus, and so the engine: the daemon's own one while no window
# has it.
ibus_focused_context() {
  ibus_call -d org.freedesktop.IBus -o /org/freedesktop/IBus -m org.freedesktop.IBus.CurrentInputContext |
    sed -nE "s/.*'(.*)'.*/\1/p"
}
ibus_hangul() { [ "$(ibus engine 2>/dev/null)" = hangul ]; }
start_ibus() {
  # The panel sets the first engine of its list once it is up, whenever that is: Hangul must be
  # that engine, or a loaded machine gets the panel's choice after the test's.
  printf '%s\n' '[desktop/ibus/general]' "preload-engines=['hangul']" "engines-order=['hangul']" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  ibus-daemon --daemonize --replace --panel=/usr/libexec/ibus-ui-gtk3 >"$WORK/ibus.log" 2>&1
  wait_until 30 ibus_panel_up && wait_until 30 ibus_hangul || return 1
  IDLE_CONTEXT=$(ibus_focused_context)
  [ -n "$IDLE_CONTEXT" ]
}

start_fcitx5() {
  mkdir -p "$XDG_CONFIG_HOME/fcitx5"
  printf '%s\n' '[Groups/0]' 'Name=Default' 'Default Layout=us' 'DefaultIM=hangul' '' '[Groups/0/Items/0]' \
    'Name=keyboard-us' 'Layout=' '' '[Groups/0/Items/1]' 'Name=hangul' 'Layout=' '' '[GroupOrder]' '0=Default' \
    >"$XDG_CONFIG_HOME/fcitx5/profile"
  fcitx5 --disable=kimpanel,notificationitem,notifications,wayland,waylandim >"$WORK/fcitx5.log" 2>&1 &
  wait_until 30 fcitx5_up
}
session_bus() { gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m "org.freedesktop.DBus.$1" "${@:2}" 2>/dev/null; }
# Calls fcitx5's controller through the connection that owns its name: a call to the name would
# have the bus start an fcitx5 of its own while none runs.
fcitx5_call() {
  local owner; owner=$(session_bus GetNameOwner org.fcitx.Fcitx5 | sed -nE "s/.*'(.*)'.*/\1/p")
  [ -n "$owner" ] && gdbus call --session -d "$owner" -o /controller -m "org.fcitx.Fcitx.Controller1.$1" 2>/dev/null
}
# fcitx5 takes its bus name before it loads its front ends and answers nothing until it has:
# an answer of its controller says that it runs. A program that came earlier would time out
# and take the IBus address fcitx5 also serves.
fcitx5_up() { fcitx5_call State >/dev/null; }
# The app's input contexts on fcitx5's own front end, a line each.
fcitx5_contexts() {
  fcitx5_call DebugInfo | sed 's/\\n/\n/g' |
    grep "program:$([ "$APP" = gtk ] && echo gtk_reference.py || echo orvex) frontend:dbus "
}

# The app's input context has the focus, with the engine behind it: keys typed before that go
# past the input method. GTK creates its contexts some time after its window shows.
app_attached() {
  if [ "$FW" = ibus ]; then
    local focused; focused=$(ibus_focused_context)
    [ -n "$focused" ] && [ "$focused" != "$IDLE_CONTEXT" ] || return 1
  else
    fcitx5_contexts | grep -q "focus:1" || return 1
  fi
  # The probe also says which input method it talks to, and its engine has told it the mode.
  [ "$APP" = gtk ] || has_lines "$STATE" "framework=$([ "$FW" = ibus ] && echo IBus || echo fcitx5)" "mode=0"
}

# fcitx5 takes the focus away from a context when it puts the context in the display's focus
# group, which GTK asks for over X in the same breath as it gives the focus over D-Bus: a loaded
# fcitx5 can read the two the other way round. GTK gives the focus again only when it moves.
gtk_focus_dropped() {
  [ "$FW" = fcitx5 ] && [ "$APP" = gtk ] && app_active || return 1
  local contexts; contexts=$(fcitx5_contexts)
  [ -n "$contexts" ] && ! grep -q "focus:1" <<<"$contexts"
}
attached_or_dropped() { app_attached || gtk_focus_dropped; }

# Waits until the app's input context has the focus, moving GTK's focus away and back when
# fcitx5 dropped it.
attach() {
  wait_until 30 attached_or_dropped || return 1
  local attempt
  for attempt in 1 2 3; do
    app_attached && return 0
    echo "ime_korean: $FW/$APP: the input method dropped the field's focus; focusing it again"
    click_field second
    click_field first
    wait_until 10 app_attached && return 0
  done
  return 1
}

# What the input method says of its contexts, when one did not attach.
describe_contexts() {
  if [ "$FW" = ibus ]; then echo "  focused context $(ibus_focused_context), the daemon's own $IDLE_CONTEXT"
  else fcitx5_call DebugInfo | sed 's/\\n/\n/g; s/^/  /'; fi
}

# The field centres (window client y) of each app; x is the middle of the field.
declare -A FIELD_Y=([probe:first]=25 [probe:second]=65 [probe:password]=105 [probe:korean]=145 [probe:english]=185
                    [gtk:first]=27 [gtk:second]=71 [gtk:password]=115 [combo:first]=21)
click_field() { xdotool mousemove --window "$WID" "${2:-200}" "${FIELD_Y[$APP:$1]}" click 1; }
# Our edits get the keys 1 ms apart; GTK's own client loses the order of commits and keys at
# that pace, so it gets them 40 ms apart.
keys() { xdotool key --delay "$([ "$APP" = gtk ] && echo 40 || echo 1)" "$@"; }
app_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$WID" ]; }

# The candidate window of the input method, as "x y w h", once one is mapped.
candidate_window() {
  xwininfo -root -children 2>/dev/null | grep -E '"(ibus-ui-gtk3|fcitx)"' |
    sed -nE 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+)$/\3 \4 \1 \2/p' |
    awk '$3 > 40 && $4 > 20' | head -1
}

candidate_shown() { [ -n "$(candidate_window)" ]; }
# The server keeps a hidden list among the root's children: gone means no list window is mapped.
candidate_gone() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -E '"(ibus-ui-gtk3|fcitx)"' | awk '{print $1}'); do
    xwininfo -id "$id" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} /Map State: IsViewable/ {v = 1}
                                         END {exit !(v && w > 40 && h > 20)}' && return 1
  done
  return 0
}
# Whether the probe's caret, and so its focus, is in field $1.
caret_in() {
  local y
  y=$(sed -n 's/^caret=[^,]*,\([^,]*\),.*/\1/p' "$STATE")
  [ -n "$y" ] && [ "$y" -ge $((FIELD_Y[$APP:$1] - 15)) ] && [ "$y" -le $((FIELD_Y[$APP:$1] + 15)) ]
}

check_candidates() {
  local cand
  wait_until 30 candidate_shown
  cand=$(candidate_window)
  if [ -z "$cand" ]; then fail "$FW/$APP: no candidate list after F9"; return; fi
  local cx cy cw ch ax ay caret x y h
  read -r cx cy cw ch <<<"$cand"
  ax=$(xwininfo -id "$WID" | sed -nE 's/.*Absolute upper-left X: +(-?[0-9]+)/\1/p')
  ay=$(xwininfo -id "$WID" | sed -nE 's/.*Absolute upper-left Y: +(-?[0-9]+)/\1/p')
  caret=$(sed -n 's/^caret=//p' "$STATE")
  IFS=, read -r x y h <<<"$caret"
  import -window root "$WORK/$FW-$APP-candidates.png" 2>/dev/null
  # Below the caret (the probe) or the entry (GTK), starting at its left or right of it.
  local top=$((ay + y)) bottom=$((ay + y + h + 16)) left=$((ax + x - 16))
  if [ "$cy" -lt "$top" ] || [ "$cy" -gt "$bottom" ] || [ "$cx" -lt "$left" ] || [ "$cx" -gt $((ax + x + 400)) ]; then
    fail "$FW/$APP: candidate list at $cx,$cy, caret at $((ax + x)),$((ay + y)) height $h"
  fi
  if [ "$APP" = probe ] && [ "$cx" -gt $((ax + x + 16)) ]; then
    fail "$FW/$APP: candidate list at x $cx, not at the caret's x $((ax + x))"
  fi
}

# The stock-code combo takes Korean from the input method into its field as every edit does, and
# its own letters and digits still search its list.
run_combo() {
  STATE="$WORK/$FW-$APP.state"
  rm -f "$STATE"
  mkdir -p "$WORK/ini"
  "$COMBO_PROBE" "$STATE" "$WORK/ini" >"$WORK/$FW-$APP.log" 2>&1 &
  local pid=$!
  WID=$(find_window 120 "Orvex IME code combo")
  if [ -z "$WID" ] || ! wait_until 60 test -f "$STATE"; then fail "$FW/$APP: the window did not start"; kill $pid; return; fi
  click_field first 100
  wait_until 5 app_active
  if ! attach; then
    fail "$FW/$APP: the input method did not attach to the window"; describe_contexts
    kill $pid; return
  fi
  keys Hangul z k z k d h Return
  expect "typing 카카오 into the code box" "code=카카오" "dropped=0"
  cp "$STATE.png" "$WORK/$FW-$APP-korean.png" 2>/dev/null
  keys Hangul ctrl+a 0 0 5
  expect "digits after the Korean" "code=005" "dropped=1"
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}

run_app() {
  [ "$APP" = combo ] && { run_combo; return; }
  STATE="$WORK/$FW-$APP.state"
  rm -f "$STATE"
  if [ "$APP" = probe ]; then
    "$PROBE" "$STATE" >"$WORK/$FW-$APP.log" 2>&1 &
    WID=$(find_window 120 "Orvex IME probe")
  else
    GTK_IM_MODULE=$([ "$FW" = ibus ] && echo ibus || echo fcitx) \
      /usr/bin/python3 "$HERE/gtk_reference.py" "$STATE" >"$WORK/$FW-$APP.log" 2>&1 &
    WID=$(find_window 120 "GTK IME reference")
  fi
  local pid=$!
  if [ -z "$WID" ] || ! wait_until 60 test -f "$STATE"; then fail "$FW/$APP: the window did not start"; kill $pid; return; fi
  click_field first
  wait_until 5 app_active
  if ! attach; then
    fail "$FW/$APP: the input method did not attach to the window"; describe_contexts
    echo "  state:"; sed 's/^/    /' "$STATE"
    kill $pid; return
  fi

  # Hangul mode, a space 1 ms after a syllable, Enter.
  keys Hangul g k s r n r space d k s s u d g k t p d y Return
  expect "typing 한국 안녕하세요" "first=한국 안녕하세요" "enter=1"
  # Digits, Backspace inside and outside a syllable, arrows around a syllable, F5.
  keys 1 2 3 g k s BackSpace BackSpace BackSpace BackSpace Left Left
  # GTK moves the caret for keys the input method hands back only after its answer comes: a
  # syllable begun before that is reset by the move.
  [ "$APP" = gtk ] && expect "Backspace and arrows" "first=한국 안녕하세요12" "cursor=8"
  keys r Right F5
  expect "digits, Backspace, arrows and F5" "first=한국 안녕하세요ㄱ12" "f5=1"
  # Ctrl+A, Ctrl+C, Tab, Ctrl+V: control keys stay keys in Hangul mode.
  keys ctrl+a ctrl+c Tab ctrl+v
  # Our layer keeps one Hangul/Latin state for the program, as the input method of the system the
  # programs come from does; GTK under fcitx5's default settings keeps one per field, so its user
  # switches the new field to Hangul.
  [ "$FW" = fcitx5 ] && [ "$APP" = gtk ] && keys Hangul
  expect "Ctrl+C, Tab, Ctrl+V" "second=한국 안녕하세요ㄱ12"
  # A click in another field in the middle of a syllable leaves the syllable where it was typed.
  keys g k s
  click_field first 380
  expect "a click mid-syllable" "second=한국 안녕하세요ㄱ12한" "first=한국 안녕하세요ㄱ12"
  # A password field takes letters, not syllables.
  click_field password
  keys g k s r n r space
  expect "the password field" "password=gksrnr "
  cp "$STATE" "$WORK/$FW-$APP.typed"  # what the two apps must agree on
  # The Hanja candidate list opens under the caret.
  click_field second 380
  keys g k s F9
  check_candidates
  keys Escape
  # The list can lie over the fields below: a click before it is unmapped lands on the list, and
  # the next keys go on composing in the field that still has the focus.
  wait_until 10 candidate_gone || fail "$FW/$APP: the candidate list stayed after Escape"
  if [ "$APP" = probe ]; then
    # Fields that ask for English and Korean on focus switch the input method.
    click_field english
    wait_until 10 caret_in english || fail "$FW/$APP: the click did not move the focus to the English field"
    keys g k s
    expect "the English field" "english=gks"
    click_field korean
    keys g k s Tab
    expect "the Korean field" "korean=한"
  fi
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
}

# The bus frees the names of a daemon that ended a moment later: the next daemon would find its
# name taken and end.
framework_names_gone() { ! session_bus ListNames | grep -qE "'(org\.fcitx\.Fcitx5|org\.freedesktop\.(portal\.)?IBus)'"; }
stop_framework() {
  if [ "$FW" = ibus ]; then ibus exit >/dev/null 2>&1; fi
  stop_marked framework
  wait_until 30 framework_names_gone || echo "ime_korean: the session bus still names an input method after it ended"
}

apps=(probe gtk)
[ -n "$COMBO_PROBE" ] && apps+=(combo)
for FW in "${frameworks[@]}"; do
  for APP in "${apps[@]}"; do
    if ! "start_$FW"; then fail "$FW did not start (see $WORK/$FW.log)"; stop_framework; break; fi
    run_app
    stop_framework
  done
  for key in first second password f5 enter; do
    ours=$(grep "^$key=" "$WORK/$FW-probe.typed" 2>/dev/null)
    theirs=$(grep "^$key=" "$WORK/$FW-gtk.typed" 2>/dev/null)
    [ "$ours" = "$theirs" ] || fail "$FW: the probe's $key differs from GTK's: '$ours' against '$theirs'"
  done
done

if [ $failures -gt 0 ]; then
  echo "ime_korean: $failures failure(s); logs, states and pictures in $WORK"
  exit 1
fi
stop_marked
rm -rf "$WORK"
echo "ime_korean: ${frameworks[*]}: Korean typing matches GTK's"
