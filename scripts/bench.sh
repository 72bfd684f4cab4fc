#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them, printing their figures.
# Usage: scripts/bench.sh [benchmark filter]
#        scripts/bench.sh paint   (the screens' first paint in Chromium, bench/paint)
# TAVRIN_BENCH_DIR chooses the folder the storage benchmarks write in.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTAVRIN_BENCH=ON -DTAVRIN_TESTS=OFF -DTAVRIN_HOST=OFF >/dev/null
# The paint benchmarks drive Chromium against a Release tavrin-serve, which
# carries the interface.
if [ "${1:-}" = "paint" ]; then
  cmake --build "$build" --target tavrin-serve
  cd "$here/interface"
  TAVRIN_SERVE="$build/serve/tavrin-serve" npx playwright test --config ../bench/paint/playwright.config.ts
  exit 0
fi
# Only the benchmark programs: they need no window host; the loopback front's
# benchmark carries the interface.
cmake --build "$build" --target tavrin_store_bench tavrin_library_bench tavrin_exam_bench tavrin_work_bench \
  tavrin_recording_bench tavrin_bundle_bench tavrin_history_bench tavrin_extraction_bench tavrin_book_render_bench \
  tavrin_serve_bench tavrin_document_bomb_bench tavrin-reader
for program in tavrin_store_bench tavrin_library_bench tavrin_exam_bench tavrin_work_bench tavrin_recording_bench \
  tavrin_bundle_bench tavrin_history_bench tavrin_extraction_bench tavrin_book_render_bench tavrin_serve_bench \
  tavrin_document_bomb_bench; do
  "$build/bench/$program" --benchmark_filter="${1:-.}" --benchmark_counters_tabular=true
done
