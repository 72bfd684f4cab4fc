#!/usr/bin/env bash
# Builds everything and runs every test: engine and API tests (also under
# AddressSanitizer/UBSan), the file table and loopback server, the window host
# under Xvfb, a short fuzzing run, the interface's unit tests and the
# end-to-end tests in Chromium.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
"$here/scripts/install.sh"

step() { printf '\n==== %s ====\n' "$*"; }

step "build"
"$here/scripts/build.sh" "$here/build"

step "engine, API, file table, server and host tests"
ctest --test-dir "$here/build" --output-on-failure -j2 --timeout 300

step "engine and API tests under AddressSanitizer and UBSan"
TAVRIN_TARGET=tavrin_tests "$here/scripts/build.sh" "$here/build-asan" -DTAVRIN_SANITIZE=ON -DTAVRIN_HOST=OFF \
  -DTAVRIN_PREBUILT_INTERFACE="$here/build/interface-dist"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 "$here/build-asan/tests/tavrin_tests" --gtest_brief=1

step "fuzzing the readers of outside input"
"$here/scripts/fuzz.sh" "${TAVRIN_FUZZ_SECONDS:-20}"

step "interface unit tests"
(cd "$here/interface" && npm test --silent)

step "end-to-end tests in Chromium"
(cd "$here/interface" && TAVRIN_SERVE="$here/build/serve/tavrin-serve" npm run --silent e2e)
