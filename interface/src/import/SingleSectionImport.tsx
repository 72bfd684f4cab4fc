import { EditColumn } from "./EditColumn";
import { PreviewAndSave } from "./PreviewAndSave";
import { SourceColumn } from "./SourceColumn";
import { StatusLines } from "./StatusLines";
import { useSingleSection } from "./useSingleSection";

// Option values: no id can be taken for "New test".
const newTest = "new";
const libraryValue = "library:";

function chosenTest(value: string): string | null {
  return value.startsWith(libraryValue) ? value.slice(libraryValue.length) : null;
}

// One section added to, or replaced in, a new or existing test by editing
// the test's JSON, with source files, drafts and media to help.
export function SingleSectionImport() {
  const mode = useSingleSection();
  return (
    <div class="single-section">
      <p>Add or replace one section in an existing test.</p>
      <label class="importer-field">
        Add to an existing test, or start a new one
        <select
          value={mode.testChoice === null ? newTest : libraryValue + mode.testChoice}
          disabled={!mode.ready || mode.busy}
          onChange={(event) => void mode.chooseTest(chosenTest(event.currentTarget.value))}
        >
          <option value={newTest}>New test</option>
          {mode.library.map((choice) => (
            <option key={choice.id} value={libraryValue + choice.id}>
              {choice.label}
            </option>
          ))}
        </select>
      </label>
      <StatusLines mode={mode} />
      <div class="importer-columns">
        <SourceColumn mode={mode} />
        <EditColumn mode={mode} />
      </div>
      {mode.preview !== null && <PreviewAndSave mode={mode} preview={mode.preview} />}
    </div>
  );
}
