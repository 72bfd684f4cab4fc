import { useContext, useEffect, useLayoutEffect, useRef, useState } from "preact/hooks";
import { useLatest } from "../shell/useLatest";
import { Countdown, remainingSeconds } from "./countdown";
import { ExamTimeContext } from "./examTime";

// The whole seconds left until `endTime` (exam-clock milliseconds), updated
// every 250 ms and whenever the page is shown or hidden. `onZero` runs once
// when the time is up; the one passed last is the one called. Without an end
// time nothing is computed and the last value stays.
export function useCountdown(endTime: number | null | undefined, onZero: () => void): number {
  const now = useContext(ExamTimeContext);
  const nowRef = useLatest(now);
  const onZeroRef = useLatest(onZero);
  // The first value is the true one, not a zero that the first tick then
  // corrects: what the clock says when it starts is read out.
  const [remaining, setRemaining] = useState(() => (endTime == null ? 0 : remainingSeconds(endTime, now())));

  const countdown = useRef<Countdown | null>(null);
  countdown.current ??= new Countdown({
    now: () => nowRef.current(),
    onRemaining: setRemaining,
    onZero: () => onZeroRef.current(),
    visibility: typeof document === "undefined" ? null : document,
  });

  // Before paint, so a new end time never shows the old one's seconds.
  useLayoutEffect(() => countdown.current?.setEndTime(endTime), [endTime]);
  useEffect(() => () => countdown.current?.stop(), []);
  return remaining;
}
