import type { AnswerKey, QuestionPaper } from "./paper";

// A range of word numbers (passage words from 0, other texts from their own
// base); `part` absent means part 1.
export interface Highlight {
  id: string;
  start: number;
  end: number;
  part?: number;
}

// A general note has start and end −1.
export interface ExamNote {
  id: string;
  start: number;
  end: number;
  text: string;
  part?: number;
}

export type Response = string | string[];

export interface ExamSession {
  id: string;
  mode: "practice" | "mock";
  startedAt: number;
  lastSeen: number;
  endsAt: number;
  untimed: boolean;
  pausedAt?: number;
  test: QuestionPaper;
  key: AnswerKey;
  responses: Record<string, Response>;
  flagged: number[];
  highlights: Highlight[];
  notes: ExamNote[];
  currentQuestion: number;
  // Milliseconds each question was current, counted by the engine; absent in
  // a session kept before time was counted.
  timeSpent?: Record<string, number>;
  activePart: number;
  audioPart: number;
  audioIndex: number;
  audioOffset: number;
  volume: number;
  libraryId?: string;
  book?: string;
  testNumber?: number;
  mockRunId?: string;
  incident?: string;
}

export type ExamPhase = "idle" | "running" | "finished";
