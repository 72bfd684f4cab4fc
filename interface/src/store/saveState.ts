// The engine's store-wide save state: how many queued record writes are not
// yet finished, and the text of the last failed one while it stands. Read
// once, then followed through the engine's long-poll; every indicator on the
// page shares one poll.
import { callEngine, watchEngine } from "../shell/engine";
import { followLongPoll } from "./followLongPoll";
import { Followers } from "./followers";

export interface SaveState {
  pending: number;
  error?: string;
}

export type SaveStateListener = (state: SaveState) => void;

const followers = new Followers<SaveState>(follow);

export function sameSaveState(a: SaveState, b: SaveState): boolean {
  return a.pending === b.pending && a.error === b.error;
}

function publish(state: SaveState): void {
  const latest = followers.latest;
  if (latest !== undefined && sameSaveState(latest, state)) return;
  followers.publish(state);
}

// Reads the state once, then waits for each change of it.
function follow(): () => void {
  return followLongPoll(async (signal) => {
    const current = followers.latest ?? (await callEngine<SaveState>("saveState"));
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
  return followers.subscribe(listener);
}
