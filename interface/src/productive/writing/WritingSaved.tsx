import { NavBar } from "../../shell/NavBar";
import { callEngine } from "../../shell/engine";
import { failureText } from "../../shell/failureText";
import { saveBlob } from "../../shell/saveBlob";
import type { WorkSession } from "../workSession";

async function exportEssays(session: WorkSession, format: "txt" | "md"): Promise<void> {
  try {
    const file = await callEngine<{ name: string; type: string; text: string }>("exportEssays", { session, format });
    await saveBlob(new Blob([file.text], { type: file.type }), file.name);
  } catch (failure) {
    alert("Export failed: " + failureText(failure));
  }
}

interface WritingSavedProps {
  session: WorkSession;
  wordCounts: [number, number];
}

// The page that confirms a submitted Writing test.
export function WritingSaved({ session, wordCounts }: WritingSavedProps) {
  return (
    <>
      <NavBar />
      <main class="page-column writing-saved">
        <h1>Writing saved</h1>
        <p>No automated Borvan band is assigned. Your essays are available in History.</p>
        <p>{`Task 1: ${wordCounts[0]} words · Task 2: ${wordCounts[1]} words`}</p>
        <div class="writing-saved-actions">
          <button type="button" onClick={() => void exportEssays(session, "txt")}>
            Export TXT
          </button>
          <button type="button" onClick={() => void exportEssays(session, "md")}>
            Export Markdown
          </button>
          <a href="/history">View History</a>
        </div>
      </main>
    </>
  );
}
