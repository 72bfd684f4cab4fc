// Whether the page's live link to the engine is running and connected. The
// queue of engine calls waits on it when the engine is away, and the save
// indicator reads it, so neither needs to know how the link is read.

let running = false;
let up = false;
// Whether the link has been connected since it was started: before its first
// piece the page is only starting, not cut off.
let everUp = false;
const listeners = new Set<() => void>();
let wakeUp: Array<() => void> = [];

// A call that failed for want of the engine is tried again no sooner than
// this, even when the link says the engine is there, so a call that keeps
// failing on its way never spins.
const retryAfterMs = 250;

export function linkRunning(): boolean {
  return running;
}

export function linkUp(): boolean {
  return up;
}

// The link was connected and is not any more.
export function linkLost(): boolean {
  return running && everUp && !up;
}

export function onLinkHealthChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// Something the save indicator reads has changed: the link, or the calls
// waiting for the engine to come back.
export function engineAwayChanged(): void {
  for (const listener of listeners) listener();
}

export function setLinkState(state: { running: boolean; up: boolean }): void {
  if (state.running === running && state.up === up) return;
  if (state.running && !running) everUp = false;
  running = state.running;
  up = state.up;
  if (up) everUp = true;
  if (up || !running) {
    const woken = wakeUp;
    wakeUp = [];
    for (const wake of woken) wake();
  }
  engineAwayChanged();
}

// Resolves once the link is connected again (or no longer running).
export async function whenLinkUp(): Promise<void> {
  await new Promise<void>((resolve) => setTimeout(resolve, retryAfterMs));
  while (running && !up) await new Promise<void>((resolve) => wakeUp.push(resolve));
}
