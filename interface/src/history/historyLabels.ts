// The texts the two screens compose from what the engine answers. Nothing
// here decides a rule: counts, bands, types and results arrive finished.
import type { ExamReport, QuestionResult } from "../objective/report";
import type { ExamNote } from "../objective/session";
import type { HistoryRow, MistakeItem, ObjectiveReviewFacts, TypeErrorRate } from "./historyTypes";

export const blankAnswer = "(Blank)";
export const promptMissing = "Complete the blank in the original question below.";

export function withInitialCapital(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

export function testName(row: Pick<HistoryRow, "book" | "test">): string {
  return `${row.book} / Test ${row.test}`;
}

// One formatter for every row: making one per call would cost more than the
// rest of a long list's drawing.
const localDateTime = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

export function dateText(date: number): string {
  return localDateTime.format(date);
}

export function orBlank(text: string): string {
  return text === "" ? blankAnswer : text;
}

export function mistakeQuestion(item: MistakeItem): string {
  return `${item.book} / ${item.test} · ${item.section} Q${item.n}`;
}

export function errorRateLine(rate: TypeErrorRate): string {
  return `${rate.type}: ${rate.percent}% (${rate.wrong}/${rate.attempts})`;
}

export function scoreLine(report: Pick<ExamReport, "raw" | "total">, facts: Pick<ObjectiveReviewFacts, "formattedBand" | "fullLength">): string {
  const score = `${report.raw}/${report.total} · Estimated Band ${facts.formattedBand}`;
  return facts.fullLength ? score : score + " (scaled from a short practice test; not a full-test estimate)";
}

export function questionHeading(row: Pick<QuestionResult, "n" | "part" | "correct">, type: string): string {
  return `${row.correct ? "✓" : "✕"} Question ${row.n} · Part ${row.part} · ${type}`;
}

export function noteLine(note: Pick<ExamNote, "part" | "text">): string {
  return `Passage ${note.part ?? 1}: ${note.text === "" ? "(Empty note)" : note.text}`;
}

export function taskHeading(task: number, words: number, minimumReached: boolean): string {
  return `Task ${task} · ${words} words · ${minimumReached ? "Minimum reached" : "Below recommended length"}`;
}
