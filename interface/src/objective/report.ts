// The marked result of a Listening or Reading section as the engine answers
// it: the stored report, and beside it what the rules make of it for display.

export interface QuestionResult {
  n: number;
  part: number;
  groupType: string;
  given: string;
  expected: string;
  correct: boolean;
  lenient: boolean;
  blank: boolean;
}

export interface PartScore {
  part: number;
  correct: number;
  total: number;
}

export interface ExamReport {
  raw: number;
  total: number;
  band: number;
  questions: QuestionResult[];
  parts: PartScore[];
}

// Where one report row's question stands in the paper: indexes into the
// session's parts and that part's groups (null when not found), the type
// the review names and its readable name, and its prompt line (null when it
// has none).
export interface ReviewedQuestion {
  part: number | null;
  group: number | null;
  type: string;
  typeName: string;
  prompt: string | null;
}

// The band against the target band chosen on the history screen.
export interface TargetDisplay {
  formattedBand: string;
  // "0.5 to go", or "Reached".
  remaining: string;
}

// Where the section's time went, as the engine counted it: each part's total
// ("03:10") in the report's order, and the five questions with the most
// time ("3:10"), the most first.
export interface TimeSpentDisplay {
  parts: { part: number; time: string }[];
  longest: { n: number; time: string }[];
}

// The band with one decimal and whether the section has the 40 questions the
// band tables are defined for, each row's place in the paper (one per report
// row, in its order), the band against the target (null without one) and
// where the time went (null when the report has no parts); null when there
// is no report to show.
export interface ReportDisplay {
  formattedBand: string;
  fullLength: boolean;
  questions: ReviewedQuestion[];
  target: TargetDisplay | null;
  timeSpent: TimeSpentDisplay | null;
}

// The prompt line of a question that has no prompt of its own.
export const promptMissing = "Complete the blank in the original question below.";
