import { useEffect, useState } from "preact/hooks";
import { fullMockArrival } from "../history/fullMockArrival";
import { callEngine } from "../shell/engine";
import { failureText } from "../shell/failureText";
import "./mockCoordinator.css";

// Carries a full mock on to its next section: the engine moves the run as far
// as the stored sessions allow and names the screen to open. Shown at /mock
// and wherever a mock section would otherwise show a result, so no score is
// seen before the last section. The coordinator leaves no step of its own in
// the history.
export function MockCoordinator() {
  const [failure, setFailure] = useState("");

  useEffect(() => {
    callEngine<string>("advanceMockRun").then(
      (path) => {
        // Four passes that settled nothing answer /mock itself; staying is
        // better than loading the same page over and over. The history
        // opened from here heads itself with the run's result.
        if (path === "/history") location.replace(`/history?${fullMockArrival}`);
        else if (path !== location.pathname) location.replace(path);
      },
      (error: unknown) => setFailure(failureText(error)),
    );
  }, []);

  return (
    <main class="page-column">
      <h1>Full Mock Test</h1>
      <p role={failure !== "" ? "alert" : "status"}>{failure !== "" ? failure : "Saving this section and continuing the exam…"}</p>
      {failure !== "" && (
        <button type="button" onClick={() => location.reload()}>
          Retry recovery
        </button>
      )}
      <p class="mock-coordinator-stages">Listening → Reading → Writing. Scores are available after all three sections.</p>
    </main>
  );
}
