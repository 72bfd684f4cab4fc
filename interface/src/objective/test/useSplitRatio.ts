import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { setSplitRatio } from "../examStore";
import { clampSplitRatio } from "./splitRatio";

// The passage's share of the width as shown. A drag moves it on every mouse
// move, far faster than the store can answer, so the screen shows its own
// value at once and sends the store only the newest one whenever the last
// call has been answered; the store's value is shown again once it agrees.
export function useSplitRatio(stored: number): [number, (ratio: number) => void] {
  const [chosen, setChosen] = useState<number | null>(null);
  const sending = useRef(false);
  const waiting = useRef<number | null>(null);

  useEffect(() => {
    if (chosen !== null && chosen === stored && waiting.current === null) setChosen(null);
  }, [stored, chosen]);

  const send = useCallback((ratio: number) => {
    sending.current = true;
    setSplitRatio(ratio)
      .catch(() => {
        // A refused value must not stay on screen as if it were stored.
        setChosen((shown) => (shown === ratio ? null : shown));
      })
      .finally(() => {
        sending.current = false;
        const next = waiting.current;
        waiting.current = null;
        if (next !== null && next !== ratio) send(next);
      });
  }, []);

  const choose = useCallback(
    (ratio: number) => {
      const value = clampSplitRatio(ratio);
      setChosen(value);
      if (sending.current) waiting.current = value;
      else send(value);
    },
    [send],
  );

  return [chosen ?? stored, choose];
}
