// The interface's view of the engine's exam store: its published state,
// followed through the page's live link, and the operations that change it.
// Every operation answers with the store's version and state, so a change
// shows as soon as its own answer arrives. Every screen that shows the store
// subscribes here.
import { callEngine } from "../shell/engine";
import type { ExamReport, ReportDisplay } from "./report";
import type { ExamPhase, ExamSession, Response } from "./session";
import { followedState, type StateSnapshot } from "../store/followedState";

export type Contrast = "bw" | "wb" | "yb";
export type TextSize = "regular" | "large" | "xlarge";

export interface ExamStoreState {
  hydrated: boolean;
  phase: ExamPhase;
  session: ExamSession | null;
  report: ExamReport | null;
  reportDisplay: ReportDisplay | null;
  endedBy: "time" | "manual" | null;
  contrast: string;
  textSize: string;
  splitRatio: number;
  // The band the candidate aims for, 4 to 9 in half bands, or null.
  targetBand: number | null;
}

export type ExamStateSnapshot = StateSnapshot<ExamStoreState>;

export type ExamStateListener = (state: ExamStoreState) => void;

const store = followedState<ExamStoreState>("exam.state", "exam");
const storeCall = store.call;

export function readExamState(): Promise<ExamStateSnapshot> {
  return storeCall("exam.state");
}

// Loads the stored session and preferences once per engine; every later
// call answers the same outcome, a failure included.
export function hydrateExamStore(): Promise<ExamStateSnapshot> {
  return storeCall("hydrateExamStore");
}

export function setContrast(contrast: Contrast): Promise<ExamStateSnapshot> {
  return storeCall("exam.setContrast", { contrast });
}

export function setTextSize(textSize: TextSize): Promise<ExamStateSnapshot> {
  return storeCall("exam.setTextSize", { textSize });
}

export function setSplitRatio(splitRatio: number): Promise<ExamStateSnapshot> {
  return storeCall("exam.setSplitRatio", { splitRatio });
}

// Kept with the preferences; null clears it.
export function setTargetBand(band: number | null): Promise<ExamStateSnapshot> {
  return storeCall("setTargetBand", { band });
}

// The session's operations. Each answers the state it left, which is shown
// at once; the screens never keep a copy of the session of their own.
export const examActions = {
  start: (paper: unknown, key: unknown, options: object = {}) => storeCall("exam.start", { paper, key, options }),
  answer: (n: number, value: Response | null) => storeCall("exam.answer", { n, value }),
  toggleFlag: (n: number) => storeCall("exam.toggleFlag", { n }),
  setCurrentQuestion: (n: number) => storeCall("exam.setCurrentQuestion", { n }),
  setActivePart: (part: number) => storeCall("exam.setActivePart", { part }),
  setAudioPart: (part: number) => storeCall("exam.setAudioPart", { part }),
  audioProgress: (index: number, offset: number) => storeCall("exam.audioProgress", { index, offset }),
  setVolume: (volume: number) => storeCall("exam.setVolume", { volume }),
  togglePause: () => storeCall("exam.togglePause"),
  checkpoint: () => storeCall("exam.checkpoint"),
  addHighlightRange: (start: number, end: number) => storeCall("exam.addHighlightRange", { start, end }),
  dropHighlightAt: (word: number) => storeCall("exam.dropHighlightAt", { word }),
  addNoteRange: (start: number, end: number) =>
    callEngine<ExamStateSnapshot & { id: string }>("exam.addNoteRange", { start, end }).then((answer) => {
      store.accept(answer);
      return answer.id;
    }),
  editNote: (id: string, text: string) => storeCall("exam.editNote", { id, text }),
  dropNote: (id: string) => storeCall("exam.dropNote", { id }),
  submit: (endedBy: "time" | "manual") => storeCall("exam.submit", { endedBy }),
  reset: () => storeCall("exam.reset"),
};

// Calls the listener with the latest state now (when there is one) and on
// every change, until the returned function is called.
export const subscribeExamState: (listener: ExamStateListener) => () => void = store.subscribe;
