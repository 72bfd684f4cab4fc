// One engine store as the page sees it: its published state, followed
// through the page's live link, and the calls that change it. Every call
// answers the store's version and state, so a change shows as soon as its
// own answer arrives; every screen that shows the store subscribes here.
import { callEngine } from "../shell/engine";
import { onNewRun } from "../shell/engineRun";
import { linkRunning } from "../shell/linkHealth";
import { settle } from "../shell/settle";
import { Followers } from "./followers";
import { onLinkPiece } from "./liveLink";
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

export function followedState<State>(readOperation: string, channel: "exam" | "work"): FollowedState<State> {
  // The version of the state shown, kept beside the state itself.
  let latestVersion: number | undefined;
  // A new engine run counts its versions afresh.
  onNewRun(() => (latestVersion = undefined));

  // Answers may arrive in any order (the link runs beside the ordered
  // calls); only a newer version than the one shown replaces it.
  const accept = (snapshot: StateSnapshot<State>) => {
    if (followers.latest !== undefined && latestVersion !== undefined && snapshot.version <= latestVersion) return snapshot;
    latestVersion = snapshot.version;
    followers.publish(snapshot.state);
    return snapshot;
  };

  const call = (operation: string, args: object = {}) => callEngine<StateSnapshot<State>>(operation, args).then(accept);

  // The link brings the state as it stands and every change; a page that is
  // not following the engine yet (start-up) reads it once.
  const follow = (): (() => void) => {
    if (!linkRunning()) void settle(call(readOperation));
    return onLinkPiece<StateSnapshot<State>>(channel, accept);
  };

  const followers = new Followers<State>(follow);
  return { call, accept, latest: () => followers.latest, subscribe: followers.subscribe };
}
