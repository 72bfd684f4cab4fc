import type { BuilderQuestion, GroupType } from "./bookPdfState";
import { TextAreaField } from "./FormFields";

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
        <TextAreaField
          label="Options A–… one per line"
          rows={3}
          value={question.options}
          onInput={(options) => onChange({ options })}
        />
      )}
    </div>
  );
}
