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

step "sanitizer build: engine tests and fuzz targets"
# One clang build, instrumented for AddressSanitizer, UBSan and coverage,
# serves both the engine tests and the fuzzers, so the engine is compiled
# once for the two.
CC=clang CXX=clang++ TAVRIN_TARGET="tavrin_tests tavrin_fuzzers" "$here/scripts/build.sh" "$here/build-checks" \
  -DTAVRIN_SANITIZE=ON -DTAVRIN_FUZZ=ON -DTAVRIN_HOST=OFF -DTAVRIN_PREBUILT_INTERFACE="$here/build/interface-dist"

step "engine and API tests under AddressSanitizer and UBSan"
# Fontconfig keeps its font list for the process (see the suppressions file).
LSAN_OPTIONS=suppressions="$here/tests/lsan_suppressions.txt" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$here/build-checks/tests/tavrin_tests" --gtest_brief=1

step "fuzzing the readers of outside input"
TAVRIN_FUZZ_BUILD="$here/build-checks" "$here/scripts/fuzz.sh" "${TAVRIN_FUZZ_SECONDS:-10}"

step "formatting and lint"
"$here/scripts/lint.sh"

step "interface unit tests"
(cd "$here/interface" && npm test --silent)

step "end-to-end tests in Chromium"
(cd "$here/interface" && TAVRIN_SERVE="$here/build/serve/tavrin-serve" npm run --silent e2e)
