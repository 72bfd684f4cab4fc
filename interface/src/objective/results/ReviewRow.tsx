import type { QuestionResult } from "../report";

export function ReviewRow({ row }: { row: QuestionResult }) {
  return (
    <li class="review-row">
      <span class="review-number">{row.n}</span>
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
