import { useEffect, useState } from "preact/hooks";

interface Held<T> {
  value: T;
  // Calls for this key that have not answered yet.
  outstanding: number;
  refused: boolean;
}

// Changes the user made that the engine has not shown back yet. The engine's
// answer to one change may arrive after the user's next action, so the held
// value is what the screen shows and what the next change builds on. It
// gives way to the published state once every call for it has answered and
// that state agrees, or at once when a call was refused (the engine's state
// is then the truth). Waiting for every call, not only for agreement, keeps
// an older answer that happens to match from uncovering a stale one behind it.
export class HeldEdits<T> {
  private readonly held = new Map<string, Held<T>>();
  private readonly listeners = new Set<() => void>();

  constructor(private readonly same: (a: T, b: T) => boolean) {}

  shown(key: string, stored: T): T {
    const entry = this.held.get(key);
    if (entry === undefined) return stored;
    if (entry.outstanding > 0) return entry.value;
    if (!entry.refused && !this.same(entry.value, stored)) return entry.value;
    this.held.delete(key);
    return stored;
  }

  change(key: string, value: T, save: () => Promise<unknown>): void {
    const entry = this.held.get(key) ?? { value, outstanding: 0, refused: false };
    entry.value = value;
    entry.outstanding += 1;
    entry.refused = false;
    this.held.set(key, entry);
    this.notify();
    const answered = (refused: boolean) => {
      entry.outstanding -= 1;
      if (refused) entry.refused = true;
      this.notify();
    };
    save().then(
      () => answered(false),
      () => answered(true),
    );
  }

  // Removes the held value of a key and gives it, for handing it to another.
  take(key: string): T | undefined {
    const entry = this.held.get(key);
    if (entry === undefined) return undefined;
    this.held.delete(key);
    this.notify();
    return entry.value;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private notify(): void {
    for (const listener of this.listeners) listener();
  }
}

// The value to show for one key, redrawn whenever a held change is made or
// answered.
export function useHeldValue<T>(edits: HeldEdits<T>, key: string, stored: T): T {
  const [, redraw] = useState(0);
  useEffect(() => edits.subscribe(() => redraw((count) => count + 1)), [edits]);
  return edits.shown(key, stored);
}
