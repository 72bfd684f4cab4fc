import { useEffect, useState } from "preact/hooks";
import { MockCoordinator } from "../../library/MockCoordinator";
import { failureText } from "../../shell/failureText";
import { ExamTimeContext } from "../../store/examTime";
import { reanchorEveryMs, useEngineExamTime } from "../../store/useEngineExamTime";
import { useWorkState } from "../useWorkState";
import { isWriting } from "../workSession";
import { workActions } from "../workStore";
import { WritingExam } from "./WritingExam";
import { WritingSaved } from "./WritingSaved";
import "./writing.css";

// The Writing test, its confirmation page, or, for a section of a full mock,
// the coordinator that carries the mock on. Everything shown comes from the
// engine's work session, so nothing typed is lost when the window closes.
export function WritingScreen() {
  const work = useWorkState();
  const examTime = useEngineExamTime(reanchorEveryMs);
  const [error, setError] = useState("");
  const session = isWriting(work?.session) ? work.session : null;
  const leaving = work?.hydrated === true && session === null;

  useEffect(() => {
    workActions.hydrate().catch((failure: unknown) => setError(failureText(failure)));
  }, []);
  useEffect(() => {
    if (leaving) location.replace("/");
  }, [leaving]);

  if (session === null || work?.writing == null)
    return (
      <main class="page-column">
        <p>{error !== "" ? error : "Loading Writing…"}</p>
      </main>
    );
  if (session.finished && session.mockRunId !== undefined) return <MockCoordinator />;
  if (session.finished) return <WritingSaved session={session} wordCounts={work.writing.wordCounts} />;
  if (examTime === null) return null;
  return (
    <ExamTimeContext.Provider value={examTime}>
      <WritingExam key={session.id} session={session} wordCounts={work.writing.wordCounts} error={error} setError={setError} />
    </ExamTimeContext.Provider>
  );
}
