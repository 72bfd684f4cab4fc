// A recording as the engine's recording store keeps it: the header, and one
// half-second block of it on its way there.

export interface RecordingHeader {
  sessionId: string;
  examSessionId: string;
  testId?: string;
  part: number;
  questionId: string;
  question: string;
  startedAt: number;
  updatedAt: number;
  status: "recording" | "completed" | "interrupted";
  mimeType: string;
  sampleRate?: number;
  timeslice: number;
  lastSequence: number;
  duration: number;
  bytes: number;
}

export interface RecordingChunk {
  sessionId: string;
  sequence: number;
  // Wall-clock milliseconds when the block arrived.
  timestamp: number;
  // Seconds.
  duration: number;
  endTime: number;
  bytes: ArrayBuffer;
}
