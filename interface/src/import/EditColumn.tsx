import { DownloadLink } from "../shell/DownloadLink";
import { examplePackage, type SingleSection } from "./useSingleSection";

// The second column: the whole package as JSON text, and its check.
export function EditColumn({ mode }: { mode: SingleSection }) {
  const idle = mode.ready && !mode.busy;
  return (
    <section class="importer-column" aria-labelledby="importer-edit">
      <h2 id="importer-edit">2. Edit structured test</h2>
      <p class="importer-hint">
        Edit book, test, title, parts, question types and answers. Existing v1 question/answer files are supported. See
        the format guide in the project docs.
      </p>
      <label class="importer-field">
        metadata.json
        <textarea
          class="importer-text importer-json"
          rows={22}
          spellcheck={false}
          disabled={!mode.ready}
          value={mode.packageText}
          onInput={(event) => mode.editPackage(event.currentTarget.value)}
        />
      </label>
      <div class="importer-actions">
        <button type="button" class="button-primary" disabled={!idle} onClick={() => void mode.validate()}>
          Validate &amp; preview
        </button>
        <DownloadLink href={examplePackage} filename="metadata.json" content="Download original example" />
        <button type="button" disabled={!idle} onClick={() => void mode.loadExample()}>
          Load original example
        </button>
      </div>
    </section>
  );
}
