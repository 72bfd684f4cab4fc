#!/usr/bin/env bash
# Speaks the demonstration Listening scripts (interface/public/demo/part1.txt …
# part4.txt) and writes part1.m4a … part4.m4a beside them.
#
# Authoring tool only: the recordings are committed and the build never runs
# this. It needs espeak-ng and ffmpeg (apt-get install espeak-ng ffmpeg).
#
# Script format: one turn per line, "SPEAKER: words". Blank lines are skipped;
# a speaker missing from the table below stops the run, so a typo cannot
# silently change a voice. Turns are separated by a short pause, and a longer
# one follows each NARRATOR line (the time to read the questions).
#
# Usage: scripts/make-demo-audio.sh [part number …]   (default: 1 2 3 4)
set -euo pipefail

demo_dir="$(cd "$(dirname "$0")/.." && pwd)/interface/public/demo"

# speaker → espeak-ng voice, pitch (0-99), words per minute
declare -A VOICE=(
  [NARRATOR]="en-gb-x-rp 40 150"
  [MAN]="en-gb+m3 35 155"
  [WOMAN]="en-us+f3 60 155"
  [GUIDE]="en-gb-x-gbclan+m1 45 150"
  [TUTOR]="en-gb-x-rp+m7 30 150"
  [MAYA]="en-gb+f4 65 160"
  [TOM]="en-us+m3 50 160"
  [LECTURER]="en-us+f2 55 150"
)

TURN_PAUSE=0.6      # seconds between two turns
NARRATOR_PAUSE=2.5  # seconds after a narrator's line
RATE=22050          # espeak-ng's own output rate

# Written forms that the synthesiser would read badly, rewritten for speech
# only: the transcript keeps the form the candidate writes ("£7.50").
speakable() {
  sed -E 's/£([0-9]+)\.([0-9]{2})/\1 pounds \2/g'
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

silence() {  # silence <seconds> <file>
  ffmpeg -nostdin -v error -y -f lavfi -i "anullsrc=r=$RATE:cl=mono" -t "$1" -c:a pcm_s16le "$2"
}

make_part() {
  local n="$1" script="$demo_dir/part$1.txt" out="$demo_dir/part$1.m4a"
  local list="$work/list$n.txt" i=0 speaker words
  [[ -f "$script" ]] || { echo "missing $script" >&2; exit 1; }
  : >"$list"
  silence 0.5 "$work/lead.wav"
  silence "$TURN_PAUSE" "$work/turn.wav"
  silence "$NARRATOR_PAUSE" "$work/narrator.wav"
  echo "file '$work/lead.wav'" >>"$list"
  while IFS= read -r line || [[ -n "$line" ]]; do
    [[ -z "${line//[[:space:]]/}" ]] && continue
    if [[ ! "$line" =~ ^([A-Z]+):[[:space:]]*(.+)$ ]]; then
      echo "part$n.txt: line without a speaker: $line" >&2; exit 1
    fi
    speaker="${BASH_REMATCH[1]}"
    words="$(printf '%s' "${BASH_REMATCH[2]}" | speakable)"
    [[ -n "${VOICE[$speaker]:-}" ]] || { echo "part$n.txt: unknown speaker $speaker" >&2; exit 1; }
    read -r voice pitch speed <<<"${VOICE[$speaker]}"
    i=$((i + 1))
    espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$work/turn$n-$i.wav" -- "$words"
    echo "file '$work/turn$n-$i.wav'" >>"$list"
    if [[ "$speaker" == NARRATOR ]]; then
      echo "file '$work/narrator.wav'" >>"$list"
    else
      echo "file '$work/turn.wav'" >>"$list"
    fi
  done <"$script"
  # Speech-quality AAC: mono, 22.05 kHz, 24 kbit/s; the index goes first so
  # playback can start before the whole file has arrived.
  ffmpeg -nostdin -v error -y -f concat -safe 0 -i "$list" -ac 1 -ar "$RATE" \
    -c:a aac -b:a 24k -map_metadata -1 -movflags +faststart -fflags +bitexact \
    "$out"
  echo "wrote $out ($(stat -c %s "$out") bytes)"
}

parts=("$@")
[[ ${#parts[@]} -gt 0 ]] || parts=(1 2 3 4)
for n in "${parts[@]}"; do make_part "$n"; done
