import { useContext, useEffect, useState } from "preact/hooks";
import { callEngine } from "../shell/engine";
import { ExamTimeContext, pageExamTime } from "./examTime";

// The session's times are readings of the engine's exam clock, which a
// restored session may have moved ahead of the page's clock (a wall clock
// set back while the application was closed). A countdown against the
// page's clock alone would then give the candidate that time back, so the
// page's monotonic timer is anchored on the engine's reading. Like the
// engine's clock, the reading never goes back and never lags the wall clock.
export interface AnchoredExamTime {
  (): number;
  // Anchors again on a later reading, which moves the time ahead when the
  // engine's clock has run ahead of the page's, and never back.
  reanchor: (engineNow: number, pageAtCall: number, pageAtAnswer: number) => void;
}

export function anchoredExamTime(engineNow: number, pageAtCall: number, pageAtAnswer: number): AnchoredExamTime {
  let offset = engineNow - (pageAtCall + pageAtAnswer) / 2;
  let last = engineNow;
  const read = () => {
    last = Math.max(last, Date.now(), pageExamTime() + offset);
    return last;
  };
  read.reanchor = (later: number, atCall: number, atAnswer: number) => {
    offset = later - (atCall + atAnswer) / 2;
    last = Math.max(last, later);
  };
  return read;
}

function readAnchor(): Promise<AnchoredExamTime> {
  const pageAtCall = pageExamTime();
  return callEngine<number>("clockNow").then((engineNow) => anchoredExamTime(engineNow, pageAtCall, pageExamTime()));
}

// How often a screen whose clock runs for many minutes reads the engine's
// clock again.
export const reanchorEveryMs = 5000;

// The exam time for the screen's countdown: the one a surrounding screen
// provides, else one anchored here; null while the anchor is being read.
// With `reanchorEveryMs` the anchor is read again that often, so a screen
// that stays open for many minutes follows the engine's clock wherever it
// goes (a machine that slept; the clock a test moves).
export function useEngineExamTime(reanchorEveryMs?: number): (() => number) | null {
  const provided = useContext(ExamTimeContext);
  const ownedHere = provided === pageExamTime;
  const [anchored, setAnchored] = useState<(() => number) | null>(null);

  useEffect(() => {
    if (!ownedHere) return;
    let current = true;
    let timer: ReturnType<typeof setInterval> | undefined;
    readAnchor()
      .then((reading) => {
        if (!current) return;
        setAnchored(() => reading);
        if (reanchorEveryMs === undefined) return;
        timer = setInterval(() => {
          const pageAtCall = pageExamTime();
          callEngine<number>("clockNow").then(
            (engineNow) => reading.reanchor(engineNow, pageAtCall, pageExamTime()),
            () => undefined,
          );
        }, reanchorEveryMs);
      })
      // Without the engine's reading the page's own clock is the best there is.
      .catch(() => {
        if (current) setAnchored(() => pageExamTime);
      });
    return () => {
      current = false;
      clearInterval(timer);
    };
  }, [ownedHere, reanchorEveryMs]);

  return ownedHere ? anchored : provided;
}
