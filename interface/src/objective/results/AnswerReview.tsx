import { useState } from "preact/hooks";
import type { ExamReport, ReviewedQuestion } from "../report";
import { ReviewRow } from "./ReviewRow";
import { incorrectCount, reviewedQuestions, unitWord, type ReviewFilter } from "./reviewRules";

interface AnswerReviewProps {
  report: ExamReport;
  // Each report row's place and prompt, one for one.
  places: readonly ReviewedQuestion[];
}

export function AnswerReview({ report, places }: AnswerReviewProps) {
  const [filter, setFilter] = useState<ReviewFilter>("all");
  const rows = reviewedQuestions(report, filter);
  const unit = unitWord(report.parts);
  const filters: [ReviewFilter, string][] = [
    ["all", `All ${report.total}`],
    ["wrong", `Incorrect (${incorrectCount(report)})`],
  ];
  return (
    <section class="results-section" aria-labelledby="review-heading">
      <div class="review-heading">
        <h2 id="review-heading">Answer review</h2>
        <div class="review-filters no-print" role="group" aria-label="Review filter">
          {filters.map(([value, label]) => (
            <button key={value} type="button" aria-pressed={filter === value} onClick={() => setFilter(value)}>
              {label}
            </button>
          ))}
        </div>
      </div>
      {rows.length === 0 ? (
        <p class="review-empty">Nothing to show — every answer was correct.</p>
      ) : (
        <ol class="review-list">
          {rows.map(({ row, index }) => (
            <ReviewRow key={`${row.n}-${index}`} row={row} unit={unit} place={places[index]} />
          ))}
        </ol>
      )}
    </section>
  );
}
