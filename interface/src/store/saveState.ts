// The engine's store-wide save state: how many queued record writes are not
// yet finished, and the text of a failed one while it stands. Followed
// through the page's live link; every indicator on the page shares it.
import { callEngine } from "../shell/engine";
import { linkRunning } from "../shell/linkHealth";
import { settle } from "../shell/settle";
import { Followers } from "./followers";
import { onLinkPiece } from "./liveLink";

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

// The link brings the state as it stands and every change. A page that is
// not following the engine yet reads it once: the save state has no
// version, so a read answered after a piece of the link could show an
// older state than the piece.
function follow(): () => void {
  if (!linkRunning()) void settle(callEngine<SaveState>("saveState").then(publish));
  return onLinkPiece<SaveState>("save", publish);
}

// Calls the listener with the latest state now (when there is one) and on
// every change, until the returned function is called.
export function subscribeSaveState(listener: SaveStateListener): () => void {
  return followers.subscribe(listener);
}
