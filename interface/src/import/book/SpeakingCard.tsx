import * as panel from "./bookPdfState";
import type { SpeakingEditor } from "./bookPdfState";
import { ConfirmBox } from "./ConfirmBox";
import type { BookPdf } from "./useBookPdf";

const fields: readonly { key: keyof Omit<SpeakingEditor, "confirmed">; name: string; label: string }[] = [
  { key: "part1", name: "Part 1 questions, one per line", label: "Speaking Part 1" },
  { key: "cueCard", name: "Part 2 cue card", label: "Speaking Part 2" },
  { key: "part3", name: "Part 3 questions, one per line", label: "Speaking Part 3" },
];

// The three Speaking parts as typed from the page.
export function SpeakingCard({ mode }: { mode: BookPdf }) {
  const { speaking } = mode.state;
  return (
    <section class="book-card" aria-labelledby="book-speaking">
      <h3 id="book-speaking">Speaking</h3>
      {fields.map((field) => (
        <label key={field.key} class="importer-field">
          {field.name}
          <textarea
            class="importer-text"
            aria-label={field.label}
            rows={4}
            value={speaking[field.key]}
            onInput={(event) => mode.update(panel.editSpeaking, { [field.key]: event.currentTarget.value })}
          />
        </label>
      ))}
      <ConfirmBox
        label="Confirm Speaking against the PDF"
        checked={speaking.confirmed}
        onChange={(confirmed) => mode.update(panel.confirmSpeaking, confirmed)}
      />
    </section>
  );
}
