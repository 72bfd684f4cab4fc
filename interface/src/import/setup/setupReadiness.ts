import type { AnswerKey, AudioEntry, LintIssue, QuestionPaper } from "../../objective/paper";
import type { RecordingState } from "./recordingCheck";

// The recordings the page checks: a Listening paper's audio list, possibly
// empty; a Reading paper has none to check.
export function recordingsOf(paper: QuestionPaper | null): readonly AudioEntry[] | null {
  return paper?.type === "listening" ? (paper.audio ?? []) : null;
}

// A Listening paper is ready once it has a recording and every one of them
// has loaded; an address not yet answered counts as not loaded.
export function audioReady(paper: QuestionPaper | null, states: ReadonlyMap<string, RecordingState>): boolean {
  const recordings = recordingsOf(paper);
  if (recordings === null) return true;
  return recordings.length > 0 && recordings.every((recording) => states.get(recording.url) === "ok");
}

export interface StartCondition {
  paper: QuestionPaper | null;
  key: AnswerKey | null;
  // The type check's findings, or null while it has not answered.
  typeIssues: readonly LintIssue[] | null;
  states: ReadonlyMap<string, RecordingState>;
}

export function canStart({ paper, key, typeIssues, states }: StartCondition): boolean {
  return paper !== null && key !== null && typeIssues?.length === 0 && audioReady(paper, states);
}
