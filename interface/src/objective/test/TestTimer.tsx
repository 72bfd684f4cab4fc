import { formatClock } from "../../store/clockFormat";

interface TestTimerProps {
  remaining: number;
  untimed: boolean;
  paused: boolean;
}

export const finalMinuteSeconds = 60;

// The final minute is when the header turns to the warning colours; a
// paused or untimed session has no final minute.
export function inFinalMinute({ remaining, untimed, paused }: TestTimerProps): boolean {
  return !untimed && !paused && remaining <= finalMinuteSeconds;
}

// The time left, at the right of the header. Only in the final minute is it
// read out as it changes: a screen reader announcing every second of an
// hour would drown out the test.
export function TestTimer(props: TestTimerProps) {
  const { remaining, untimed, paused } = props;
  const warning = inFinalMinute(props);
  const value = untimed ? "Untimed" : paused ? "Paused" : formatClock(remaining);
  return (
    <div class="test-timer" role="timer" title="Time remaining" aria-live={warning ? "assertive" : "off"} aria-atomic="true">
      <span class="test-timer-label">{warning ? "1 minute left" : "Time remaining"}</span>
      <span class="test-timer-value">{value}</span>
    </div>
  );
}
