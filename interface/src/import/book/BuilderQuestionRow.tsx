import type { BuilderQuestion, GroupType } from "./bookPdfState";

interface BuilderQuestionRowProps {
  question: BuilderQuestion;
  type: GroupType;
  sectionTitle: string;
  onChange: (change: Partial<BuilderQuestion>) => void;
}

// One question of a group: its number, its prompt and, for multiple choice,
// its own options.
export function BuilderQuestionRow({ question, type, sectionTitle, onChange }: BuilderQuestionRowProps) {
  return (
    <div class="book-question" role="group" aria-label={`Question ${question.n}`}>
      <span class="book-question-number">{question.n}</span>
      <input
        class="book-question-prompt"
        aria-label={`${sectionTitle} question ${question.n}`}
        value={question.prompt}
        onInput={(event) => onChange({ prompt: event.currentTarget.value })}
      />
      {type === "mcq" && (
        <label class="importer-field">
          Options A–… one per line
          <textarea
            class="importer-text"
            rows={3}
            value={question.options}
            onInput={(event) => onChange({ options: event.currentTarget.value })}
          />
        </label>
      )}
    </div>
  );
}
