import { useCallback, useEffect, useRef } from "preact/hooks";
import { failureText } from "../../shell/failureText";
import { useLatest } from "../../shell/useLatest";
import { useCountdown } from "../../store/useCountdown";
import { pageRecorder } from "../recorder/pageRecorder";
import type { RecorderState } from "../recorder/recorder";
import { isRunningSpeaking, type WorkStoreState } from "../workSession";
import { latestWorkState, workActions } from "../workStore";

// How a Speaking test moves: the one procedure behind the button, the stage
// clock and the per-answer limit, and the recording that starts whenever a
// new question shows. Answers the seconds left on the stage clock and the
// procedure itself.
export function useSpeakingMoves(
  work: WorkStoreState,
  recorder: RecorderState,
  setError: (text: string) => void,
): { remaining: number; moveOn: () => Promise<void> } {
  const advancingRef = useRef(false);
  const session = work.session;
  const view = work.speaking;
  const running = isRunningSpeaking(session);

  // A trigger that arrives while a move runs is dropped. The stage changes
  // only once the answer being recorded is stored, so the next question's
  // recording never begins before the last one is safe.
  const moveOn = useCallback(async () => {
    if (advancingRef.current) return;
    advancingRef.current = true;
    try {
      try {
        await pageRecorder.stopRecording();
      } catch (failure) {
        setError(failureText(failure));
        return;
      }
      setError("");
      if (!isRunningSpeaking(latestWorkState()?.session)) return;
      try {
        await workActions.moveOn();
      } catch (failure) {
        setError(failureText(failure));
      }
    } finally {
      advancingRef.current = false;
    }
  }, [setError]);

  const remaining = useCountdown(running ? session.endsAt : null, () => void moveOn());

  // Each new question, and the first showing of a session, starts its
  // recording when the engine says this question records on showing.
  const stage = session?.stage;
  const questionIndex = session?.questionIndex;
  const finished = session?.finished;
  const recordsOnShow = view?.recordsOnShow === true;
  const shownRef = useLatest({ view, recordsOnShow });
  useEffect(() => {
    const shown = shownRef.current;
    if (!shown.recordsOnShow || shown.view === null || shown.view === undefined) return;
    void pageRecorder.startRecording(shown.view.question, shown.view.part);
  }, [shownRef, session?.id, stage, questionIndex, finished]);

  // The per-answer limit of Parts 1 and 3 measures this attempt's recording
  // time: it starts again whenever recording starts or the question changes.
  const limit = view?.questionLimitMs ?? null;
  const answerTimed = running && recorder.recording && (stage === "part1" || stage === "part3") && limit !== null;
  useEffect(() => {
    if (!answerTimed) return;
    const timer = setTimeout(() => void moveOn(), limit);
    return () => clearTimeout(timer);
  }, [answerTimed, limit, stage, questionIndex, moveOn]);

  return { remaining, moveOn };
}
