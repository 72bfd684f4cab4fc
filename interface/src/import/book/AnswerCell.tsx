import type { AnswerSource } from "./bookPdfState";

interface AnswerCellProps {
  n: number;
  label: string;
  value: string;
  // The answer pages' candidates for this number, once they were read.
  source: AnswerSource | undefined;
  onChange: (text: string) => void;
}

// One question's typed answer, where the answer pages suggest it, and the
// suggestion when there is exactly one.
export function AnswerCell({ n, label, value, source, onChange }: AnswerCellProps) {
  return (
    <div class="book-answer">
      <label>
        <span class="book-answer-number">{n}</span>
        <input aria-label={label} value={value} onInput={(event) => onChange(event.currentTarget.value)} />
      </label>
      <small>{`Source: ${source?.source ?? "Needs review"}`}</small>
      {source?.suggestion != null && (
        <button type="button" class="book-suggestion" onClick={() => onChange(source.suggestion!)}>
          Use suggestion
        </button>
      )}
      {source?.multiple === true && <small>Multiple candidates — check PDF</small>}
    </div>
  );
}
