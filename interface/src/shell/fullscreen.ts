import { hostAvailable, invokeHost, listenHost, type Unlisten } from "./host";
import { settle } from "./settle";

export type FullscreenObserver = () => void;

export interface FullscreenState {
  isFullscreen: boolean;
  supported: boolean;
  enter: () => Promise<void>;
  exit: () => Promise<void>;
}

// The window's full-screen state as the interface last learnt it. The host
// cannot be asked synchronously, so this is what screens render from.
let recordedFullscreen = false;
const observers = new Set<FullscreenObserver>();

function record(on: boolean): void {
  recordedFullscreen = on;
  for (const observer of observers) observer();
}

export async function enterFullscreen(): Promise<void> {
  try {
    if (hostAvailable()) {
      await invokeHost("set_fullscreen", { on: true });
      record(true);
      return;
    }
    if (document.fullscreenElement === null) await document.documentElement.requestFullscreen();
  } catch {
    // A refused switch leaves the window as it was; the exam goes on.
  }
}

export async function exitFullscreen(): Promise<void> {
  try {
    if (hostAvailable()) {
      await invokeHost("set_fullscreen", { on: false });
      record(false);
      return;
    }
    if (document.fullscreenElement !== null) await document.exitFullscreen();
  } catch {
    // As above: nothing to report to the user.
  }
}

export function watchFullscreen(observer: FullscreenObserver): Unlisten {
  // A registration of its own, so the same function may watch twice.
  const notify = () => observer();
  let active = true;
  let stopResizes: Unlisten | undefined;
  observers.add(notify);
  document.addEventListener("fullscreenchange", notify);

  if (hostAvailable()) {
    // The user can leave full screen with the system's own controls, which
    // the interface only learns of by asking again after a resize.
    const query = () => {
      void settle(
        invokeHost("is_fullscreen", {}).then((on) => {
          recordedFullscreen = on === true;
          if (active) notify();
        }),
      );
    };
    query();
    void settle(
      listenHost("window-resized", query).then((stop) => {
        if (active) stopResizes = stop;
        else stop();
      }),
    );
  }

  return () => {
    active = false;
    observers.delete(notify);
    document.removeEventListener("fullscreenchange", notify);
    stopResizes?.();
  };
}

export function fullscreenState(): FullscreenState {
  const operations = { enter: enterFullscreen, exit: exitFullscreen };
  if (typeof document === "undefined") return { isFullscreen: false, supported: true, ...operations };
  if (hostAvailable()) return { isFullscreen: recordedFullscreen, supported: true, ...operations };
  return {
    isFullscreen: document.fullscreenElement != null,
    supported: document.fullscreenEnabled === true && typeof document.documentElement.requestFullscreen === "function",
    ...operations,
  };
}
