import { invokeHost, listenHost, type Unlisten } from "./host";
import { settle } from "./settle";

// What must be done before the process may end: stopping a recording and
// waiting for the queued writes. Whoever owns those passes them in.
export type ExitPreparation = () => Promise<void>;

// Answers each exit request of the window host with `confirm_exit` once the
// preparation has succeeded. A failed preparation leaves the window open, on
// purpose: the user's unsaved work is worth more than a prompt exit.
export function answerExitRequests(prepare: ExitPreparation = async () => {}): Unlisten {
  let active = true;
  let unlisten: Unlisten | undefined;
  const answer = () => {
    void settle(prepare().then(() => invokeHost("confirm_exit", {})));
  };
  void settle(
    listenHost("app-exit-requested", answer).then((stop) => {
      if (active) unlisten = stop;
      else stop();
    }),
  );
  return () => {
    active = false;
    unlisten?.();
  };
}
