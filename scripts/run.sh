#!/usr/bin/env bash
# Builds and starts Tavrin: the window where there is a display, otherwise
# tavrin-serve on loopback with the address to open printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install.sh"
"$here/scripts/build.sh" "$here/build"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/host/tavrin"
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/tavrin"
echo "No display found; serving Tavrin on loopback. Open the address below in a browser on this machine."
exec "$here/build/serve/tavrin-serve" --data "$data"
