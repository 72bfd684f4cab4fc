import type { AudioEntry } from "../paper";
import { locateOffset } from "../../store/locateOffset";

export interface PlaybackSession {
  mode: "practice" | "mock";
  startedAt: number;
  audioOffset?: number;
}

export type PlaybackStart =
  // The clock is past this recording: another one is current.
  | { kind: "switch"; index: number }
  // Every recording has played.
  | { kind: "finished" }
  | { kind: "play"; entry: AudioEntry; offset: number };

// The clock's durations when every recording has one (the check before the
// start measured them); none otherwise.
export function clockDurations(audio: readonly AudioEntry[]): number[] | null {
  const durations = audio.map((entry) => entry.duration);
  return durations.every((duration) => duration !== undefined) ? (durations as number[]) : null;
}

// Where the recording at `index` starts. One reached by the previous one
// ending, or chosen to start again, starts at 0. In a mock the recordings
// play as if they had never stopped: the exam clock since the start says
// which one is playing and how far into it. Otherwise playback resumes at
// the stored position.
export function playbackStart(
  audio: readonly AudioEntry[],
  index: number,
  session: PlaybackSession,
  fromTheBeginning: boolean,
  examNow: number,
): PlaybackStart {
  let offset = session.audioOffset ?? 0;
  const durations = clockDurations(audio);
  if (fromTheBeginning) {
    offset = 0;
  } else if (session.mode === "mock" && durations !== null) {
    const position = locateOffset(durations, (examNow - session.startedAt) / 1000);
    if (position.index !== index) return { kind: "switch", index: position.index };
    offset = position.offset;
  }
  const entry = audio[index];
  if (entry === undefined) return { kind: "finished" };
  return { kind: "play", entry, offset };
}

// A stored position beyond the recording's end starts just before the end,
// so that it ends at once and the next recording follows.
export function seekTarget(offset: number, duration: number): number {
  const latest = Number.isFinite(duration) ? duration - 0.01 : offset;
  return Math.max(0, Math.min(offset, latest));
}
