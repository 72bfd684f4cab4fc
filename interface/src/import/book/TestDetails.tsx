import { editDetails, type Module } from "./bookPdfState";
import { ChoiceField } from "./FormFields";
import { SourceText } from "./SourceText";
import type { BookPdf } from "./useBookPdf";

const modules: readonly { value: Module; label: string }[] = [
  { value: "Academic", label: "Academic" },
  { value: "General Training", label: "General Training" },
];

// Step 3: what the test is called, and the text of its pages.
export function TestDetails({ mode }: { mode: BookPdf }) {
  const { book, testNumber, module } = mode.state;
  return (
    <section class="book-step" aria-labelledby="book-step-3">
      <h2 id="book-step-3">3 · Test details and source text</h2>
      <div class="book-details">
        <label class="importer-field">
          Book
          <input
            aria-label="Assisted book"
            value={book}
            onInput={(event) => mode.update(editDetails, { book: event.currentTarget.value })}
          />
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
        <ChoiceField
          label="Module"
          name="Assisted module"
          value={module}
          choices={modules}
          onChange={(chosen) => mode.update(editDetails, { module: chosen })}
        />
      </div>
      <SourceText mode={mode} />
    </section>
  );
}
