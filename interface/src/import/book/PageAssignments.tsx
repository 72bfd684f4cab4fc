import { pageRoles } from "./bookPdfState";
import type { BookPdf } from "./useBookPdf";

// The page ranges typed for each role, and their confirmation.
export function PageAssignments({ mode }: { mode: BookPdf }) {
  const { rangeTexts, rangesError, rangesConfirmed, testNumber } = mode.state;
  return (
    <section class="book-assignments" aria-labelledby="book-assignments-heading">
      <h3 id="book-assignments-heading">{`Page ranges for Test ${testNumber}`}</h3>
      {pageRoles.map((role) => (
        <label key={role.value} class="importer-field">
          {role.label}
          <input
            name={`${role.label} pages`}
            placeholder="e.g. 12-15, 18"
            value={rangeTexts[role.value]}
            onInput={(event) => mode.editRangeText(role.value, event.currentTarget.value)}
          />
        </label>
      ))}
      <button type="button" onClick={() => void mode.confirmRanges()}>
        Confirm page ranges
      </button>
      {rangesConfirmed && (
        <p role="status">Page ranges confirmed. Question and answer content still needs review.</p>
      )}
      {rangesError !== "" && (
        <p class="alert" role="alert">
          {rangesError}
        </p>
      )}
    </section>
  );
}
