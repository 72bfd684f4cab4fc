import { useEffect } from "preact/hooks";
import { settle } from "../../shell/settle";
import { useLatest } from "../../shell/useLatest";
import { examActions } from "../examStore";
import type { ExamSession } from "../session";
import { stepQuestion, type OrderedQuestion } from "./questionProgress";
import { examShortcutFor } from "./shortcuts";

// Alt+F flags the current question, Alt+N and Alt+P go to the next and
// previous question across parts. The listener is on the whole window and is
// added once; it reads the newest session through a reference.
export function useExamShortcuts(session: ExamSession, order: OrderedQuestion[], goTo: (question: OrderedQuestion) => void): void {
  const latest = useLatest({ session, order, goTo });
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const shortcut = examShortcutFor(event);
      if (shortcut === null) return;
      event.preventDefault();
      const { session: current, order: steps, goTo: go } = latest.current;
      if (shortcut === "flag") {
        void settle(examActions.toggleFlag(current.currentQuestion));
        return;
      }
      const next = stepQuestion(steps, current.currentQuestion, shortcut === "next" ? 1 : -1);
      if (next !== null) go(next);
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, [latest]);
}
