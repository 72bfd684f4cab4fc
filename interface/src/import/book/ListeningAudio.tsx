import * as panel from "./bookPdfState";
import { AudioSlotRow } from "./AudioSlotRow";
import { ConfirmBox } from "./ConfirmBox";
import type { BookPdf } from "./useBookPdf";

// Step 6: the four recordings, one per Listening part. They are played
// from the chosen files and sent only by the save.
export function ListeningAudio({ mode }: { mode: BookPdf }) {
  const { audioSlots, audioConfirmed } = mode.state;
  const onFiles = (event: Event) => {
    const input = event.currentTarget as HTMLInputElement;
    const files = Array.from(input.files ?? []);
    input.value = "";
    if (files.length > 0) void mode.addAudio(files);
  };
  const complete = audioSlots.every((slot) => slot !== null && slot.playable);
  return (
    <section class="book-step" aria-labelledby="book-step-6">
      <h2 id="book-step-6">6 · Listening audio</h2>
      <label class="importer-field">
        Listening audio files
        <input type="file" multiple accept="audio/*,.mp3,.m4a,.wav" disabled={mode.busy} onChange={onFiles} />
      </label>
      <p class="importer-hint">
        Names suggest a part, but you can change every mapping. Listen before confirming. Files are copied to local
        assets only when the test is saved.
      </p>
      {audioSlots.map((slot, index) => (
        <AudioSlotRow
          key={index}
          index={index}
          slot={slot}
          onMove={(to) => mode.update(panel.moveAudio, index, to)}
          onRemove={() => mode.removeAudio(index)}
          onChecked={(url, playable) => mode.update(panel.audioChecked, url, playable)}
        />
      ))}
      <ConfirmBox
        label="Confirm audio mapping: I listened and verified Parts 1–4"
        checked={audioConfirmed}
        disabled={!complete}
        onChange={(confirmed) => mode.update(panel.setFields, { audioConfirmed: confirmed })}
      />
    </section>
  );
}
