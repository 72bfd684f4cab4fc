// The two ways a screen writes a time: the running clock of a countdown and
// the length of a section in words.

// "mm:ss" with at least two digits of minutes; minutes go past 59, so two
// hours read "120:00". Negative times read as zero, fractions of a second
// are dropped.
export function formatClock(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  const minutes = Math.floor(s / 60);
  return `${String(minutes).padStart(2, "0")}:${String(s % 60).padStart(2, "0")}`;
}

// "40 minutes", "1 hour", "2 hours", "1h 30m", rounded to whole minutes.
// Below an hour the plural stays ("1 minutes"), as the section texts write it.
export function formatDuration(seconds: number): string {
  const m = Math.round(seconds / 60);
  if (m < 60) return `${m} minutes`;
  const h = Math.floor(m / 60);
  const r = m % 60;
  if (r === 0) return h === 1 ? `${h} hour` : `${h} hours`;
  return `${h}h ${r}m`;
}
