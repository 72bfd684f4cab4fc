// The interface's view of the engine's exam store: its published state, read
// once and then followed through a long-poll, and the operations that change
// it. Every screen that shows the store subscribes here, so one long-poll
// serves them all.
import { callEngine, watchEngine } from "../shell/engine";

export type Contrast = "bw" | "wb" | "yb";
export type TextSize = "regular" | "large" | "xlarge";

// Only the fields the chrome reads are named; the screens that show a
// session name theirs.
export interface ExamStoreState {
  contrast: string;
  textSize: string;
  splitRatio: number;
  [field: string]: unknown;
}

interface ExamStateSnapshot {
  version: number;
  state: ExamStoreState;
}

export type ExamStateListener = (state: ExamStoreState) => void;

export function readExamState(): Promise<ExamStoreState> {
  return callEngine<ExamStoreState>("exam.state");
}

export function setContrast(contrast: Contrast): Promise<unknown> {
  return callEngine("exam.setContrast", { contrast });
}

export function setTextSize(textSize: TextSize): Promise<unknown> {
  return callEngine("exam.setTextSize", { textSize });
}

const listeners = new Set<ExamStateListener>();
let latest: ExamStoreState | undefined;
let stopFollowing: (() => void) | undefined;

function publish(state: ExamStoreState): void {
  latest = state;
  for (const listener of listeners) listener(state);
}

const firstRetryMs = 500;
const lastRetryMs = 8000;

// Reads the state once, then asks for every version newer than the last one
// seen. The first read goes through the ordered queue, so it already holds
// every change asked for before it; once a watch has answered, the watch's
// version decides and a late first read is ignored.
function follow(): () => void {
  const abandon = new AbortController();
  let stopped = false;
  let version = 0;

  readExamState()
    .then((state) => {
      if (!stopped && version === 0) publish(state);
    })
    .catch(() => {});

  const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
  void (async () => {
    let retryMs = firstRetryMs;
    while (!stopped) {
      try {
        const snapshot = await watchEngine<ExamStateSnapshot>("exam.watch", { after: version }, abandon.signal);
        retryMs = firstRetryMs;
        if (stopped || snapshot.version <= version) continue;
        version = snapshot.version;
        publish(snapshot.state);
      } catch {
        // An engine that is restarting or an operation it lacks: try again
        // later, more slowly each time, without troubling the screen.
        if (stopped) return;
        await wait(retryMs);
        retryMs = Math.min(retryMs * 2, lastRetryMs);
      }
    }
  })();

  return () => {
    stopped = true;
    abandon.abort();
  };
}

// Calls the listener with the latest state now (when there is one) and on
// every change, until the returned function is called.
export function subscribeExamState(listener: ExamStateListener): () => void {
  listeners.add(listener);
  if (latest !== undefined) listener(latest);
  if (stopFollowing === undefined) stopFollowing = follow();
  return () => {
    if (!listeners.delete(listener) || listeners.size > 0) return;
    stopFollowing?.();
    stopFollowing = undefined;
    latest = undefined;
  };
}
