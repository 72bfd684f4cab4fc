import { useCallback, useEffect, useRef, useState } from "preact/hooks";
import { setSplitRatio } from "../examStore";
import { clampSplitRatio } from "./splitRatio";

// The passage's share of the width as shown. A drag moves it on every mouse
// move, far faster than the store can answer, so the screen shows its own
// value at once and sends the store only the newest one whenever the last
// call has been answered; the store's value is shown again once it agrees.
export function useSplitRatio(stored: number): [number, (ratio: number) => void] {
  const [chosen, setChosen] = useState<number | null>(null);
  const sendingRef = useRef(false);
  const waitingRef = useRef<number | null>(null);

  useEffect(() => {
    if (chosen !== null && chosen === stored && waitingRef.current === null) setChosen(null);
  }, [stored, chosen]);

  const choose = useCallback((ratio: number) => {
    const send = (value: number) => {
      sendingRef.current = true;
      setSplitRatio(value)
        .catch(() => {
          // A refused value must not stay on screen as if it were stored.
          setChosen((shown) => (shown === value ? null : shown));
        })
        .finally(() => {
          sendingRef.current = false;
          const next = waitingRef.current;
          waitingRef.current = null;
          if (next !== null && next !== value) send(next);
        });
    };
    const value = clampSplitRatio(ratio);
    setChosen(value);
    if (sendingRef.current) waitingRef.current = value;
    else send(value);
  }, []);

  return [chosen ?? stored, choose];
}
