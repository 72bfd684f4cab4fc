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

export function reviewedQuestions(report: ExamReport, filter: ReviewFilter): QuestionResult[] {
  return filter === "all" ? report.questions : report.questions.filter((row) => !row.correct);
}

// The share of a part's questions answered correctly, 0 for a part without
// questions.
export function partShare(score: PartScore): number {
  return score.total > 0 ? score.correct / score.total : 0;
}
