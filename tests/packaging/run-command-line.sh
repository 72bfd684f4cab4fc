#!/usr/bin/env bash
# The window application's command line, with no display: --help and
# --version; --backup and --restore on a data folder, refused while another
# instance holds it; a file that is no backup is refused and nothing replaced.
# Usage: run-command-line.sh <path to tavrin> <path to tavrin-serve> <work folder>
set -euo pipefail
tavrin="$(realpath "$1")"
serve="$(realpath "$2")"
work="$(realpath -m "$3")"
rm -rf "$work"
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY
export XDG_DATA_HOME="$work/data"
data="$XDG_DATA_HOME/tavrin"

fail() { echo "FAIL: $*" >&2; exit 1; }
serve_pid=""
trap '[ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null; true' EXIT

"$tavrin" --help >"$work/help.txt" || fail "tavrin --help failed"
grep -q -- "--backup FILE" "$work/help.txt" || fail "--help does not list --backup"
grep -q -- "--restore FILE" "$work/help.txt" || fail "--help does not list --restore"
[ "$("$tavrin" --version)" = "Tavrin 1.0.2" ] || fail "tavrin --version"
"$serve" --help | grep -q -- "--data DIR" || fail "tavrin-serve --help does not list --data"
status=0
"$tavrin" --frobnicate 2>"$work/unknown.txt" || status=$?
[ "$status" -eq 2 ] && grep -q "unknown option --frobnicate" "$work/unknown.txt" || fail "an unknown option is not refused"

"$tavrin" --backup "$work/first.sqlite" >"$work/backup.txt" || fail "tavrin --backup failed"
[ "$(head -c 15 "$work/first.sqlite")" = "SQLite format 3" ] || fail "the backup is no SQLite file"

# While tavrin-serve holds the folder, both commands are refused and say why.
"$serve" --data "$data" >"$work/serve.out" 2>"$work/serve.err" &
serve_pid=$!
for _ in $(seq 1 600); do grep -q "^http://" "$work/serve.out" && break; sleep 0.1; done
grep -q "^http://" "$work/serve.out" || fail "tavrin-serve did not start"
for command in backup restore; do
  status=0
  "$tavrin" "--$command" "$work/first.sqlite" 2>"$work/$command-refused.txt" || status=$?
  [ "$status" -eq 1 ] || fail "--$command ran while the folder was in use"
  grep -qF "tavrin: Tavrin is open on the data folder $data." "$work/$command-refused.txt" ||
    fail "--$command's refusal does not say the folder is in use: $(cat "$work/$command-refused.txt")"
done
kill "$serve_pid"
wait "$serve_pid" || true
serve_pid=""

echo "not a backup" >"$work/notes.txt"
before="$(sha256sum "$data/borvan-local-v2.sqlite" "$data/preferences.sqlite")"
status=0
"$tavrin" --restore "$work/notes.txt" 2>"$work/foreign.txt" || status=$?
[ "$status" -eq 1 ] || fail "a file that is no backup was restored"
grep -qxF "tavrin: $work/notes.txt is not a Tavrin backup. Nothing was restored." "$work/foreign.txt" ||
  fail "the refusal reads: $(cat "$work/foreign.txt")"
[ "$(sha256sum "$data/borvan-local-v2.sqlite" "$data/preferences.sqlite")" = "$before" ] ||
  fail "a refused restore changed the data"

"$tavrin" --restore "$work/first.sqlite" >"$work/restore.txt" || fail "tavrin --restore failed"
grep -q "The replaced data is kept in $data/replaced-" "$work/restore.txt" || fail "the restore does not say where the replaced data is"
ls -d "$data"/replaced-* >/dev/null || fail "no folder keeps the replaced data"
echo "PASS: the command line"
