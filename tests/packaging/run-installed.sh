#!/usr/bin/env bash
# Installs the build into a fresh prefix, validates the installed desktop
# entry and metainfo, then starts the installed `tavrin` in its own X server
# and waits until it shows the library; the window is closed through the exit
# protocol. Leaves a screenshot in the work folder.
# Usage: run-installed.sh <build folder> <work folder>
set -euo pipefail
build="$(realpath "$1")"
work="$(realpath -m "$2")"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/host.log" ] && tail -n 40 "$work/host.log" >&2
  exit 1
}

if [ -z "${TAVRIN_INSTALLED_INSIDE:-}" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  prefix="$work/prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
  for path in bin/tavrin bin/tavrin-serve share/applications/com.orlenvo.tavrin.desktop \
    share/metainfo/com.orlenvo.tavrin.metainfo.xml share/icons/hicolor/scalable/apps/com.orlenvo.tavrin.svg \
    share/icons/hicolor/128x128/apps/com.orlenvo.tavrin.png; do
    [ -e "$prefix/$path" ] || fail "cmake --install did not install $path"
  done
  desktop-file-validate "$prefix/share/applications/com.orlenvo.tavrin.desktop" || fail "desktop-file-validate"
  grep -qx 'Categories=Education;' "$prefix/share/applications/com.orlenvo.tavrin.desktop" ||
    fail "the desktop entry is not in Education"
  appstreamcli validate --no-net "$prefix/share/metainfo/com.orlenvo.tavrin.metainfo.xml" ||
    fail "appstreamcli validate"
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tavrin" --version | grep -qx 'Tavrin 1.0.2' ||
    fail "tavrin --version"
  export TAVRIN_INSTALLED_INSIDE=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$work"
fi

prefix="$work/prefix"
export GTK_A11Y=none NO_AT_BRIDGE=1 TAVRIN_HOST_LOG=1
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
started=()
trap 'for pid in "${started[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done' EXIT

wait_for_line() {
  for _ in $(seq 1 600); do
    grep -qE "$1" "$work/host.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$2 (no line /$1/)"
}

openbox --sm-disable >"$work/openbox.out" 2>&1 &
started+=("$!")
for _ in $(seq 1 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# Started from the installed prefix only: nothing of the build folder is on its path.
(cd "$work" && exec "$prefix/bin/tavrin") 2>"$work/host.log" &
host_pid=$!
started+=("$host_pid")
wait_for_line "page-loaded app://tavrin/" "the library page never loaded"
wait_for_line 'title "Borvan Simulator"' "the start page has the wrong title"
wait_for_line "command listen app-exit-requested ok" "the page never listened for the exit"
wait_for_line "api libraryOverview 200" "the library was never read"
sleep 1  # let the page paint before the picture; nothing is asserted on time
import -window root "$work/library.png"
wmctrl -c Tavrin
status=0
wait "$host_pid" || status=$?
[ "$status" -eq 0 ] || fail "the installed application ended with status $status"
echo "PASS: the installed application (screenshot: $work/library.png)"
