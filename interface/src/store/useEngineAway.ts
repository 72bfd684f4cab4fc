import { useEffect, useState } from "preact/hooks";
import { unansweredCalls } from "../shell/engine";
import { onReadinessChange, resyncing } from "../shell/engineRun";
import { linkLost, linkRunning, onLinkHealthChange } from "../shell/linkHealth";

// True while something the candidate did may not be stored: the page's link
// to the engine was lost, the page is taking its state again from a
// restarted engine, or calls wait to be sent again.
export function engineAway(): boolean {
  return linkLost() || (linkRunning() && resyncing()) || unansweredCalls() > 0;
}

export function useEngineAway(): boolean {
  const [away, setAway] = useState(engineAway);
  useEffect(() => {
    const update = () => setAway(engineAway());
    const stopHealth = onLinkHealthChange(update);
    const stopReadiness = onReadinessChange(update);
    update();
    return () => {
      stopHealth();
      stopReadiness();
    };
  }, []);
  return away;
}
