#!/usr/bin/env bash
# Configures and builds one build folder.
# Usage: scripts/build.sh [folder] [cmake options...]; TAVRIN_TARGET limits the build to the targets it names.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
shift || true
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
# Several targets may be named, separated by blanks.
cmake --build "$build" ${TAVRIN_TARGET:+--target $TAVRIN_TARGET}
