import { useContext, useEffect } from "preact/hooks";
import { useLatest } from "../shell/useLatest";
import { ExamTimeContext } from "../store/examTime";
import { workActions } from "./workStore";

// While a Writing or Speaking screen is open, the session's last sign of
// life: the exam time, stored every `everyMs`. A finished session ignores it.
export function useHeartbeat(everyMs: number): void {
  const now = useContext(ExamTimeContext);
  const nowRef = useLatest(now);
  useEffect(() => {
    const timer = setInterval(() => void workActions.update({ lastSeen: nowRef.current() }).catch(() => undefined), everyMs);
    return () => clearInterval(timer);
  }, [nowRef, everyMs]);
}
