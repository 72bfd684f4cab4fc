import { describe, expect, it } from "vitest";
import { followLongPoll, pauseLongPolls } from "./followLongPoll";

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

// A long-poll that waits until it is cut short, counting how many were sent
// and how many are waiting.
function waitingPolls() {
  const polls = { sent: 0, waiting: 0 };
  const poll = (signal: AbortSignal) =>
    new Promise<boolean>((_, reject) => {
      polls.sent++;
      polls.waiting++;
      signal.addEventListener("abort", () => {
        polls.waiting--;
        reject(new DOMException("cut short", "AbortError"));
      });
    });
  return { polls, poll };
}

describe("pausing the long-polls", () => {
  it("cuts every waiting poll short, sends none until resumed, then follows again at once", async () => {
    const first = waitingPolls();
    const second = waitingPolls();
    const stops = [followLongPoll(first.poll), followLongPoll(second.poll)];
    await settle();
    expect([first.polls.waiting, second.polls.waiting]).toEqual([1, 1]);

    const resume = pauseLongPolls();
    await settle();
    expect([first.polls.waiting, second.polls.waiting]).toEqual([0, 0]);
    expect([first.polls.sent, second.polls.sent]).toEqual([1, 1]);

    resume();
    await settle();
    // No retry delay: a poll cut short by the pause is no failure.
    expect([first.polls.waiting, second.polls.waiting]).toEqual([1, 1]);
    for (const stop of stops) stop();
    await settle();
    expect([first.polls.waiting, second.polls.waiting]).toEqual([0, 0]);
  });
});
