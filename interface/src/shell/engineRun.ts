// Which run of the engine the page's state came from, and the gate that
// holds the page's calls while it takes its state again from a new one.
//
// Every answer of the engine and every piece of the live link names the
// engine's run, which is new each time the engine starts. A page that meets
// a new run (the engine was restarted under it) has lost nothing it was told
// was stored, but the new engine has not loaded the session yet and knows
// nothing of the calls that failed while it was away. So the page first
// takes its state again (the restart steps: the page lock, the stores'
// hydration) and only then lets its queue go on, re-sending in order every
// call the engine did not answer.

export const runHeader = "Tavrin-Run";
export const expectedRunParameter = "engineRun";
// The engine's answer to a call that named another run; it was not run.
export const restartedMessage = "The engine was restarted; the page takes its state again before it sends this.";

type RestartSteps = () => Promise<void>;

let known: string | undefined;
let pending: string | undefined;
let restartSteps: RestartSteps | undefined;
let resync: Promise<void> | undefined;
const newRunListeners = new Set<() => void>();
const readinessListeners = new Set<() => void>();

// The run whose state the page holds, once the page has heard of one.
export function knownRun(): string | undefined {
  return known;
}

// What the page does first when it meets a new run (set by the start-up,
// which knows the page lock and the stores to hydrate). Calls it makes go
// beside the queue, which waits for them.
export function setRestartSteps(steps: RestartSteps | undefined): void {
  restartSteps = steps;
}

// Called before any state of a new run is shown: a follower forgets the
// versions of the old one, which the new engine counts afresh.
export function onNewRun(listener: () => void): () => void {
  newRunListeners.add(listener);
  return () => newRunListeners.delete(listener);
}

export function onReadinessChange(listener: () => void): () => void {
  readinessListeners.add(listener);
  return () => readinessListeners.delete(listener);
}

function notifyReadiness(): void {
  for (const listener of readinessListeners) listener();
}

// True while the page is taking its state again from a new run.
export function resyncing(): boolean {
  return resync !== undefined;
}

// Notes the run an answer or a piece of the link named. The first one heard
// is simply the run; a different one starts taking the state again, once.
export function noteRun(run: string | null | undefined): void {
  if (run === null || run === undefined || run === "") return;
  if (known === undefined) {
    known = run;
    return;
  }
  if (run === known || run === pending) return;
  pending = run;
  for (const listener of newRunListeners) listener();
  resync = takeStateAgain(run);
  notifyReadiness();
}

const retryMs = 500;
const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

async function takeStateAgain(run: string): Promise<void> {
  // Retried until it succeeds: an engine that has just started may still be
  // answering nothing, and the queue behind must not go on without it.
  for (;;) {
    if (pending !== run) return;
    try {
      await restartSteps?.();
      break;
    } catch {
      await wait(retryMs);
    }
  }
  if (pending !== run) return;
  known = run;
  pending = undefined;
  resync = undefined;
  notifyReadiness();
}

// Resolves once the page holds the state of the engine's current run.
export async function whenStateTaken(): Promise<void> {
  while (resync !== undefined) await resync;
}

// For tests: forgets everything heard.
export function forgetRuns(): void {
  known = undefined;
  pending = undefined;
  resync = undefined;
}
