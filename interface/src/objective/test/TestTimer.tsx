import { CountdownAnnouncement } from "../../shell/CountdownAnnouncement";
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

// The time left, at the right of the header. The clock itself is never read
// out as it ticks: a screen reader announcing every second would drown out
// the test. The announcement beside it says the time at a few moments, the
// final minute's at once.
export function TestTimer(props: TestTimerProps) {
  const { remaining, untimed, paused } = props;
  const warning = inFinalMinute(props);
  const label = warning ? "1 minute left" : "Time remaining";
  const value = untimed ? "Untimed" : paused ? "Paused" : formatClock(remaining);
  return (
    <>
      <div class="test-timer" role="timer" title="Time remaining" aria-live="off">
        <span class="test-timer-label">{label}</span>
        <span class="test-timer-value">{value}</span>
      </div>
      <CountdownAnnouncement text={`${label} ${value}`} remaining={untimed || paused ? null : remaining} urgent={warning} />
    </>
  );
}
