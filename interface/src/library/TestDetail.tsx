import { useState } from "preact/hooks";
import { enterFullscreen } from "../shell/fullscreen";
import { failureText } from "../shell/failureText";
import { settle } from "../shell/settle";
import { useBusyWork } from "../shell/useBusyWork";
import { useModalDialog } from "../shell/useModalDialog";
import { exportTestBundle } from "./exportTestBundle";
import { capitalised, sectionOrder, type LibraryTest, type SectionName } from "./libraryOverview";
import { startFullMock, storedTest } from "./startFullMock";
import { startPracticeSection } from "./startPracticeSection";

interface TestDetailProps {
  test: LibraryTest;
  inProgress: boolean;
  untimed: boolean;
  setUntimed: (untimed: boolean) => void;
  // The screen's one error text: shown here while the panel covers the
  // screen's own alert.
  error: string;
  setError: (error: string) => void;
  onBack: () => void;
}

const partChoices = [1, 2, 3, 4] as const;

// One test over the whole window: its practice sections, the full mock and
// the export. One thing runs at a time; its failure goes to the screen's
// alert.
export function TestDetail({ test, inProgress, untimed, setUntimed, error, setError, onBack }: TestDetailProps) {
  const { dialog } = useModalDialog(onBack);
  const [part, setPart] = useState(0);
  const [busy, run] = useBusyWork(setError);
  const [mockPanel, setMockPanel] = useState(false);
  const [mockStarting, setMockStarting] = useState(false);
  const blocked = inProgress || busy !== "";

  const startSection = (section: SectionName) =>
    run(`Preparing ${section}…`, async () => {
      const path = await startPracticeSection(test.id, section, part, untimed);
      location.assign(path);
    });
  const startMock = async () => {
    setMockStarting(true);
    setError("");
    try {
      await settle(enterFullscreen());
      await startFullMock(await storedTest(test.id));
      location.assign("/mock");
    } catch (failure) {
      setError(failureText(failure));
      setMockStarting(false);
    }
  };

  return (
    <dialog ref={dialog} class="test-detail" aria-label="Test detail">
      <div class="test-detail-box">
        <button type="button" class="test-detail-back" onClick={onBack}>
          {"← " + test.book}
        </button>
        {error !== "" && (
          <p class="alert" role="alert">
            {error}
          </p>
        )}
        <div class="test-detail-head">
          <div>
            <p class="library-caption">{test.book}</p>
            <h2>{"Test " + test.test}</h2>
            <p class="library-muted">{test.module}</p>
          </div>
          <details class="test-detail-menu">
            <summary aria-label="More actions">•••</summary>
            <button
              type="button"
              disabled={busy !== ""}
              onClick={() => run("Exporting portable bundle…", () => exportTestBundle(test.id))}
            >
              Export test + media ZIP
            </button>
          </details>
        </div>
        <section aria-labelledby="practice-heading">
          <h3 id="practice-heading">Practice</h3>
          <p class="library-muted">Choose a section to start a focused session.</p>
          <div class="test-detail-sections">
            {sectionOrder.map((section) => {
              const missing = !test.sections.includes(section);
              return (
                <button
                  key={section}
                  type="button"
                  disabled={missing || blocked}
                  onClick={() => void startSection(section)}
                >
                  {capitalised(section) + (missing ? " · Not imported" : "")}
                </button>
              );
            })}
          </div>
          <div class="test-detail-options">
            <label>
              Part / Passage{" "}
              <select value={part} onChange={(event) => setPart(Number(event.currentTarget.value))}>
                <option value={0}>All parts</option>
                {partChoices.map((n) => (
                  <option key={n} value={n}>
                    {n}
                  </option>
                ))}
              </select>
            </label>
            <label>
              <input type="checkbox" checked={untimed} onChange={(event) => setUntimed(event.currentTarget.checked)} />{" "}
              Untimed
            </label>
          </div>
        </section>
        <section aria-labelledby="mock-heading">
          <h3 id="mock-heading">Mock Test</h3>
          <p class="library-muted">Listening → Reading → Writing. Speaking is handled separately.</p>
          <button type="button" class="button-primary" disabled={blocked} onClick={() => setMockPanel(true)}>
            Start Full Mock Test
          </button>
          {mockPanel && (
            <div class="test-detail-mock" role="note">
              <p>
                Listening → Reading → Writing. No pause, no answer review between sections. Speaking is taken
                separately. All audio is checked before the exam starts.
              </p>
              <button type="button" class="button-primary" disabled={mockStarting} onClick={() => void startMock()}>
                {mockStarting ? "Checking audio…" : "Start Fullscreen Mock"}
              </button>
            </div>
          )}
        </section>
        {busy !== "" && (
          <p role="status" class="test-detail-busy">
            {busy + " Audio is checked before the clock starts."}
          </p>
        )}
      </div>
    </dialog>
  );
}
