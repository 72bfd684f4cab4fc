// The interface's view of the engine's work store (the Writing or Speaking
// test in progress) and the operations that change it.
import { followedState } from "../store/followedState";
import type { WorkStoreState } from "./workSession";

const store = followedState<WorkStoreState>("work.state", "work");

export const subscribeWorkState = store.subscribe;
export const latestWorkState = store.latest;

export const workActions = {
  hydrate: () => store.call("hydrateWorkSession"),
  read: () => store.call("work.state"),
  startWriting: (paper: unknown, options: object) => store.call("work.startWriting", { paper, options }),
  startSpeaking: (paper: unknown, options: object) => store.call("work.startSpeaking", { paper, options }),
  update: (patch: object) => store.call("work.update", { patch }),
  // Stage and question move on by the engine's rule, which reads its own clock.
  moveOn: () => store.call("work.moveOn"),
  finish: () => store.call("work.finish"),
  // Practice Writing only: pauses, or resumes without charging the pause.
  pause: () => store.call("work.pause"),
};
