// Paces a loop of long-polls. A poll that answers with nothing new after the
// engine's time limit is sent again at once. A server that holds no more
// waiting polls answers at once with what it has; two such answers in a row
// within a second each and the loop waits a second before the next, so it
// never spins. A change made meanwhile is not lost: the next poll answers
// it at once.
const quickMs = 1000;

export class PollPacing {
  private quickInARow = 0;

  // Call when a poll sent at `sentAt` (Date.now()) answered with nothing new.
  async unchanged(sentAt: number): Promise<void> {
    this.quickInARow = Date.now() - sentAt < quickMs ? this.quickInARow + 1 : 0;
    if (this.quickInARow >= 2) await new Promise<void>((resolve) => setTimeout(resolve, quickMs));
  }

  // Call when a poll answered with something new.
  changed(): void {
    this.quickInARow = 0;
  }
}
