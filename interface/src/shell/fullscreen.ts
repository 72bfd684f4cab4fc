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

async function switchFullscreen(on: boolean): Promise<void> {
  if (hostAvailable()) {
    await invokeHost("set_fullscreen", { on });
    record(on);
    return;
  }
  if (on && document.fullscreenElement === null) await document.documentElement.requestFullscreen();
  if (!on && document.fullscreenElement !== null) await document.exitFullscreen();
}

// A refused switch leaves the window as it was and is not reported: the exam
// goes on, and the full-screen bar still offers the switch.
export function enterFullscreen(): Promise<void> {
  return settle(switchFullscreen(true));
}

export function exitFullscreen(): Promise<void> {
  return settle(switchFullscreen(false));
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
