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

// The polls in flight, each with what cuts it short; and, while the
// long-polls are paused, what ends the pause.
const inFlight = new Set<AbortController>();
let pause: { ended: Promise<void>; end: () => void } | null = null;

// Cuts every long-poll short and holds back the next ones until the returned
// function is called. WebKit prints a page only once no request of it is in
// flight, and a long-poll may wait half a minute for an answer.
export function pauseLongPolls(): () => void {
  if (pause === null) {
    let end = () => {};
    const ended = new Promise<void>((resolve) => (end = resolve));
    pause = { ended, end };
  }
  for (const poll of inFlight) poll.abort();
  const current = pause;
  return () => {
    if (pause !== current) return;
    pause = null;
    current.end();
  };
}

export function followLongPoll(poll: (signal: AbortSignal) => Promise<boolean>): () => void {
  const abandon = new AbortController();
  const pacing = new PollPacing();

  void (async () => {
    let retryMs = firstRetryMs;
    while (!abandon.signal.aborted) {
      if (pause !== null) {
        await pause.ended;
        continue;
      }
      const cut = new AbortController();
      inFlight.add(cut);
      try {
        const sentAt = Date.now();
        const changed = await poll(AbortSignal.any([abandon.signal, cut.signal]));
        retryMs = firstRetryMs;
        if (abandon.signal.aborted) return;
        if (cut.signal.aborted) continue;
        if (changed) pacing.changed();
        else await pacing.unchanged(sentAt);
      } catch {
        if (abandon.signal.aborted) return;
        if (cut.signal.aborted) continue;
        await wait(retryMs);
        retryMs = Math.min(retryMs * 2, lastRetryMs);
      } finally {
        inFlight.delete(cut);
      }
    }
  })();

  return () => abandon.abort();
}
