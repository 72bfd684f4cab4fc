import { callEngine } from "../../shell/engine";
import { failureText } from "../../shell/failureText";
import { saveBlob } from "../../shell/saveBlob";
import type { WorkSession } from "../workSession";

// The engine writes the file's text and names it; the page only hands the
// bytes to the save dialog or the download. A failure blocks, so the
// candidate cannot miss that nothing was saved.
export async function exportEssays(session: WorkSession, format: "txt" | "md"): Promise<void> {
  try {
    const file = await callEngine<{ name: string; type: string; text: string }>("exportEssays", { session, format });
    await saveBlob(new Blob([file.text], { type: file.type }), file.name);
  } catch (failure) {
    alert("Export failed: " + failureText(failure));
  }
}

// The two export buttons of a Writing session, on the confirmation page and
// in the history alike.
export function EssayExports({ session }: { session: WorkSession }) {
  return (
    <>
      <button type="button" onClick={() => void exportEssays(session, "txt")}>
        Export TXT
      </button>
      <button type="button" onClick={() => void exportEssays(session, "md")}>
        Export Markdown
      </button>
    </>
  );
}
