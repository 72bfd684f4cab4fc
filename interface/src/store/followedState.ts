// One engine store as the page sees it: its published state, read once and
// then followed through a long-poll, and the calls that change it. Every call
// answers the store's version and state, so a change shows as soon as its own
// answer arrives; every screen that shows the store subscribes here, so one
// long-poll serves them all.
import { callEngine, watchEngine } from "../shell/engine";
import { settle } from "../shell/settle";
import { followLongPoll } from "./followLongPoll";
import { Followers } from "./followers";

export interface StateSnapshot<State> {
  version: number;
  state: State;
}

export interface FollowedState<State> {
  // Runs an operation of the store and shows the state it answered.
  call: (operation: string, args?: object) => Promise<StateSnapshot<State>>;
  // Shows a snapshot that reached the page some other way.
  accept: (snapshot: StateSnapshot<State>) => StateSnapshot<State>;
  // The newest state shown, or undefined before the first answer.
  latest: () => State | undefined;
  // Calls the listener with the latest state now (when there is one) and on
  // every change, until the returned function is called.
  subscribe: (listener: (state: State) => void) => () => void;
}

export function followedState<State>(readOperation: string, watchOperation: string): FollowedState<State> {
  // The version of the state shown, kept beside the state itself.
  let latestVersion: number | undefined;

  // Answers may arrive in any order (the long-poll runs beside the ordered
  // calls); only a newer version than the one shown replaces it.
  const accept = (snapshot: StateSnapshot<State>) => {
    if (followers.latest !== undefined && latestVersion !== undefined && snapshot.version <= latestVersion) return snapshot;
    latestVersion = snapshot.version;
    followers.publish(snapshot.state);
    return snapshot;
  };

  const call = (operation: string, args: object = {}) => callEngine<StateSnapshot<State>>(operation, args).then(accept);

  // Reads the state once, then asks for every version newer than the last one
  // shown.
  const follow = (): (() => void) => {
    void settle(call(readOperation));
    return followLongPoll(async (signal): Promise<boolean> => {
      const after: number = followers.latest === undefined ? 0 : (latestVersion ?? 0);
      const snapshot = await watchEngine<StateSnapshot<State>>(watchOperation, { after }, signal);
      if (signal.aborted) return false;
      accept(snapshot);
      return snapshot.version > after;
    });
  };

  const followers = new Followers<State>(follow);
  return { call, accept, latest: () => followers.latest, subscribe: followers.subscribe };
}
