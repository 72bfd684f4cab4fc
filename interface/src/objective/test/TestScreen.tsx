import { useEffect } from "preact/hooks";
import { ExamTimeContext } from "../../store/examTime";
import type { ExamStoreState } from "../examStore";
import { useExamState } from "../useExamState";
import { RunningTest } from "./RunningTest";
import { reanchorEveryMs, useEngineExamTime } from "../../store/useEngineExamTime";
import "./testScreen.css";

// The screen belongs to a running test; a finished one is shown by the
// results screen and no test at all by the library.
function leaveFor(state: ExamStoreState | undefined): string | null {
  if (state === undefined || !state.hydrated) return null;
  if (state.phase === "finished") return "/results";
  if (state.phase === "idle") return "/";
  return null;
}

export function TestScreen() {
  const state = useExamState();
  const examTime = useEngineExamTime(reanchorEveryMs);
  const target = leaveFor(state);

  useEffect(() => {
    if (target !== null) location.replace(target);
  }, [target]);

  const session = state?.phase === "running" ? state.session : null;
  if (target !== null || state === undefined || session === null || examTime === null) return null;
  return (
    <ExamTimeContext.Provider value={examTime}>
      {/* A new session starts with a fresh view: no open note or dialog of
          the one before, and a countdown of its own. */}
      <RunningTest key={session.id} session={session} storedSplitRatio={state.splitRatio} />
    </ExamTimeContext.Provider>
  );
}
