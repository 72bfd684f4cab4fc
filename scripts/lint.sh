#!/usr/bin/env bash
# Checks the formatting of the C++ sources and lints the interface.
# With --changed, only files that differ from the given base (default: the
# previous commit) are checked; without it, every tracked file is, which is
# what the test command does so a fresh clone proves the whole tree clean.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

base=""
if [ "${1:-}" = "--changed" ]; then base="${2:-HEAD~1}"; fi

list() {
  if [ -n "$base" ]; then
    git diff --name-only --diff-filter=d "$base" -- "$@"
    git ls-files --others --exclude-standard -- "$@"
  else
    git ls-files -- "$@"
  fi
}

mapfile -t cpp < <(list '*.cpp' '*.hpp' | sort -u)
if [ "${#cpp[@]}" -gt 0 ]; then
  clang-format --dry-run -Werror "${cpp[@]}"
fi
echo "clang-format: ${#cpp[@]} files checked"

mapfile -t ts < <(list 'interface/src/*.ts' 'interface/src/*.tsx' 'tests/e2e/*.ts' | sort -u)
if [ "${#ts[@]}" -gt 0 ]; then
  (cd interface && npx eslint --max-warnings 0 "${ts[@]/#/../}")
fi
echo "eslint: ${#ts[@]} files checked"
