import { promptMissing, type QuestionResult, type ReviewedQuestion } from "../report";

interface ReviewRowProps {
  row: QuestionResult;
  // "Passage" or "Part", as the part scores name them.
  unit: string;
  place: ReviewedQuestion | undefined;
}

export function ReviewRow({ row, unit, place }: ReviewRowProps) {
  return (
    <li class="review-row">
      <span class="review-number">{row.n}</span>
      <span class="review-context">{`${unit} ${row.part} · ${place?.prompt ?? promptMissing}`}</span>
      {row.correct ? (
        <span class="review-mark correct" role="img" aria-label="correct">
          ✓
        </span>
      ) : (
        <span class="review-mark incorrect" role="img" aria-label="incorrect">
          ✕
        </span>
      )}
      <span class="review-given">
        {"You: "}
        {row.blank ? <em>blank</em> : row.given}
        {row.correct && row.lenient && <small class="review-accepted"> (accepted)</small>}
      </span>
      <span class="review-expected">{"Answer: " + row.expected}</span>
    </li>
  );
}
