import { callBesideQueue } from "./engine";
import { hostAvailable } from "./host";
import { randomId } from "./randomId";
import { settle } from "./settle";

// The interface's side of the single-instance lock "borvan-local-session-owner".
// The engine keeps it: it refuses a second engine on the same data folder
// outright, and among the pages it serves it grants the lock to one browser
// tab at a time under a lease the page keeps renewing.

export const alreadyOpenMessage = "Already open in another window";
export const unsupportedMessage =
  "This browser does not support safe local session locking. Use current Chrome, Safari, or the macOS App.";

const ownerKey = "tavrin.instance.owner";
const tokenKey = "tavrin.token";
const renewEveryMs = 5000;
// The window shows one page at a time and never a second tab, and its web
// process can die without a pagehide to hand the tab's id back: it always
// asks as the same tab, so the page reloaded after a crash is never refused.
const windowOwnerId = "window";

// A tab's id survives a reload, so a reloaded page gets its own lock back at
// once. While a page runs, its id is taken out of the tab's storage and only
// put back as the page goes: a tab that copies the storage of a running one
// (a duplicated tab, a link opened in a new tab) then finds no id and makes
// its own, instead of sharing the running page's lock.
function claimOwnerId(): string {
  if (hostAvailable()) return windowOwnerId;
  try {
    const kept = sessionStorage.getItem(ownerKey);
    sessionStorage.removeItem(ownerKey);
    if (kept !== null && kept !== "") return kept;
  } catch {
    // Storage refused: this page still gets an id of its own.
  }
  return randomId();
}

function returnOwnerId(owner: string): void {
  try {
    sessionStorage.setItem(ownerKey, owner);
  } catch {
    // The next page makes a new id and waits out this one's lease.
  }
}

export type LockOutcome = "granted" | "unsupported";

export interface HeldLock {
  // Stops renewing and lets the lock go.
  release: () => void;
  // The page as the engine knows it: its tab and its document.
  identity: () => { owner: string; page: string };
  // Renews now; a refusal means the lock is lost (see `onLost`).
  renew: () => void;
  // Asks for the lock again and rejects when it is refused: for a page
  // that meets a restarted engine, which holds no lock for anyone yet.
  askAgain: () => Promise<unknown>;
}

function isRefusal(error: unknown): boolean {
  return error instanceof Error && error.message === alreadyOpenMessage;
}

// An engine without the lock operation cannot keep two windows apart.
function isUnsupported(error: unknown): boolean {
  return error instanceof Error && error.message === "Unknown operation: instance.acquire";
}

// The run's token as the lock was granted under it, kept for the release.
function grantedToken(): string | null {
  try {
    return sessionStorage.getItem(tokenKey);
  } catch {
    return null;
  }
}

// Lets go while the page is being unloaded: an ordinary request would be
// cancelled with the page, so it goes out with keepalive, carrying the token
// itself.
function releaseOnUnload(owner: string, page: string, token: string | null): void {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (token !== null) headers.Authorization = "Bearer " + token;
  void settle(fetch("/api/instance.release", { method: "POST", headers, body: JSON.stringify({ owner, page }), keepalive: true }));
}

// Asks for the lock without waiting. Resolves "unsupported" when the engine
// cannot lock at all and rejects with the engine's failure when the lock is
// refused; once granted, the lock is renewed until `release` is called or
// the page goes. `onLost` is called if the lease ever lapsed and another tab
// took the lock (a tab frozen in the background for longer than the lease).
export async function acquireInstanceLock(onLost: () => void): Promise<{ outcome: LockOutcome; lock?: HeldLock }> {
  let owner = claimOwnerId();
  let page = randomId();
  // Beside the ordered queue, as the engine runs it: a long operation queued
  // ahead must not let the lease lapse.
  const ask = () => callBesideQueue("instance.acquire", { owner, page });
  const token = grantedToken();
  // Installed before asking: a page left while its request is on the way
  // (a link followed during start-up) must still hand its id back and let
  // go, or the next page of the same tab would be refused for a whole lease.
  const onPageHide = () => {
    returnOwnerId(owner);
    releaseOnUnload(owner, page, token);
  };
  window.addEventListener("pagehide", onPageHide);
  try {
    await ask();
  } catch (error) {
    window.removeEventListener("pagehide", onPageHide);
    returnOwnerId(owner);
    if (isUnsupported(error)) return { outcome: "unsupported" };
    throw error;
  }

  let held = true;
  const renew = () => {
    if (!held) return;
    ask().catch((error) => {
      // An engine that is restarting answers nothing for a moment; the next
      // renewal asks again. Only a refusal means the lock is gone.
      if (!held || !isRefusal(error)) return;
      stop();
      onLost();
    });
  };
  const onVisible = () => {
    if (document.visibilityState === "visible") renew();
  };
  // A page restored from the back-forward cache runs again as a new page.
  const onPageShow = (event: PageTransitionEvent) => {
    if (!event.persisted) return;
    owner = claimOwnerId();
    page = randomId();
    renew();
  };
  const timer = setInterval(renew, renewEveryMs);
  document.addEventListener("visibilitychange", onVisible);
  window.addEventListener("pageshow", onPageShow);
  const stop = () => {
    held = false;
    clearInterval(timer);
    document.removeEventListener("visibilitychange", onVisible);
    window.removeEventListener("pagehide", onPageHide);
    window.removeEventListener("pageshow", onPageShow);
  };
  return {
    outcome: "granted",
    lock: {
      release: () => {
        if (!held) return;
        stop();
        returnOwnerId(owner);
        void settle(callBesideQueue("instance.release", { owner, page }));
      },
      identity: () => ({ owner, page }),
      renew,
      askAgain: ask,
    },
  };
}
