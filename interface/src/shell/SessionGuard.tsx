import type { ComponentChildren } from "preact";
import { useEffect, useState } from "preact/hooks";
import { hydrateExamStore } from "../objective/examStore";
import { startLiveLink } from "../store/liveLink";
import { callBesideQueue, callEngine, whenCallsAnswered } from "./engine";
import { setRestartSteps } from "./engineRun";
import { installExitGuard } from "./exitGuard";
import { failureText } from "./failureText";
import { acquireInstanceLock, alreadyOpenMessage, unsupportedMessage, type HeldLock } from "./instanceLock";
import { StartupView } from "./StartupView";

// "loading", "ready", or the text of the failure that stopped start-up.
export type StartupState = string;

// The lock is the one failure shown in its own words: the user is told what
// to do, not what went wrong inside.
function startupFailure(error: unknown): string {
  if (error instanceof Error && error.message === alreadyOpenMessage) return alreadyOpenMessage;
  return failureText(error);
}

// Follows the engine through the page's live link once the page holds the
// lock. An engine restarted under the page holds no lock and has loaded no
// session: the page asks for the lock again and has both stores hydrated
// before its queued calls go on. A refusal then stays on screen and the
// calls stay held, since this page may no longer work on the data.
function followEngine(lock: HeldLock, showRefusal: () => void): () => void {
  setRestartSteps(async () => {
    try {
      await lock.askAgain();
    } catch (error) {
      if (!(error instanceof Error && error.message === alreadyOpenMessage)) throw error;
      showRefusal();
      await new Promise<never>(() => {});
    }
    await Promise.all([callBesideQueue("hydrateExamStore"), callBesideQueue("hydrateWorkSession")]);
  });
  return startLiveLink({ identity: lock.identity, onLockNotHeld: lock.renew });
}

// Media no stored record refers to are removed once the screen has been
// painted and its first calls answered: the first screen never waits for a
// read of every record. The engine spares whatever this page stores itself
// (a medium goes in before the record that names it), so the sweep may come
// at any moment after that. A failure keeps the media until a later page
// sweeps; nothing on this page depends on it.
function sweepAfterFirstPaint(removed: () => boolean) {
  requestAnimationFrame(() =>
    setTimeout(() => {
      void whenCallsAnswered().then(() => {
        if (!removed()) callEngine("sweepUnreferencedAssets").catch(() => {});
      });
    }, 0),
  );
}

// Brings the local data into memory for exactly one page at a time, and
// shows the screen only once all of it has loaded. Nothing is retried: a
// failure stays on screen until the page is reloaded.
export function SessionGuard({ children }: { children?: ComponentChildren }) {
  const [state, setState] = useState<StartupState>("loading");

  useEffect(() => {
    let removed = false;
    let lock: HeldLock | undefined;
    let stopLink: (() => void) | undefined;
    const show = (next: StartupState) => {
      if (!removed) setState(next);
    };
    // Installed before anything else, so a close that arrives during
    // start-up is already answered.
    const removeExitGuard = installExitGuard();

    void (async () => {
      try {
        const acquired = await acquireInstanceLock(() => show(alreadyOpenMessage));
        if (removed) {
          acquired.lock?.release();
          return;
        }
        if (acquired.outcome === "unsupported") return show(unsupportedMessage);
        lock = acquired.lock;
        stopLink = followEngine(acquired.lock as HeldLock, () => show(alreadyOpenMessage));
        await Promise.all([hydrateExamStore(), callEngine("hydrateWorkSession")]);
        show("ready");
      } catch (error) {
        show(startupFailure(error));
      }
    })();

    return () => {
      removed = true;
      removeExitGuard();
      stopLink?.();
      setRestartSteps(undefined);
      lock?.release();
    };
  }, []);

  // After the screen's own effects, which make its first calls: the sweep
  // goes behind them.
  useEffect(() => {
    if (state !== "ready") return;
    let left = false;
    sweepAfterFirstPaint(() => left);
    return () => {
      left = true;
    };
  }, [state]);

  if (state === "ready") return <>{children}</>;
  return <StartupView failure={state === "loading" ? undefined : state} />;
}
