// The page's subscribers to one piece of engine state. The state is followed
// (on the page's live link) while anyone listens; the last to go stops the following
// and forgets the state, so a later subscriber reads it afresh.
export class Followers<State> {
  private readonly listeners = new Set<(state: State) => void>();
  private stopFollowing: (() => void) | undefined;
  latest: State | undefined;

  // `follow` starts following and answers how to stop.
  constructor(private readonly follow: () => () => void) {}

  publish(state: State): void {
    this.latest = state;
    for (const listener of this.listeners) listener(state);
  }

  // Calls the listener with the latest state now (when there is one) and on
  // every change, until the returned function is called.
  subscribe = (listener: (state: State) => void): (() => void) => {
    this.listeners.add(listener);
    if (this.latest !== undefined) listener(this.latest);
    if (this.stopFollowing === undefined) this.stopFollowing = this.follow();
    return () => {
      if (!this.listeners.delete(listener) || this.listeners.size > 0) return;
      this.stopFollowing?.();
      this.stopFollowing = undefined;
      this.latest = undefined;
    };
  };
}
