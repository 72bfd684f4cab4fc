import { settle } from "../../shell/settle";
import { useCountdown } from "../../store/useCountdown";
import { examActions } from "../examStore";
import type { ExamSession } from "../session";

// The seconds left in the session, submitting it with "time" when they run
// out. A paused or untimed session counts down against nothing. A failed
// submission leaves the session running and shows in the save indicator; the
// countdown does not fire again for the same end, and the candidate submits
// from the menu.
export function useTimeUpSubmission(session: ExamSession): number {
  const paused = session.pausedAt != null;
  const endTime = session.untimed || paused ? null : session.endsAt;
  return useCountdown(endTime, () => void settle(examActions.submit("time")));
}
