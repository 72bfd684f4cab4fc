#!/usr/bin/env bash
# Builds every libFuzzer target once (clang, sanitizers) in build-fuzz and runs
# each for the given number of seconds (default 20), one after another.
# Usage: scripts/fuzz.sh [seconds per target] [target...]
#   targets are named without "_fuzzer" (package, app_path, …); none means all.
# Exits non-zero when any target finds a crash, a leak, a hang or a broken
# property; the input is left in build-fuzz/crashes/<target>/ and the run goes
# on with the other targets. docs/fuzzing.md describes long runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
shift || true
# TAVRIN_FUZZ_BUILD names a build folder already configured with TAVRIN_FUZZ
# (the test command's sanitizer build); otherwise build-fuzz is made here.
build="${TAVRIN_FUZZ_BUILD:-$here/build-fuzz}"
fuzz="$here/tests/fuzz"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRIN_FUZZ=ON -DTAVRIN_HOST=OFF -DTAVRIN_TESTS=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --target tavrin_fuzzers

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(sed 's/_fuzzer$//' "$build/fuzzers.txt")
fi

# Fontconfig's process-long font list is not a leak of ours (see the file).
export LSAN_OPTIONS="suppressions=$here/tests/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=()
for target in "${targets[@]}"; do
  binary="$build/tests/fuzz/${target}_fuzzer"
  if [ ! -x "$binary" ]; then
    echo "fuzz.sh: no fuzz target named $target" >&2
    exit 2
  fi
  # The seed corpus stays as committed; what the fuzzer learns goes to the build.
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
           -artifact_prefix="$crashes/")
  [ -f "$fuzz/$target.dict" ] && options+=(-dict="$fuzz/$target.dict")
  printf '\n---- fuzzing %s for %ss\n' "$target" "$seconds"
  if ! (cd "$build" && "$binary" "$corpus" "$fuzz/corpus/$target" "${options[@]}"); then
    echo "fuzz.sh: $target failed; its input is in $crashes/" >&2
    failed+=("$target")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz.sh: failing targets: ${failed[*]}" >&2
  exit 1
fi
