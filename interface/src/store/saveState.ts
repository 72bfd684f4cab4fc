// The engine's store-wide save state: how many queued record writes are not
// yet finished, and the text of the last failed one while it stands. Read
// once, then followed through the engine's long-poll; every indicator on the
// page shares one poll.
import { callEngine, watchEngine } from "../shell/engine";
import { followLongPoll } from "./followLongPoll";

export interface SaveState {
  pending: number;
  error?: string;
}

export type SaveStateListener = (state: SaveState) => void;

const listeners = new Set<SaveStateListener>();
let latest: SaveState | undefined;
let stopFollowing: (() => void) | undefined;

export function sameSaveState(a: SaveState, b: SaveState): boolean {
  return a.pending === b.pending && a.error === b.error;
}

function publish(state: SaveState): void {
  if (latest !== undefined && sameSaveState(latest, state)) return;
  latest = state;
  for (const listener of listeners) listener(state);
}

// Reads the state once, then waits for each change of it.
function follow(): () => void {
  return followLongPoll(async (signal) => {
    const current = latest ?? (await callEngine<SaveState>("saveState"));
    if (signal.aborted) return false;
    publish(current);
    const next = await watchEngine<SaveState>("waitSaveState", { after: current }, signal);
    if (signal.aborted || sameSaveState(next, current)) return false;
    publish(next);
    return true;
  });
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
