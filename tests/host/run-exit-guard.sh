#!/usr/bin/env bash
# The exit guard of the real application under its own X server:
#   - a write queued just before the window's close is in the database after
#     the process ended with status 0, and the exit was confirmed only after
#     the write had landed; a stream the page still read was hung up on the way out;
#   - a failing last write keeps the window open; after a later write
#     succeeds, the next close ends the process with status 0.
# Usage: run-exit-guard.sh <path to exit_guard_probe> <work folder>
set -euo pipefail

probe="$(realpath "$1")"
work="$(realpath -m "$2")"

if [ -z "${TAVRIN_EXIT_GUARD_INSIDE:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  export TAVRIN_EXIT_GUARD_INSIDE=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$probe" "$work"
fi

export GTK_A11Y=none NO_AT_BRIDGE=1 TAVRIN_HOST_LOG=1
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

# The lines of `log` that match any of the patterns, reduced to the first
# pattern each matches, in the order they were written.
sequence() {
  local log="$1"
  shift
  grep -oE "$(IFS='|'; echo "$*")" "$log" | tr '\n' ';'
}

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    echo "--- $log" >&2
    grep -v '^\s*$' "$log" | tail -n 40 >&2 || true
  done
  exit 1
}

openbox --sm-disable >"$work/openbox.out" 2>&1 &
window_manager=$!
trap 'kill "$window_manager" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

echo "# a write queued just before the close lands before the exit"
export XDG_DATA_HOME="$work/lands"
status=0
"$probe" lands 2>"$work/lands.log" || status=$?
[ "$status" -eq 0 ] || fail "the application ended with status $status, not 0"
order="$(sequence "$work/lands.log" "interface ready" "stream open" "close-request refused" "event app-exit-requested [a-z]+" "held write released" "command confirm_exit ok" "exit 0" "stream hung up at the exit")"
expected="interface ready;stream open;close-request refused;event app-exit-requested delivered;held write released;"
expected+="command confirm_exit ok;exit 0;stream hung up at the exit;"
[ "$order" = "$expected" ] ||
  fail "the exit did not wait for the queued write: $order"
record="$("$probe" read probe.lands)"
[ "$record" = '{"value":{"text":"written just before the close"}}' ] || fail "the queued write is not in the database: $record"

echo "# a failing last write keeps the window open"
export XDG_DATA_HOME="$work/fails"
status=0
"$probe" fails 2>"$work/fails.log" || status=$?
[ "$status" -eq 0 ] || fail "the application ended with status $status, not 0"
order="$(sequence "$work/fails.log" "interface ready" "close-request refused" "event app-exit-requested [a-z]+" "window stayed open after the failed write" "command confirm_exit ok" "exit 0")"
expected="interface ready;close-request refused;event app-exit-requested delivered;window stayed open after the failed write;"
expected+="close-request refused;event app-exit-requested delivered;command confirm_exit ok;exit 0;"
[ "$order" = "$expected" ] || fail "a failed last write did not keep the window open: $order"
[ "$("$probe" read probe.failed)" = '{"value":null}' ] || fail "the failed write was stored"
[ "$("$probe" read probe.recovered)" = '{"value":{"text":"stored after the disk recovered"}}' ] || fail "the later write is missing"

echo "PASS: exit guard"
