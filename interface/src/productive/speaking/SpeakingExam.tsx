import { useState } from "preact/hooks";
import { ExamDialog } from "../../shell/ExamDialog";
import { ExamHeader } from "../../shell/ExamHeader";
import { failureText } from "../../shell/failureText";
import { formatClock } from "../../store/clockFormat";
import { pageRecorder } from "../recorder/pageRecorder";
import { useRecorderState } from "../recorder/useRecorderState";
import type { SpeakingView, WorkSession, WorkStoreState } from "../workSession";
import { workActions } from "../workStore";
import { AnswerRecordings } from "./AnswerRecordings";
import { useHeartbeat } from "../useHeartbeat";
import { useSpeakingMoves } from "./useSpeakingMoves";

const heartbeatMs = 5000;

const alreadyRecorded =
  "This response has already been recorded or was interrupted. Mock mode allows continuing to the next question, but not re-recording.";

function headingOf(session: WorkSession): string {
  if (session.stage === "prep") return "Prepare for one minute";
  if (session.stage === "part2") return "Speak for up to two minutes";
  return `Question ${(session.questionIndex ?? 0) + 1}`;
}

interface SpeakingExamProps {
  work: WorkStoreState;
  session: WorkSession;
  view: SpeakingView;
}

export function SpeakingExam({ work, session, view }: SpeakingExamProps) {
  const recorder = useRecorderState();
  const [error, setError] = useState("");
  const [ending, setEnding] = useState(false);
  const { remaining, moveOn } = useSpeakingMoves(work, recorder, setError);
  useHeartbeat(heartbeatMs);

  const preparing = session.stage === "prep";
  const saving = recorder.status === "saving";
  const shownError = recorder.error !== "" ? recorder.error : error;
  const notes = session.notes ?? "";

  const record = () => void pageRecorder.startRecording(view.question, view.part);
  const stop = () => pageRecorder.stopRecording().catch((failure: unknown) => setError(failureText(failure)));
  const saveAndFinish = async () => {
    setEnding(false);
    try {
      await pageRecorder.stopRecording();
      await workActions.finish();
    } catch (failure) {
      setError(failureText(failure));
    }
  };

  return (
    <>
      <ExamHeader
        title={`Speaking Simulator · Part ${view.part}${preparing ? " · Preparation" : ""}`}
        time={formatClock(remaining)}
        remaining={remaining}
        onSubmit={() => setEnding(true)}
      />
      <main class="speaking-exam">
        <p class="muted">Practice simulator. The real Borvan Speaking test is conducted by a human examiner.</p>
        <h2 class="speaking-heading">{headingOf(session)}</h2>
        <p class="speaking-question">{view.question}</p>
        {preparing ? (
          <label class="speaking-notes">
            Preparation notes
            {/* The field keeps its own text while answers are on their way, so
                quick typing is never overwritten by an older stored copy. */}
            <textarea
              defaultValue={notes}
              onInput={(event) => void workActions.update({ notes: event.currentTarget.value }).catch(() => undefined)}
            />
          </label>
        ) : (
          <>
            <p class="speaking-status" role="status">
              {recorder.recording ? "● Recording — saving every 500 ms" : saving ? "Saving…" : "Saved"}
            </p>
            {session.stage === "part2" && notes !== "" && <p class="notice speaking-notes-shown">{notes}</p>}
            {shownError !== "" && (
              <p class="alert" role="alert">
                {shownError}
              </p>
            )}
            {!recorder.recording && !view.mayRecord && <p class="notice">{alreadyRecorded}</p>}
            <div class="speaking-actions">
              {recorder.recording ? (
                <button type="button" onClick={() => void stop()}>
                  Stop recording
                </button>
              ) : (
                view.mayRecord && (
                  <button type="button" onClick={record}>
                    {view.recordings.length > 0 ? "Record again" : "Start recording / retry microphone"}
                  </button>
                )
              )}
              <button type="button" class="button-primary" onClick={() => void moveOn()}>
                Next question / part
              </button>
            </div>
            {!recorder.recording && !saving && (
              <AnswerRecordings session={session} recordings={view.recordings} setError={setError} />
            )}
          </>
        )}
      </main>
      {ending && (
        <ExamDialog
          title="End Speaking?"
          onClose={() => setEnding(false)}
          body={<p>Your recordings and preparation notes will be saved to History.</p>}
          footer={
            <button type="button" class="button-primary" onClick={() => void saveAndFinish()}>
              Save and finish
            </button>
          }
        />
      )}
    </>
  );
}
