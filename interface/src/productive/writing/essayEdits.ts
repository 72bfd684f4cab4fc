import { HeldEdits } from "../../store/heldEdits";
import { workActions } from "../workStore";

// What the candidate typed that the engine has not shown back yet, by task
// index: the answer area shows it, and the next edit builds on it.
export const typedEssays = new HeldEdits<string>((a, b) => a === b);

// One essay update on its way and at most one waiting behind it: quick typing
// on a long essay would otherwise queue a copy of the whole text per key. The
// waiting update always carries the newest pair, so every edit is stored, and
// each edit's promise settles with the update that carried it.
let waiting: { essays: [string, string]; sent: Promise<unknown> } | null = null;
let previous: Promise<unknown> = Promise.resolve();

export function saveEssays(essays: [string, string]): Promise<unknown> {
  if (waiting !== null) {
    waiting.essays = essays;
    return waiting.sent;
  }
  const entry: { essays: [string, string]; sent: Promise<unknown> } = { essays, sent: Promise.resolve() };
  entry.sent = previous.then(() => {
    waiting = null;
    return workActions.update({ essays: entry.essays });
  });
  waiting = entry;
  previous = entry.sent.catch(() => undefined);
  return entry.sent;
}
