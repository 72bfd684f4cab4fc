import { MediaAssociation } from "./MediaAssociation";
import { sourceFileTypes } from "./sourceBatch";
import { sectionChoices, type SectionChoice } from "./testPackage";
import type { SingleSection } from "./useSingleSection";

// The first column: where the text and media of a section come from.
export function SourceColumn({ mode }: { mode: SingleSection }) {
  const idle = mode.ready && !mode.busy;
  const onFiles = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const files = Array.from(input.files ?? []);
    // The same files may be chosen again after a failure.
    input.value = "";
    if (files.length > 0) void mode.addFiles(files);
  };
  return (
    <section class="importer-column" aria-labelledby="importer-sources">
      <h2 id="importer-sources">1. Source files &amp; text</h2>
      <label class="importer-field">
        Section
        <select
          value={mode.section}
          onChange={(event) => mode.setSection(event.currentTarget.value as SectionChoice)}
        >
          {sectionChoices.map((section) => (
            <option key={section} value={section}>
              {section}
            </option>
          ))}
        </select>
      </label>
      <label class="importer-field">
        Source files
        <input type="file" multiple accept={sourceFileTypes} disabled={!idle} onChange={onFiles} />
      </label>
      <p class="importer-hint">PDF · DOCX · TXT · JSON · ZIP · images · MP3 / M4A / WAV</p>
      <label class="importer-field">
        Extracted text — editable
        <textarea
          class="importer-text"
          rows={10}
          value={mode.extractedText}
          onInput={(event) => mode.setExtractedText(event.currentTarget.value)}
        />
      </label>
      <button type="button" disabled={!idle || mode.extractedText.trim() === ""} onClick={() => void mode.draft()}>
        Create section draft
      </button>
      {mode.localMedia.length > 0 && <MediaAssociation mode={mode} />}
    </section>
  );
}
