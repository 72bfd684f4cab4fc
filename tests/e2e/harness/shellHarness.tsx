// Gives the end-to-end tests the interface's own shell modules inside a page
// served by tavrin-serve. It is bundled by the tests and evaluated in the
// page; the product never contains it.
import { render } from "preact";
import { useState } from "preact/hooks";
import { DownloadLink } from "../../../interface/src/shell/DownloadLink";
import { callEngine } from "../../../interface/src/shell/engine";
import { ExamDialog } from "../../../interface/src/shell/ExamDialog";
import { ExamHeader } from "../../../interface/src/shell/ExamHeader";
import { hostAvailable } from "../../../interface/src/shell/host";
import { NavBar } from "../../../interface/src/shell/NavBar";
import type { PreferenceControls } from "../../../interface/src/shell/preferences";
import { ThemeShell } from "../../../interface/src/shell/ThemeShell";
import { useExamPreferences } from "../../../interface/src/shell/useExamPreferences";

function mountDownloadLink(href: string, filename: string, content: string): void {
  const place = document.createElement("div");
  document.body.append(place);
  render(<DownloadLink href={href} filename={filename} class="download" content={content} />, place);
}

const chromeEvents: string[] = [];

// Preferences held by the page alone, for an engine that cannot keep them.
function usePagePreferences(): PreferenceControls {
  const [contrast, setContrast] = useState("bw");
  const [textSize, setTextSize] = useState("regular");
  return { contrast, textSize, setContrast, setTextSize };
}

function Chrome({ preferences }: { preferences: PreferenceControls }) {
  const [asked, setAsked] = useState(0);
  return (
    <ThemeShell preferences={preferences}>
      <NavBar />
      <ExamHeader title="WRITING · Task 1" time="59:12" remaining={null} onSubmit={() => chromeEvents.push("submit")} />
      <main class="page-column">
        <p>
          A passage with a <span class="highlight">highlighted phrase</span> and a{" "}
          <span class="has-note">noted word</span>.
        </p>
        <button type="button" class="button-primary" onClick={() => setAsked(asked + 1)}>
          Primary action
        </button>{" "}
        <button type="button" disabled>
          Disabled action
        </button>
      </main>
    </ThemeShell>
  );
}

function EngineChrome() {
  return <Chrome preferences={useExamPreferences()} />;
}

function PageChrome() {
  return <Chrome preferences={usePagePreferences()} />;
}

// Replaces the start-up view with the exam chrome, its preferences kept by
// the engine's exam store or, without one, by the page.
function mountExamChrome(preferencesFrom: "engine" | "page"): void {
  // The page's own copy of the view library drew the start-up view; this
  // bundle has another copy, so it draws beside it rather than over it.
  document.getElementById("app")!.hidden = true;
  const root = document.createElement("div");
  document.body.prepend(root);
  render(preferencesFrom === "engine" ? <EngineChrome /> : <PageChrome />, root);
}

// A dialog that only counts the requests to close it, as a screen that is
// not ready to let it go would.
function mountCountingDialog(): void {
  const place = document.createElement("div");
  document.body.append(place);
  render(
    <ExamDialog
      title="Submit test"
      onClose={() => chromeEvents.push("close")}
      body={<p>All questions are answered.</p>}
      footer={<button type="button">Keep working</button>}
    />,
    place,
  );
}

Object.assign(window, {
  shellHarness: { callEngine, hostAvailable, mountDownloadLink, mountExamChrome, mountCountingDialog, chromeEvents },
});
