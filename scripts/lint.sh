#!/usr/bin/env bash
# Checks the formatting of the C++ sources (.clang-format) and lints the
# interface, the end-to-end tests and the paint benchmarks (interface/lint).
#
# C++ files are checked once they have changed since the formatter was
# adopted (the commit that added .clang-format), so older files are brought
# in line as they are touched instead of in one sweeping change; `--all`
# checks every tracked file, `--changed BASE` those changed since BASE.
# ESLint always checks everything: the whole interface is clean.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

base="$(git log --diff-filter=A --format=%H -- .clang-format | tail -n 1)"
case "${1:-}" in
  --all) base="" ;;
  --changed) base="${2:-HEAD~1}" ;;
esac

if [ -n "$base" ]; then
  mapfile -t cpp < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.hpp';
                       git ls-files --others --exclude-standard -- '*.cpp' '*.hpp'; } | sort -u)
else
  mapfile -t cpp < <(git ls-files -- '*.cpp' '*.hpp')
fi
if [ "${#cpp[@]}" -gt 0 ]; then
  clang-format --dry-run -Werror "${cpp[@]}"
fi
echo "clang-format: ${#cpp[@]} files checked"

node interface/lint/node_modules/eslint/bin/eslint.js --config interface/lint/eslint.config.js --max-warnings 0 \
  interface/src tests/e2e bench/paint
echo "eslint: interface/src, tests/e2e and bench/paint checked"
