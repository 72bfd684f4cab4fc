import type { ExamReport, QuestionResult } from "../objective/report";
import type { ObjectiveReviewFacts, ReviewedQuestion } from "./historyTypes";

// One report row with where its question stands in the paper; the engine
// answers these in the report's order, one for one.
export interface ReviewLine {
  row: QuestionResult;
  facts: ReviewedQuestion;
  // Its place in the report.
  index: number;
}

// Every row, or only those not answered correctly, in report order.
export function reviewLines(report: ExamReport, review: ObjectiveReviewFacts, wrongOnly: boolean): ReviewLine[] {
  const lines = report.questions.map((row, index) => ({ row, facts: review.questions[index], index }));
  return wrongOnly ? lines.filter((line) => !line.row.correct) : lines;
}
