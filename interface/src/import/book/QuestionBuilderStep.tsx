import { QuestionBuilder } from "./QuestionBuilder";
import type { BookPdf } from "./useBookPdf";

// Step 4: the Listening and Reading questions, group by group.
export function QuestionBuilderStep({ mode }: { mode: BookPdf }) {
  return (
    <section class="book-step" aria-labelledby="book-step-4">
      <h2 id="book-step-4">4 · Question Builder</h2>
      <p>
        Create each group and verify its type, numbers, options, instructions and source pages. A complex page can
        remain an image.
      </p>
      <QuestionBuilder mode={mode} section="listening" />
      <QuestionBuilder mode={mode} section="reading" />
    </section>
  );
}
