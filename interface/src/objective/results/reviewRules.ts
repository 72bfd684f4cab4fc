import type { ExamReport, PartScore, QuestionResult } from "../report";

export type ReviewFilter = "all" | "wrong";

// Blank answers earn nothing, so they count as incorrect too.
export function incorrectCount(report: ExamReport): number {
  return report.total - report.raw;
}

// A Reading paper of three passages is scored by passage; everything else,
// a Reading practice of one passage included, by part.
export function unitWord(parts: readonly PartScore[]): "Passage" | "Part" {
  return parts.length === 3 ? "Passage" : "Part";
}

// The rows shown, each with its place in the report (where its review
// facts are).
export function reviewedQuestions(report: ExamReport, filter: ReviewFilter): { row: QuestionResult; index: number }[] {
  const rows = report.questions.map((row, index) => ({ row, index }));
  return filter === "all" ? rows : rows.filter(({ row }) => !row.correct);
}

// The share of a part's questions answered correctly, 0 for a part without
// questions.
export function partShare(score: PartScore): number {
  return score.total > 0 ? score.correct / score.total : 0;
}
