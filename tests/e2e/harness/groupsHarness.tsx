// Draws the question groups, the passage and the notes panel of the running
// session inside a page served by tavrin-serve, the way the test screen
// frames them, so the end-to-end tests can select real text in a real
// browser. Bundled by the tests and evaluated in the page; the product never
// contains it.
import { render } from "preact";
import { useState } from "preact/hooks";
import { useExamState } from "../../../interface/src/objective/useExamState";
import { NotesPanel } from "../../../interface/src/objective/groups/NotesPanel";
import { PassageView } from "../../../interface/src/objective/groups/PassageView";
import { QuestionGroupView } from "../../../interface/src/objective/groups/QuestionGroupView";
import { ExamSessionContext, OpenNoteContext } from "../../../interface/src/objective/test/context";
import { callEngine } from "../../../interface/src/shell/engine";

function Sitting() {
  const state = useExamState();
  const [openId, open] = useState<string | null>(null);
  const session = state?.session ?? null;
  if (session === null) return <p>No running session.</p>;
  const part = session.test.parts.find((each) => each.part === session.activePart) ?? session.test.parts[0];
  return (
    <ExamSessionContext.Provider value={session}>
      <OpenNoteContext.Provider value={{ openId, open }}>
        <div class="groups-harness">
          {part.passage !== undefined && (
            <div class="groups-harness-pane">
              <PassageView passage={part.passage} onOpenNote={open} />
            </div>
          )}
          <div class="groups-harness-pane">
            {part.groups.map((group, i) => (
              <QuestionGroupView key={`${part.part}-${i}`} group={group} />
            ))}
          </div>
          {openId !== null && <NotesPanel openId={openId} onClose={() => open(null)} onSelect={open} />}
        </div>
      </OpenNoteContext.Provider>
    </ExamSessionContext.Provider>
  );
}

// Replaces the page's own screen with the running session's active part.
function mountSitting(): void {
  document.getElementById("app")!.hidden = true;
  const style = document.createElement("style");
  style.textContent = `
    .groups-harness { display: flex; height: 100vh; }
    .groups-harness-pane { flex: 1; overflow-y: auto; padding: 1rem 1.5rem; }`;
  document.head.append(style);
  const root = document.createElement("div");
  document.body.prepend(root);
  render(<Sitting />, root);
}

Object.assign(window, { groupsHarness: { callEngine, mountSitting } });
