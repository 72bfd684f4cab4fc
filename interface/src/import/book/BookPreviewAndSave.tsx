import { setFields } from "./bookPdfState";
import { StatusCards } from "./StatusCards";
import type { BookPdf } from "./useBookPdf";

// Step 8: what is ready, the rights, and the save of the whole test.
export function BookPreviewAndSave({ mode }: { mode: BookPdf }) {
  const { state, readiness } = mode;
  const canSave = readiness !== null && mode.readinessCurrent && readiness.canSave && !mode.busy && !state.saved;
  return (
    <section class="book-step" aria-labelledby="book-step-8">
      <h2 id="book-step-8">8 · Preview and save</h2>
      <h3>{readiness?.heading ?? ""}</h3>
      <StatusCards cards={readiness?.cards ?? []} />
      <label class="importer-rights">
        <input
          type="checkbox"
          checked={state.rightsConfirmed}
          onChange={(event) => mode.update(setFields, { rightsConfirmed: event.currentTarget.checked })}
        />{" "}
        I have the rights to use these files locally and reviewed the structured content
      </label>
      <div class="importer-actions">
        <button type="button" class="button-primary" disabled={!canSave} onClick={() => void mode.save()}>
          Save ready test to Library
        </button>
        {state.saved && (
          <p role="status">Saved to Library with local assets. You can now open the test from Library.</p>
        )}
      </div>
    </section>
  );
}
