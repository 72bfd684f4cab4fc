import { WholeTestStep } from "./WholeTestStep";
import type { TestDetails } from "./wholeTestOperations";
import type { SeparateFiles } from "./useSeparateFiles";

export function DetailsStep({ mode }: { mode: SeparateFiles }) {
  const change = (field: Partial<TestDetails>) => mode.setDetails({ ...mode.details, ...field });
  return (
    <WholeTestStep number={3} id="details" title="Test details">
      <div class="whole-test-details">
        <label class="importer-field">
          Title
          <input type="text" value={mode.details.title} onInput={(event) => change({ title: event.currentTarget.value })} />
        </label>
        <label class="importer-field">
          Module
          <select
            value={mode.details.module}
            onChange={(event) => change({ module: event.currentTarget.value as TestDetails["module"] })}
          >
            <option value="Academic">Academic</option>
            <option value="General Training">General Training</option>
          </select>
        </label>
        <label class="importer-field">
          Test number
          <input
            type="number"
            min={1}
            value={String(mode.details.test)}
            onInput={(event) => {
              // A field cleared while typing keeps the last number.
              const test = event.currentTarget.valueAsNumber;
              if (!Number.isNaN(test)) change({ test });
            }}
          />
        </label>
        <label class="importer-field">
          Book
          <input type="text" value={mode.details.book} onInput={(event) => change({ book: event.currentTarget.value })} />
        </label>
      </div>
      <details class="whole-test-advanced">
        <summary>Advanced · Edit structured test data</summary>
        <p>Edit the complete test only if you need to correct questions, answers or media references.</p>
        {mode.packageText === "" ? (
          <button type="button" disabled={mode.busy} onClick={() => void mode.prepareStructured()}>
            Prepare structured test data
          </button>
        ) : (
          <label class="importer-field">
            Full test JSON
            <textarea
              class="importer-text importer-json"
              rows={18}
              spellcheck={false}
              value={mode.packageText}
              onInput={(event) => mode.editPackage(event.currentTarget.value)}
            />
          </label>
        )}
      </details>
    </WholeTestStep>
  );
}
