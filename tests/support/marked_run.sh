# Sourced by the test scripts that start a display, a window manager and programs of their own.
# Every process such a script starts carries the run's mark in its environment (the variable that
# MARK_VAR names holds MARK), so that the run's end finds them all by their ids, whatever they
# started in turn, and leaves nothing of another run behind or ended.

# Ends the processes that carry this run's mark; with "framework", all but the display, the window
# manager and the session bus.
stop_marked() {
  local pids=() pid file
  # One grep over every environment: a process or two per pid takes minutes on a busy machine.
  for file in $(grep -lzx "$MARK_VAR=$MARK" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    if [ "${1:-}" = framework ]; then
      case "$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)" in
        Xvfb*|openbox*|dbus-daemon\ --session*) continue ;;
      esac
    fi
    pids+=("$pid")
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

# Polls until the command succeeds or the seconds pass.
wait_until() {
  local seconds=$1; shift
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}

# Prints the id of the first visible window with the name, polling until the seconds pass. xdotool
# gives up a whole search when a window it walks goes away under it (a busy machine's splash,
# tooltip or menu), so one failed search is not an answer: the next one is asked.
find_window() {
  local seconds=$1 name=$2 id
  local end=$((SECONDS + seconds))
  while :; do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    [ $SECONDS -ge $end ] && return 1
    sleep 0.05
  done
}
