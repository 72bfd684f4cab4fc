import { useState } from "preact/hooks";
import { ExamDialog } from "../../shell/ExamDialog";
import { ExamHeader } from "../../shell/ExamHeader";
import { PauseCover } from "../../shell/PauseCover";
import { failureText } from "../../shell/failureText";
import { formatClock } from "../../store/clockFormat";
import { useCountdown } from "../../store/useCountdown";
import { useHeartbeat } from "../useHeartbeat";
import type { WorkSession, WritingPaper } from "../workSession";
import { workActions } from "../workStore";
import { EssayColumn } from "./EssayColumn";
import { TaskColumn } from "./TaskColumn";

const heartbeatMs = 5000;

interface WritingExamProps {
  session: WorkSession & { paper: WritingPaper };
  wordCounts: [number, number];
  error: string;
  setError: (text: string) => void;
}

// The Writing test: one task at a time beside its answer, one clock for both,
// both essays submitted together.
export function WritingExam({ session, wordCounts, error, setError }: WritingExamProps) {
  const [submitting, setSubmitting] = useState(false);
  useHeartbeat(heartbeatMs);
  const task = session.activeTask ?? 0;
  const essays = session.essays ?? ["", ""];
  const paused = session.pausedAt !== undefined;

  const finish = async () => {
    try {
      await workActions.finish();
    } catch (failure) {
      setError(failureText(failure));
    }
  };
  // One clock covers both tasks; at zero the essays are submitted without a
  // dialog. It stands still while paused and does not run untimed.
  const remaining = useCountdown(session.untimed || paused ? null : session.endsAt, () => void finish());
  const time = session.untimed ? "Untimed" : paused ? "Paused" : formatClock(remaining);
  const pause = () => void workActions.pause().catch((failure: unknown) => setError(failureText(failure)));

  return (
    <div class="writing-exam">
      <ExamHeader
        title={`Writing · Task ${task + 1}`}
        time={time}
        remaining={session.untimed || paused ? null : remaining}
        onSubmit={() => setSubmitting(true)}
      />
      {error !== "" && (
        <p class="alert writing-error" role="alert">
          {error}
        </p>
      )}
      <main class="writing-body">
        {/* Paused, the task and the answer are not there at all: the pause
            is for a break, not for reading or writing on. */}
        {paused ? (
          <PauseCover onResume={pause} />
        ) : (
          <>
            <TaskColumn key={task} task={session.paper.tasks[task]} index={task} />
            <EssayColumn key={task} task={task} essays={essays} wordCount={wordCounts[task]} />
          </>
        )}
      </main>
      <footer class="writing-footer">
        {([0, 1] as const).map((index) => (
          <button
            key={index}
            type="button"
            class={index === task ? "button-primary" : undefined}
            aria-pressed={index === task}
            onClick={() => void workActions.update({ activeTask: index }).catch(() => undefined)}
          >
            {`Task ${index + 1} · ${wordCounts[index]} words`}
          </button>
        ))}
        {session.mode === "practice" && (
          <button type="button" onClick={pause}>
            Pause
          </button>
        )}
        <button type="button" class="writing-submit" onClick={() => setSubmitting(true)}>
          Submit Writing
        </button>
      </footer>
      {submitting && (
        <ExamDialog
          title="Submit Writing?"
          onClose={() => setSubmitting(false)}
          body={
            <p>{`Task 1: ${wordCounts[0]} words. Task 2: ${wordCounts[1]} words. Submission ends this section.`}</p>
          }
          footer={
            <button
              type="button"
              class="button-primary"
              onClick={() => {
                setSubmitting(false);
                void finish();
              }}
            >
              Save and submit
            </button>
          }
        />
      )}
    </div>
  );
}
