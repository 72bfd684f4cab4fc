// The texts the two screens compose from what the engine answers. Nothing
// here decides a rule: counts, bands, types and results arrive finished.
import type { ExamReport, QuestionResult } from "../objective/report";
import type { ExamNote } from "../objective/session";
import type { FullMockResult, HistoryRow, MistakeItem, ObjectiveReviewFacts, TypeErrorRate } from "./historyTypes";

export const blankAnswer = "(Blank)";
export { promptMissing } from "../objective/report";

export function withInitialCapital(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

// The Section column: a section of a full mock says so.
export function sectionText(row: Pick<HistoryRow, "section" | "fullMock">): string {
  return withInitialCapital(row.section) + (row.fullMock ? " · Full mock" : "");
}

export function fullMockLine(mock: FullMockResult): string {
  const parts: string[] = [];
  if (mock.listening !== null) parts.push(`Listening ${mock.listening.formattedBand}`);
  if (mock.reading !== null) parts.push(`Reading ${mock.reading.formattedBand}`);
  if (mock.writing !== null) parts.push(`Writing ${mock.writing.words[0]} / ${mock.writing.words[1]} words`);
  return "Full mock complete — " + parts.join(" · ");
}

// A target band as the drop-down offers it: 7 reads "7.0".
export function targetText(band: number): string {
  return band.toFixed(1);
}

// "Reading · 3 Mar 2025 · Band 6.5", a point's title on the chart.
export function pointTitle(section: string, date: number, formattedBand: string): string {
  return `${withInitialCapital(section)} · ${dateOnlyText(date)} · Band ${formattedBand}`;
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

const localDate = new Intl.DateTimeFormat(undefined, { dateStyle: "medium" });

export function dateOnlyText(date: number): string {
  return localDate.format(date);
}

export function orBlank(text: string): string {
  return text === "" ? blankAnswer : text;
}

export function mistakeQuestion(item: MistakeItem): string {
  return `${item.book} / ${item.test} · ${item.section} Q${item.n}`;
}

export function errorRateLine(rate: TypeErrorRate): string {
  return `${rate.typeName}: ${rate.percent}% (${rate.wrong}/${rate.attempts})`;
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
