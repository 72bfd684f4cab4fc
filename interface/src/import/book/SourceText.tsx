import { pageRoles } from "./bookPdfState";
import type { BookPdf } from "./useBookPdf";

// The text of a role's pages as the engine reads it, and the lines it
// found there: suggestions to compare with the preview, never questions.
export function SourceText({ mode }: { mode: BookPdf }) {
  const { state } = mode;
  return (
    <>
      <p>Text extraction may reorder tables or columns. Compare each result against the page preview before using it.</p>
      <div class="importer-actions">
        {pageRoles
          .filter((role) => role.value !== "ignore")
          .map((role) => (
            <button
              key={role.value}
              type="button"
              disabled={mode.busy || mode.assigned(role.value).length === 0}
              onClick={() => void mode.extractText(role.value)}
            >
              {`Extract ${role.label} text`}
            </button>
          ))}
      </div>
      <label class="importer-field">
        Extracted PDF text
        <textarea
          class="importer-text"
          readOnly
          rows={10}
          value={state.sourceText}
          placeholder="Choose a section above to inspect its local text extraction."
        />
      </label>
      {state.numberCandidates.length > 0 && (
        <p role="status">
          {"Detected number candidates (not yet questions): " +
            state.numberCandidates.map((candidate) => `${candidate.n} [p${candidate.page}]`).join(", ")}
        </p>
      )}
      {state.layoutHints.length > 0 && (
        <details class="book-hints">
          <summary>Possible headings, ranges, instructions, options and blanks — Needs review</summary>
          <ul>
            {state.layoutHints.map((hint, i) => (
              <li key={i}>
                <strong>{`${hint.kind} · PDF p${hint.page}:`}</strong> {hint.text}
              </li>
            ))}
          </ul>
        </details>
      )}
    </>
  );
}
