// What the engine answers about the stored history: finished rows for the
// lists, and one stored entry with what the rules make of it for its review.
import type { ExamReport, ReviewedQuestion, TimeSpentDisplay } from "../objective/report";
import type { ExamSession } from "../objective/session";
import type { WorkSession } from "../productive/workSession";

export type HistorySection = "listening" | "reading" | "writing" | "speaking";

export interface HistoryRow {
  id: string;
  section: HistorySection;
  // Wall-clock milliseconds at submission.
  date: number;
  book: string;
  test: number;
  libraryId: string;
  // The Result column as the engine composes it.
  result: string;
  // Sat as a section of a full mock run.
  fullMock: boolean;
}

// A completed full mock as one result; a section without its entry is null.
export interface FullMockResult {
  runId: string;
  listening: { entryId: string; formattedBand: string } | null;
  reading: { entryId: string; formattedBand: string } | null;
  writing: { entryId: string; words: [number, number] } | null;
}

export interface HistoryList {
  rows: HistoryRow[];
  // The stored full mock while it is complete, else null.
  fullMock: FullMockResult | null;
}

export interface ProgressPoint {
  entryId: string;
  date: number;
  band: number;
  formattedBand: string;
  raw: number;
  total: number;
  fullLength: boolean;
}

// The band over time: Listening, then Reading, each oldest first.
export interface ProgressSeries {
  sections: { section: "listening" | "reading"; points: ProgressPoint[] }[];
}

export interface MistakeItem {
  book: string;
  test: number;
  type: string;
  // The type as the screens show it ("True / False / Not Given").
  typeName: string;
  section: HistorySection;
  n: number;
  wrong: number;
  attempts: number;
  given: string;
  expected: string;
  // Nothing was given in the latest wrong attempt.
  blank: boolean;
  entryId: string;
}

export interface TypeErrorRate {
  type: string;
  typeName: string;
  attempts: number;
  wrong: number;
  // Rounded to a whole number.
  percent: number;
}

export interface ObjectiveEntry {
  id: string;
  section: "listening" | "reading";
  date: number;
  session: ExamSession;
  report: ExamReport;
  endedBy: "time" | "manual";
}

export interface WorkEntry {
  id: string;
  section: "writing" | "speaking";
  date: number;
  work: WorkSession;
}

export type { ReviewedQuestion } from "../objective/report";

export interface ObjectiveReviewFacts {
  formattedBand: string;
  fullLength: boolean;
  questions: ReviewedQuestion[];
  // "1 highlight range saved with this exam."
  highlights: string;
  timeSpent: TimeSpentDisplay | null;
}

export interface WritingReviewFacts {
  minutes: number;
  tasks: { words: number; minimumReached: boolean }[];
}

export type EntryReview =
  | { kind: "objective"; entry: ObjectiveEntry; review: ObjectiveReviewFacts }
  | { kind: "writing"; entry: WorkEntry; review: WritingReviewFacts }
  | { kind: "speaking"; entry: WorkEntry };
