#!/usr/bin/env bash
# Builds the Debian package of the application from a build folder (default:
# build), reusing what is built there. Prints the package's path.
# Usage: scripts/package.sh [build folder]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$here/build}")"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$build" --target tavrin tavrin-serve tavrin-reader tavrin_desktop_files >&2
out="$build/package"
mkdir -p "$out"
# The package's files are owned by root whoever builds it.
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >&2)
ls -t "$out"/tavrin_*.deb | head -n 1
