// The Writing or Speaking test in progress as the engine stores it, and the
// values the engine derives from a Speaking session for its screen.

export interface RecordingEntry {
  id: string;
  question: string;
  part: number;
  asset: string;
  // Wall-clock milliseconds.
  startedAt: number;
  // Seconds stored so far.
  duration: number;
  interrupted?: boolean;
}

export interface SpeakingPaper {
  title: string;
  part1: string[];
  cueCard: string;
  part3: string[];
}

export interface WritingTask {
  prompt: string;
  image?: string;
  minWords: number;
}

export interface WritingPaper {
  title: string;
  durationSeconds: number;
  tasks: [WritingTask, WritingTask];
}

export type SpeakingStage = "part1" | "prep" | "part2" | "part3" | "done";

export interface WorkSession {
  id: string;
  kind: "writing" | "speaking";
  mode: "practice" | "mock";
  // Exam-clock milliseconds.
  startedAt: number;
  lastSeen: number;
  endsAt: number;
  finished: boolean;
  untimed: boolean;
  libraryId?: string;
  mockRunId?: string;
  completedAt?: number;
  paper: SpeakingPaper | WritingPaper;
  // Writing.
  essays?: [string, string];
  activeTask?: 0 | 1;
  pausedAt?: number;
  // Speaking.
  stage?: SpeakingStage;
  questionIndex?: number;
  notes?: string;
  recordings?: RecordingEntry[];
  recordingStartedAt?: number;
  recordingId?: string;
}

// The current question of a Speaking session and what may happen to it.
export interface SpeakingView {
  part: 1 | 2 | 3;
  question: string;
  // What a recording of this question stores as its question id.
  questionId: string;
  questionsInPart: number;
  // How long one answer of Part 1 or Part 3 may be recorded; null without
  // questions.
  questionLimitMs: number | null;
  // This question's recordings, oldest first.
  recordings: RecordingEntry[];
  mayRecord: boolean;
  // Whether showing this question starts its recording.
  recordsOnShow: boolean;
}

// What the engine counts of a Writing session.
export interface WritingView {
  wordCounts: [number, number];
}

export interface WorkStoreState {
  hydrated: boolean;
  session: WorkSession | null;
  speaking: SpeakingView | null;
  writing: WritingView | null;
}

export function isWriting(session: WorkSession | null | undefined): session is WorkSession & { paper: WritingPaper } {
  return session != null && session.kind === "writing";
}

export function isRunningSpeaking(session: WorkSession | null | undefined): session is WorkSession {
  return session != null && session.kind === "speaking" && !session.finished;
}
