// One loop for following engine state through a long-poll. `poll` sends one
// poll and applies its answer, saying whether it brought anything new; it
// must not apply an answer once `signal` is aborted. Failures (an engine that
// is restarting, an operation it lacks) are retried later, more slowly each
// time, without troubling the screen; answers with nothing new are paced so
// the loop never spins. Returns the function that stops following.
import { PollPacing } from "./pollPacing";

const firstRetryMs = 500;
const lastRetryMs = 8000;

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export function followLongPoll(poll: (signal: AbortSignal) => Promise<boolean>): () => void {
  const abandon = new AbortController();
  const pacing = new PollPacing();

  void (async () => {
    let retryMs = firstRetryMs;
    while (!abandon.signal.aborted) {
      try {
        const sentAt = Date.now();
        const changed = await poll(abandon.signal);
        retryMs = firstRetryMs;
        if (abandon.signal.aborted) return;
        if (changed) pacing.changed();
        else await pacing.unchanged(sentAt);
      } catch {
        if (abandon.signal.aborted) return;
        await wait(retryMs);
        retryMs = Math.min(retryMs * 2, lastRetryMs);
      }
    }
  })();

  return () => abandon.abort();
}
