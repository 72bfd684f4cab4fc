import * as panel from "./bookPdfState";
import type { SpeakingEditor } from "./bookPdfState";
import { ConfirmBox } from "./ConfirmBox";
import { TextAreaField } from "./FormFields";
import type { BookPdf } from "./useBookPdf";

const fields: readonly { key: keyof Omit<SpeakingEditor, "confirmed">; label: string; name: string }[] = [
  { key: "part1", label: "Part 1 questions, one per line", name: "Speaking Part 1" },
  { key: "cueCard", label: "Part 2 cue card", name: "Speaking Part 2" },
  { key: "part3", label: "Part 3 questions, one per line", name: "Speaking Part 3" },
];

// The three Speaking parts as typed from the page.
export function SpeakingCard({ mode }: { mode: BookPdf }) {
  const { speaking } = mode.state;
  return (
    <section class="book-card" aria-labelledby="book-speaking">
      <h3 id="book-speaking">Speaking</h3>
      {fields.map((field) => (
        <TextAreaField
          key={field.key}
          label={field.label}
          name={field.name}
          rows={4}
          value={speaking[field.key]}
          onInput={(text) => mode.update(panel.editSpeaking, { [field.key]: text })}
        />
      ))}
      <ConfirmBox
        label="Confirm Speaking against the PDF"
        checked={speaking.confirmed}
        onChange={(confirmed) => mode.update(panel.confirmSpeaking, confirmed)}
      />
    </section>
  );
}
