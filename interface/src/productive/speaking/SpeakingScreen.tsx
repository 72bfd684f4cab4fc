import { useEffect, useState } from "preact/hooks";
import { NavBar } from "../../shell/NavBar";
import { failureText } from "../../shell/failureText";
import { settle } from "../../shell/settle";
import { ExamTimeContext } from "../../store/examTime";
import { reanchorEveryMs, useEngineExamTime } from "../../store/useEngineExamTime";
import { pageRecorder } from "../recorder/pageRecorder";
import { useWorkState } from "../useWorkState";
import type { WorkSession } from "../workSession";
import { workActions } from "../workStore";
import { RecordingItem } from "./RecordingItem";
import { SpeakingExam } from "./SpeakingExam";
import "./speaking.css";

function NoSpeaking({ hydrated, error }: { hydrated: boolean; error: string }) {
  return (
    <>
      <NavBar />
      <main class="page-column">
        <h1>Speaking Simulator</h1>
        <p>{error !== "" ? error : hydrated ? "Choose a Speaking test from Library." : "Loading…"}</p>
        <a href="/">Library</a>
      </main>
    </>
  );
}

function SpeakingSaved({ session }: { session: WorkSession }) {
  const recordings = session.recordings ?? [];
  return (
    <>
      <NavBar />
      <main class="page-column speaking-saved">
        <h1>Speaking saved</h1>
        <p>{`${recordings.length} real recordings saved locally. No automated Borvan band is assigned.`}</p>
        {recordings.map((entry) => (
          <RecordingItem key={entry.id} entry={entry} />
        ))}
        <a href="/history">View History</a>
      </main>
    </>
  );
}

// The Speaking test: one question at a time, each answer recorded from the
// microphone as it is spoken. Everything it shows comes from the engine's
// work session and the page's recorder, so it can be closed and reopened at
// any point.
export function SpeakingScreen() {
  const work = useWorkState();
  const examTime = useEngineExamTime(reanchorEveryMs);
  const [hydrationError, setHydrationError] = useState("");

  useEffect(() => {
    workActions.hydrate().catch((failure: unknown) => setHydrationError(failureText(failure)));
    // Leaving the screen stops the answer being recorded and stores it.
    return () => void settle(pageRecorder.stopRecording());
  }, []);

  const session = work?.session?.kind === "speaking" ? work.session : null;
  if (work === undefined || session === null) return <NoSpeaking hydrated={work?.hydrated === true} error={hydrationError} />;
  if (session.finished) return <SpeakingSaved session={session} />;
  if (examTime === null || work.speaking === null) return null;
  return (
    <ExamTimeContext.Provider value={examTime}>
      <SpeakingExam key={session.id} work={work} session={session} view={work.speaking} />
    </ExamTimeContext.Provider>
  );
}
