import { useContext, useEffect, useState } from "preact/hooks";
import { callEngine } from "../../shell/engine";
import { ExamTimeContext, pageExamTime } from "../../store/examTime";

// The session's times are readings of the engine's exam clock, which a
// restored session may have moved ahead of the page's clock (a wall clock
// set back while the application was closed). A countdown against the
// page's clock alone would then give the candidate that time back, so the
// page's monotonic timer is anchored once on the engine's reading. Like the
// engine's clock, the reading never goes back and never lags the wall clock.
export function anchoredExamTime(engineNow: number, pageAtCall: number, pageAtAnswer: number): () => number {
  const offset = engineNow - (pageAtCall + pageAtAnswer) / 2;
  let last = engineNow;
  return () => {
    last = Math.max(last, Date.now(), pageExamTime() + offset);
    return last;
  };
}

// The exam time for the screen's countdown: the one a surrounding screen
// provides, else one anchored here; null while the anchor is being read.
export function useEngineExamTime(): (() => number) | null {
  const provided = useContext(ExamTimeContext);
  const ownedHere = provided === pageExamTime;
  const [anchored, setAnchored] = useState<(() => number) | null>(null);

  useEffect(() => {
    if (!ownedHere) return;
    let current = true;
    const pageAtCall = pageExamTime();
    callEngine<number>("clockNow")
      .then((engineNow) => anchoredExamTime(engineNow, pageAtCall, pageExamTime()))
      // Without the engine's reading the page's own clock is the best there is.
      .catch(() => pageExamTime)
      .then((reading) => {
        if (current) setAnchored(() => reading);
      });
    return () => {
      current = false;
    };
  }, [ownedHere]);

  return ownedHere ? anchored : provided;
}
