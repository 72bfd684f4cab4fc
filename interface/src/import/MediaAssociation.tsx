import type { SingleSection } from "./useSingleSection";

const parts = [1, 2, 3, 4];

// The media stored from this mode, each with the part it belongs to, and
// the one button that writes them into the package.
export function MediaAssociation({ mode }: { mode: SingleSection }) {
  return (
    <section class="importer-media" aria-labelledby="importer-media-heading">
      <h3 id="importer-media-heading">Associate local media</h3>
      {mode.localMedia.map((medium, i) => (
        <label key={medium.ref} class="importer-field importer-media-row">
          {medium.name + " · Part / Task"}
          <select value={medium.part} onChange={(event) => mode.setMediaPart(i, Number(event.currentTarget.value))}>
            {parts.map((part) => (
              <option key={part} value={part}>
                {part}
              </option>
            ))}
          </select>
        </label>
      ))}
      <button type="button" disabled={!mode.ready || mode.busy} onClick={() => void mode.attachMedia()}>
        Attach media to JSON
      </button>
      <p class="importer-hint">
        One full recording: assign Part 1. Separate recordings: assign Parts 1–4. Images attach to the first question
        group of the selected part, or Writing Task 1/2. Edit JSON to move them.
      </p>
    </section>
  );
}
