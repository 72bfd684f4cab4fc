import { createContext } from "preact";

// The exam time in milliseconds that countdowns read. The engine's exam clock
// is the authority; a screen that shows a countdown provides a reading
// anchored on it. Until one does, the page's own monotonic timer on the
// wall-clock scale stands in: it never runs backwards when the system clock
// is set back.
export function pageExamTime(): number {
  return performance.timeOrigin + performance.now();
}

export const ExamTimeContext = createContext<() => number>(pageExamTime);
