// What the engine answers about the stored history: finished rows for the
// lists, and one stored entry with what the rules make of it for its review.
import type { ExamReport } from "../objective/report";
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
}

export interface MistakeItem {
  book: string;
  test: number;
  type: string;
  section: HistorySection;
  n: number;
  wrong: number;
  attempts: number;
  given: string;
  expected: string;
  entryId: string;
}

export interface TypeErrorRate {
  type: string;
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

// Where one report row's question stands in the paper: indexes into the
// session's parts and that part's groups (null when not found), the type the
// review names, and its prompt line (null when it has none).
export interface ReviewedQuestion {
  part: number | null;
  group: number | null;
  type: string;
  prompt: string | null;
}

export interface ObjectiveReviewFacts {
  formattedBand: string;
  fullLength: boolean;
  questions: ReviewedQuestion[];
}

export interface WritingReviewFacts {
  minutes: number;
  tasks: { words: number; minimumReached: boolean }[];
}

export type EntryReview =
  | { kind: "objective"; entry: ObjectiveEntry; review: ObjectiveReviewFacts }
  | { kind: "writing"; entry: WorkEntry; review: WritingReviewFacts }
  | { kind: "speaking"; entry: WorkEntry };
