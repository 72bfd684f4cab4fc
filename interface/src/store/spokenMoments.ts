// The moments a countdown is read out: screen readers hear the clock when it
// starts, at ten, five and one minute left, at thirty and ten seconds and at
// the end, and not at every second between, which would interrupt whatever
// the candidate is reading or writing.
export const spokenSeconds = [600, 300, 60, 30, 10, 0] as const;

// Whether the clock, now at `current` seconds, reached a spoken moment since
// it was last seen at `previous` (null: it has just started). A clock that
// skipped seconds (a page in the background, a machine that slept) still
// speaks the moment it passed, once.
export function reachedSpokenMoment(previous: number | null, current: number): boolean {
  if (previous === null) return true;
  return spokenSeconds.some((moment) => previous > moment && current <= moment);
}
