import { useEffect, useState } from "preact/hooks";
import { SaveStatus } from "../productive/SaveStatus";
import { ExamDialog } from "../shell/ExamDialog";
import { failureText } from "../shell/failureText";
import { NavBar } from "../shell/NavBar";
import { KeyboardGuide } from "../objective/test/KeyboardGuide";
import { DataBackup } from "./DataBackup";
import { LibraryShelf } from "./LibraryShelf";
import { readLibraryOverview, type LibraryOverview, type LibraryTest } from "./libraryOverview";
import { TestDetail } from "./TestDetail";
import "./library.css";

// The home screen: the user's tests grouped by book, and from a test's
// detail view a practice section, a full mock or an export. While an exam is
// under way anywhere it points back to it and every start is refused.
export function LibraryScreen() {
  const [overview, setOverview] = useState<LibraryOverview | null>(null);
  const [error, setError] = useState("");
  const [selected, setSelected] = useState<LibraryTest | null>(null);
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(new Set());
  const [untimed, setUntimed] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);

  useEffect(() => {
    readLibraryOverview().then(
      (read) => {
        setOverview(read);
        if (read.progress.expand !== null) setExpanded(new Set([read.progress.expand]));
      },
      (failure: unknown) => setError(failureText(failure)),
    );
  }, []);

  const toggle = (key: string) =>
    setExpanded((now) => {
      const next = new Set(now);
      if (!next.delete(key)) next.add(key);
      return next;
    });
  const progress = overview?.progress;

  return (
    <>
      <NavBar />
      <main class="page-column library-screen">
        <section class="library-hero">
          <div>
            <p class="library-caption">Computer-delivered Borvan</p>
            <h1>Borvan Local Test Simulator</h1>
            <p class="library-muted">Your papers. Exam conditions. Everything stays on this Mac.</p>
          </div>
          <button type="button" onClick={() => setHelpOpen(true)}>
            Help
          </button>
        </section>
        {error !== "" && selected === null && (
          <p class="alert" role="alert">
            {error}
          </p>
        )}
        {progress?.inProgress === true && progress.resume !== null && (
          <section class="library-banner" aria-label="Exam in progress">
            <p>
              <strong>An exam is in progress.</strong> <a href={progress.resume}>Resume saved exam →</a>
            </p>
            <p class="library-muted">
              Finish the active exam before starting another. Mock time continues while this page is closed.
            </p>
          </section>
        )}
        <h2 class="library-heading">
          Library <span class="library-muted">{(overview?.count ?? 0) + " Tests"}</span>
        </h2>
        {overview === null && error === "" && <p role="status">Loading local library…</p>}
        {overview !== null && overview.count === 0 && (
          <section class="library-empty">
            <p {...{ elementtiming: "library-shown" }}>No tests imported yet.</p>
            <p class="library-muted">Import an Borvan test to start practising.</p>
            <a class="link-button" href="/import">
              Import a test
            </a>
          </section>
        )}
        {overview !== null && (
          <LibraryShelf groups={overview.groups} expanded={expanded} onToggle={toggle} onOpen={setSelected} />
        )}
        <section class="library-import-row">
          <p class="library-muted">Quellmoor papers appear after you import your own lawfully held files.</p>
          <a class="link-button" href="/import">
            Import your test →
          </a>
        </section>
        <footer class="library-footer">
          <SaveStatus />
          <p>
            Independent practice software. Not affiliated with Borvan, the Varnholt, Ostrel or Quellmoor. Writing and
            Speaking receive no invented band scores.
          </p>
          <p>
            <a href="/setup/reading">Original JSON Reading setup</a> ·{" "}
            <a href="/setup/listening">Original JSON Listening setup</a>
          </p>
        </footer>
      </main>
      {selected !== null && (
        <TestDetail
          key={selected.id}
          test={selected}
          inProgress={progress?.inProgress ?? false}
          untimed={untimed}
          setUntimed={setUntimed}
          error={error}
          setError={setError}
          onBack={() => setSelected(null)}
        />
      )}
      {helpOpen && (
        <ExamDialog
          title="Local simulator"
          onClose={() => setHelpOpen(false)}
          body={
            <>
              <p>
                Choose a test and a mode. Import your own files using Import. Your answers, essays, recordings, notes
                and history are stored locally on this computer, in the simulator's own data folder: deleting that
                folder, or clearing the stored site data of this simulator in a browser, removes your local work.
                Alt/Option + N / P: next / previous question. Alt/Option + F: flag. Shortcuts do not intercept text
                input.
              </p>
              <KeyboardGuide />
              <DataBackup />
            </>
          }
        />
      )}
    </>
  );
}
