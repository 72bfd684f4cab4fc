import { SpeakingCard } from "./SpeakingCard";
import type { BookPdf } from "./useBookPdf";
import { WritingCard } from "./WritingCard";

// Step 7: the two productive sections.
export function WritingAndSpeaking({ mode }: { mode: BookPdf }) {
  return (
    <section class="book-step" aria-labelledby="book-step-7">
      <h2 id="book-step-7">7 · Writing and Speaking</h2>
      <div class="importer-columns">
        <WritingCard mode={mode} />
        <SpeakingCard mode={mode} />
      </div>
    </section>
  );
}
