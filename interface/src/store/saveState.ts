// The engine's store-wide save state: how many queued record writes are not
// yet finished, and the text of the last failed one while it stands. Read
// once, then followed through the engine's long-poll; every indicator on the
// page shares one poll.
import { callEngine, watchEngine } from "../shell/engine";
import { PollPacing } from "./pollPacing";

export interface SaveState {
  pending: number;
  error?: string;
}

export type SaveStateListener = (state: SaveState) => void;

const listeners = new Set<SaveStateListener>();
let latest: SaveState | undefined;
let stopFollowing: (() => void) | undefined;

const firstRetryMs = 500;
const lastRetryMs = 8000;

export function sameSaveState(a: SaveState, b: SaveState): boolean {
  return a.pending === b.pending && a.error === b.error;
}

function publish(state: SaveState): void {
  if (latest !== undefined && sameSaveState(latest, state)) return;
  latest = state;
  for (const listener of listeners) listener(state);
}

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function follow(): () => void {
  const abandon = new AbortController();
  const pacing = new PollPacing();
  let stopped = false;

  void (async () => {
    let retryMs = firstRetryMs;
    while (!stopped) {
      try {
        const current = latest ?? (await callEngine<SaveState>("saveState"));
        if (stopped) return;
        publish(current);
        const sentAt = Date.now();
        const next = await watchEngine<SaveState>("waitSaveState", { after: current }, abandon.signal);
        retryMs = firstRetryMs;
        if (stopped) return;
        if (sameSaveState(next, current)) {
          await pacing.unchanged(sentAt);
        } else {
          pacing.changed();
          publish(next);
        }
      } catch {
        // An engine that is restarting or busy: try again later, more slowly
        // each time; the indicator keeps showing the last state it knew.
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
export function subscribeSaveState(listener: SaveStateListener): () => void {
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
