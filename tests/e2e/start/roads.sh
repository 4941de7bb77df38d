# Sourced by the test scripts that take scripts/start's roads as users take them, on X displays of
# their own (Xvfb and openbox): the display, a copy of the installation, the sign-in and the close
# by keys, and what a layout file holds. The sourcing script sets WORK, DIST and SOURCE, defines
# `fail`, and has sourced tests/support/marked_run.sh.

# A port free now for a server the run starts minutes later. A port the system gives out (one
# bound to port 0, the local end of every outgoing connection) may be taken by then by anything
# else the machine runs; one below that range only by a server asking for it by number.
free_port() {
  /usr/bin/python3 - <<'PYTHON'
import random, socket
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
for _ in range(200):
    port = random.randrange(10000, max(10001, low))
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
else:
    raise SystemExit("roads: no free port below the system's range")
PYTHON
}

# An X display with a window manager; prints its name.
start_display() {
  local name=$1 size=${2:-1600x1000}
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$WORK/$name.display" >"$WORK/$name.xvfb.log" 2>&1 &
  wait_until 20 test -s "$WORK/$name.display" || { echo "roads: Xvfb did not start" >&2; exit 1; }
  local display=":$(head -1 "$WORK/$name.display")"
  DISPLAY=$display openbox --sm-disable >"$WORK/$name.openbox.log" 2>&1 &
  wm_up() { DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
  wait_until 120 wm_up || { echo "roads: openbox did not start" >&2; exit 1; }
  echo "$display"
}

# A copy of the installation with ports of its own for the trading and the update server, and
# none of the files a developer's own runs leave in its user data.
make_installation() {
  local inst=$1
  cp -r "$DIST" "$inst"
  rm -rf "$inst/UserData/Log" && mkdir -p "$inst/UserData/Log"
  rm -f "$inst"/UserData/{StartScreen,LastFormLayout,CastimerLayout,CastimerPaneLayout}.xml
  sed -i "/Name=\"OrvexService\"/,/<\/NameSpace>/s|<Value Key=\"Port\">[0-9]*</Value>|<Value Key=\"Port\">$(free_port)</Value>|" \
    "$inst/config.xml"
  sed -i "s|http://127.0.0.1:[0-9]*<|http://127.0.0.1:$(free_port)<|" "$inst/Data/AutoUpdate.xml"
}

utf16() { printf '\xff\xfe'; printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }

# scripts/start on the display and installation, in a session of its own, with the arguments
# given (none: the default road); its output goes to WORK/NAME.out and its process id to `road`.
start_road() {
  local display=$1 inst=$2 name=$3
  shift 3
  (cd "$SOURCE" && DISPLAY=$display ORVEX_INSTALLATION=$inst exec setsid --wait scripts/start "$@") \
    >"$WORK/$name.out" 2>&1 &
  road=$!
}

visible() { DISPLAY=$1 xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1; }
shown() { [ -n "$(visible "$1" "$2")" ]; }
said() { grep -q "$2" "$WORK/$1.out"; }

# Keys to the browser's main window, as a user types them.
keys_to_browser() {
  local display=$1
  shift
  DISPLAY=$display xdotool windowactivate --sync "$(visible "$display" '^Orvex$')" >/dev/null 2>&1
  DISPLAY=$display xdotool key --delay 100 "$@"
}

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

# File > Config... by its keys, left with Enter (OK) as it opened: the dialog writes the start
# screen back as it showed it.
options_ok() {
  local display=$1 name=$2
  keys_to_browser "$display" alt+f c
  wait_until 30 shown "$display" '^Config$' || { fail "$name: File > Config... opened no options dialog"; return 1; }
  DISPLAY=$display xdotool windowactivate --sync "$(visible "$display" '^Config$')" >/dev/null 2>&1
  DISPLAY=$display xdotool key Return
  config_gone() { ! shown "$display" '^Config$'; }
  wait_until 30 config_gone || fail "$name: OK did not close the options dialog"
}

# Closes the browser as a user does (Alt+F4, Enter on the question) and waits for the script.
# With PICTURE, the screen is saved there while the question is asked: by then the browser has
# taken every key sent before.
close_road() {
  local display=$1 name=$2 pid=$3 picture=${4:-}
  keys_to_browser "$display" alt+F4
  if wait_until 20 shown "$display" '^Confirm$'; then
    [ -z "$picture" ] || DISPLAY=$display /usr/bin/python3 "$SOURCE/tests/support/xshot.py" save "$picture"
    DISPLAY=$display xdotool windowactivate --sync "$(visible "$display" '^Confirm$')" >/dev/null 2>&1
    DISPLAY=$display xdotool key Return
  elif [ -n "$picture" ]; then
    fail "$name: the browser did not ask before closing"
  fi
  wait_until 90 eval "! kill -0 $pid 2>/dev/null" || { fail "$name: the script did not end"; return 1; }
  wait "$pid"
  local status=$?
  [ $status -eq 0 ] || fail "$name: the script ended with $status"
}

# The screens of a layout file (UTF-16 as the browser writes it, or UTF-8), one line each: TR code,
# virtual screen and frame, sorted.
layout_entries() {
  /usr/bin/python3 - "$1" <<'PYTHON'
import re, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-16' if raw.startswith(b'\xff\xfe') else 'utf-8')
found = []
for body in re.findall(r'<form>(.*?)</form>', text):
    fields = body.split()
    frame = re.findall(r'\(([-\d,]+)\)', body)
    found.append(f'{fields[0]} {fields[1]} {frame[2] if len(frame) > 2 else "?"}')
print('\n'.join(sorted(found)))
PYTHON
}
