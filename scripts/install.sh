#!/usr/bin/env bash
# Installs every system and npm package the build, the application and the tests need.
# Safe to run again: apt and npm ci skip what is already in place.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  clang libclang-rt-14-dev clang-format
  libgtk-4-dev libwebkitgtk-6.0-dev
  libsqlite3-dev nlohmann-json3-dev libboost1.81-dev libcpp-httplib-dev
  libbrotli-dev brotli
  libpcre2-dev libicu-dev libzip-dev libpugixml-dev libpoppler-private-dev libpoppler-glib-dev libpng-dev librsvg2-dev poppler-utils
  zip unzip python3 qpdf
  libgtest-dev libgmock-dev libbenchmark-dev
  gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  xvfb xauth openbox dbus-x11 xdotool wmctrl x11-utils imagemagick
  chromium fonts-dejavu-core fonts-liberation
  espeak-ng
  librsvg2-bin dpkg-dev lintian man-db bsdextrautils desktop-file-utils appstream
)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

cd "$here/interface"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

# The linter keeps its own packages: its TypeScript parser needs a TypeScript
# with a JavaScript API, which the interface's compiler does not have.
cd "$here/interface/lint"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
