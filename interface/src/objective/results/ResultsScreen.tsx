import { useEffect, useState } from "preact/hooks";
import { MockCoordinator } from "../../library/MockCoordinator";
import { failureText } from "../../shell/failureText";
import { exitFullscreen } from "../../shell/fullscreen";
import { printPage } from "../../shell/printPage";
import { examActions } from "../examStore";
import { useExamState } from "../useExamState";
import { AnswerReview } from "./AnswerReview";
import { PartScores } from "./PartScores";
import { ReplaySection } from "./ReplaySection";
import { ResultsHeader } from "./ResultsHeader";
import { ScoreCards } from "./ScoreCards";
import { TimeSpent } from "./TimeSpent";
import "./results.css";

// The result of the Listening or Reading section last submitted, as it was
// marked then or as it was stored before a restart. A section of a mock is
// never scored here: its coordinator takes over.
export function ResultsScreen() {
  const state = useExamState();
  const [homeFailure, setHomeFailure] = useState<string | null>(null);
  const inMock = state?.session?.mockRunId !== undefined;
  const hydrated = state?.hydrated === true;
  const report = state?.report ?? null;
  const display = state?.reportDisplay ?? null;
  const missing = hydrated && (report === null || display === null);

  // The exam's full screen ends with the exam, also when the result shows
  // again after a restart.
  useEffect(() => {
    if (!inMock) void exitFullscreen();
  }, [inMock, hydrated, report]);

  useEffect(() => {
    if (!inMock && missing) location.replace("/");
  }, [inMock, missing]);

  if (inMock) return <MockCoordinator />;
  if (state === undefined || report === null || display === null) return null;

  const goHome = () =>
    examActions.reset().then(
      () => location.assign("/"),
      (error: unknown) => setHomeFailure(failureText(error)),
    );
  const audio = state.session?.test.audio ?? [];
  return (
    <main class="page-column results-screen">
      <ResultsHeader endedBy={state.endedBy} onPrint={printPage} onHome={() => void goHome()} />
      {homeFailure !== null && (
        <p class="alert" role="alert">
          {homeFailure}
        </p>
      )}
      <ScoreCards report={report} display={display} />
      <PartScores parts={report.parts} />
      {display.timeSpent && <TimeSpent time={display.timeSpent} parts={report.parts} level="h2" />}
      {audio.length > 0 && <ReplaySection audio={audio} />}
      <AnswerReview report={report} places={display.questions ?? []} />
    </main>
  );
}
