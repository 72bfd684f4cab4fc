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

// The band with one decimal and whether the section has the 40 questions the
// band tables are defined for; null when there is no report to show.
export interface ReportDisplay {
  formattedBand: string;
  fullLength: boolean;
}
