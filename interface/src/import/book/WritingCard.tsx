import * as panel from "./bookPdfState";
import { RegionPicker } from "./RegionPicker";
import type { BookPdf } from "./useBookPdf";

// The two Writing prompts and the Task 1 chart, kept as a crop of its page.
export function WritingCard({ mode }: { mode: BookPdf }) {
  const { writing } = mode.state;
  return (
    <section class="book-card" aria-labelledby="book-writing">
      <h3 id="book-writing">Writing</h3>
      <label class="importer-field">
        Task 1 prompt
        <textarea
          class="importer-text"
          aria-label="Writing Task 1 prompt"
          rows={4}
          value={writing.task1}
          onInput={(event) => mode.update(panel.editWriting, { task1: event.currentTarget.value })}
        />
      </label>
      <RegionPicker
        region={writing.visual}
        pages={mode.assigned("writing")}
        label="Writing Task 1 chart"
        confirmable={mode.readiness?.writing.visualCheckable ?? false}
        onChange={(visual) => mode.update(panel.editWriting, { visual })}
        onPreview={mode.showRegion}
      />
      <label class="importer-field">
        Task 2 prompt
        <textarea
          class="importer-text"
          aria-label="Writing Task 2 prompt"
          rows={4}
          value={writing.task2}
          onInput={(event) => mode.update(panel.editWriting, { task2: event.currentTarget.value })}
        />
      </label>
      <label class="book-confirm">
        <input
          type="checkbox"
          checked={writing.confirmed}
          onChange={(event) => mode.update(panel.confirmWriting, event.currentTarget.checked)}
        />{" "}
        Confirm Writing against the PDF
      </label>
    </section>
  );
}
