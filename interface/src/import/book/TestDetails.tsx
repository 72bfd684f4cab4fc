import { editDetails, type Module } from "./bookPdfState";
import { SourceText } from "./SourceText";
import type { BookPdf } from "./useBookPdf";

const modules: readonly Module[] = ["Academic", "General Training"];

// Step 3: what the test is called, and the text of its pages.
export function TestDetails({ mode }: { mode: BookPdf }) {
  const { book, testNumber, module } = mode.state;
  return (
    <section class="book-step" aria-labelledby="book-step-3">
      <h2 id="book-step-3">3 · Test details and source text</h2>
      <div class="book-details">
        <label class="importer-field">
          Book
          <input aria-label="Assisted book" value={book} onInput={(event) => mode.update(editDetails, { book: event.currentTarget.value })} />
        </label>
        <label class="importer-field">
          Test number
          <input
            aria-label="Assisted test number"
            type="number"
            min={1}
            value={testNumber}
            onInput={(event) => mode.update(editDetails, { testNumber: event.currentTarget.value })}
          />
        </label>
        <label class="importer-field">
          Module
          <select
            aria-label="Assisted module"
            value={module}
            onChange={(event) => mode.update(editDetails, { module: event.currentTarget.value as Module })}
          >
            {modules.map((each) => (
              <option key={each} value={each}>
                {each}
              </option>
            ))}
          </select>
        </label>
      </div>
      <SourceText mode={mode} />
    </section>
  );
}
