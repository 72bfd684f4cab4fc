#!/usr/bin/env bash
# Builds the paper/key fuzzer with clang's libFuzzer and sanitizers in
# build-fuzz and runs it for the given number of seconds (default 30).
# Exits non-zero when the fuzzer finds a crash; the input is left in build-fuzz.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
build="$here/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_FUZZ=ON -DTAVRIN_HOST=OFF -DTAVRIN_TESTS=OFF >/dev/null
cmake --build "$build" --target paper_key_fuzzer

# The seed corpus stays as committed; what the fuzzer learns goes to the build.
corpus="$build/corpus/paper_key"
mkdir -p "$corpus"
cd "$build"
exec ./tests/fuzz/paper_key_fuzzer "$corpus" "$here/tests/fuzz/corpus/paper_key" \
  -dict="$here/tests/fuzz/paper_key.dict" -max_len=65536 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
