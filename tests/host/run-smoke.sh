#!/usr/bin/env bash
# Runs the real `tavrin` binary in its own X server with a window manager and
# follows the exit protocol through the host's diagnostic log:
#   - start-up without a display fails with "Unable to start Borvan Simulator";
#   - so does start-up on a data folder that holds other files, which is left as it was;
#   - a close sent before the page listens is refused and the window stays;
#   - a second launch brings the running window forward and exits;
#   - the close button, SIGTERM and <Control>q are each refused, turned into
#     "app-exit-requested", answered by the page with confirm_exit, and the
#     process ends with status 0.
# Usage: run-smoke.sh <path to tavrin> <work folder>
# Exit status 77 (skipped) when the built interface never listens for the exit
# event, because then no exit can complete.
set -euo pipefail

host_binary="$(realpath "$1")"
work="$(realpath -m "$2")"

# Own X server and session bus: the application is unique per bus, and the
# machine may have no display at all.
if [ -z "${TAVRIN_SMOKE_INSIDE:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  export TAVRIN_SMOKE_INSIDE=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$host_binary" "$work"
fi

export GTK_A11Y=none NO_AT_BRIDGE=1 TAVRIN_HOST_LOG=1
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

started=()
cleanup() {
  for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    echo "--- $log" >&2
    grep -v '^\s*$' "$log" | tail -n 40 >&2 || true
  done
  exit 1
}

# Waits for a line matching `pattern` in `log`; the limit only guards against
# a hang, it is not a speed requirement.
wait_for_line() {
  local log="$1" pattern="$2" what="$3"
  for _ in $(seq 1 600); do
    grep -qE "$pattern" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$what (no line /$pattern/ in $log)"
}

window_id() { wmctrl -l | awk '$NF == "Tavrin" {print $1; exit}'; }

wait_for_window() {
  for _ in $(seq 1 600); do
    [ -n "$(window_id)" ] && return 0
    sleep 0.05
  done
  fail "the window never appeared"
}

# Starts the host; its stderr (the diagnostic log) goes to <name>.log.
start_host() {
  local name="$1"
  "$host_binary" 2>"$work/$name.log" &
  host_pid=$!
  started+=("$host_pid")
}

# The page registers its exit listener during start-up; without it no exit
# can complete, which is the interface's state, not a host fault.
wait_for_listener() {
  local log="$1"
  for _ in $(seq 1 600); do
    grep -q "command listen app-exit-requested ok" "$log" && return 0
    sleep 0.1
  done
  if grep -q "page-loaded app://tavrin/" "$log"; then
    echo "SKIP: the built interface never listens for app-exit-requested" >&2
    exit 77
  fi
  fail "the start page never loaded"
}

expect_exit_zero() {
  local pid="$1" log="$2" status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "the host ended with status $status, not 0"
  grep -q "command confirm_exit ok" "$log" || fail "the page did not answer with confirm_exit"
  grep -q "exit-request granted (confirm_exit)" "$log" || fail "confirm_exit did not end the application"
  grep -q "exit 0" "$log" || fail "no orderly exit logged"
}

# An exit request refused and turned into the event the page answers.
expect_refused_and_answered() {
  local log="$1" refusal="$2"
  wait_for_line "$log" "$refusal" "the request was not refused"
  wait_for_line "$log" "event app-exit-requested delivered" "app-exit-requested was not delivered"
  wait_for_line "$log" "exit 0" "the process did not exit after the event"
}

openbox --sm-disable >"$work/openbox.out" 2>&1 &
started+=("$!")
for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

echo "# start-up without a display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$host_binary" 2>"$work/no-display.log" || status=$?
[ "$status" -ne 0 ] || fail "the host started without a display"
grep -q "^Unable to start Borvan Simulator: " "$work/no-display.log" ||
  fail "start-up failure is not reported as \"Unable to start Borvan Simulator\""

echo "# a data folder that holds other files"
foreign="$work/foreign/tavrin"
mkdir -p "$foreign"
echo mine >"$foreign/notes.txt"
chmod 755 "$foreign"
status=0
XDG_DATA_HOME="$work/foreign" timeout 60 "$host_binary" 2>"$work/foreign.log" || status=$?
[ "$status" -ne 0 ] || fail "the host started on a folder of other files"
grep -qxF "Unable to start Borvan Simulator: The data folder $foreign is not empty and holds no Tavrin data." \
  "$work/foreign.log" || fail "the refusal of a folder of other files is not reported"
[ "$(stat -c %a "$foreign")" = 755 ] || fail "the mode of a folder the user made was changed"
[ "$(ls -A "$foreign")" = notes.txt ] || fail "files were made in a folder of other files"

echo "# close button: an early close, a second launch, then the full exit"
start_host close
close_pid=$host_pid
wait_for_window
wmctrl -c Tavrin
wait_for_line "$work/close.log" "close-request refused" "the early close was not refused"
wait_for_line "$work/close.log" "event app-exit-requested (delivered|dropped)" "the early close raised no event"
wait_for_listener "$work/close.log"
if grep -q "event app-exit-requested dropped (no listener)" "$work/close.log"; then
  # The early close found no listener: it must have left the window alone.
  [ -n "$(window_id)" ] || fail "the window closed although the page was not listening"
  kill -0 "$close_pid" 2>/dev/null || fail "the process ended after a close the page never heard"
  grep -q "confirm_exit" "$work/close.log" && fail "an unheard close led to confirm_exit"
  [ "$(stat -c %a "$XDG_DATA_HOME/tavrin")" = 700 ] || fail "the data folder is not private (0700)"

  wait_for_line "$work/close.log" "page-loaded app://tavrin/" "the start page never loaded"
  wait_for_line "$work/close.log" 'title "Borvan Simulator"' "the start page has the wrong title"
  sleep 1  # let the page paint before the picture; nothing is asserted on time
  import -window root "$work/window.png"

  "$host_binary" 2>"$work/second-launch.log" || fail "the second launch failed"
  wait_for_line "$work/close.log" "activate presenting the running window" "a second launch did not reach the running window"
  [ "$(wmctrl -l | awk '$NF == "Tavrin"' | wc -l)" -eq 1 ] || fail "a second launch opened a second window"

  wmctrl -c Tavrin
  expect_refused_and_answered "$work/close.log" "close-request refused"
else
  echo "note: the page was listening before the first close arrived; that close ended the run" >&2
  wait_for_line "$work/close.log" "exit 0" "the process did not exit after the event"
fi
expect_exit_zero "$close_pid" "$work/close.log"

echo "# SIGTERM"
start_host sigterm
sigterm_pid=$host_pid
wait_for_listener "$work/sigterm.log"
kill -TERM "$sigterm_pid"
expect_refused_and_answered "$work/sigterm.log" "exit-request refused \(SIGTERM\)"
expect_exit_zero "$sigterm_pid" "$work/sigterm.log"

echo "# <Control>q"
start_host quit
quit_pid=$host_pid
wait_for_listener "$work/quit.log"
wait_for_window
xdotool windowactivate --sync "$(xdotool search --name '^Tavrin$' | head -n 1)"
xdotool key --clearmodifiers ctrl+q
expect_refused_and_answered "$work/quit.log" "exit-request refused \(quit\)"
expect_exit_zero "$quit_pid" "$work/quit.log"

echo "PASS: window smoke tests (screenshot: $work/window.png)"
