import { isRecorderBusy, stopRecording } from "../productive/recorderControl";
import { callEngine } from "./engine";
import { answerExitRequests } from "./exitAnswer";
import { hostAvailable, type Unlisten } from "./host";
import { settle } from "./settle";

// What must happen before the interface may go away: the recording is
// stopped and saved, then every queued write has landed. A failure of
// either rejects, and whoever asked leaves everything as it is.
export async function finishBeforeLeaving(): Promise<void> {
  await stopRecording();
  await callEngine("flushWrites");
}

// The link a click would follow that must wait for the recording, or null.
// Only a same-window link into the interface itself is held back: a new
// window leaves this page running, and another origin is not ours to guard.
export function linkToHoldBack(event: MouseEvent, origin: string, recorderBusy: boolean): HTMLAnchorElement | null {
  if (event.defaultPrevented || !recorderBusy) return null;
  const target = event.target;
  if (!(target instanceof Element)) return null;
  const link = target.closest("a[href]");
  if (!(link instanceof HTMLAnchorElement)) return null;
  if (link.target === "_blank") return null;
  let address: URL;
  try {
    address = new URL(link.href, document.baseURI);
  } catch {
    return null;
  }
  return address.origin === origin ? link : null;
}

export interface ExitGuardParts {
  finish: () => Promise<void>;
  // Loads an address afresh: start-up runs again on the new page.
  reload: (address: string) => void;
}

const defaultParts: ExitGuardParts = {
  finish: finishBeforeLeaving,
  reload: (address) => window.location.assign(address),
};

// Installs the three guards on the ways out: links, leaving the page, and
// the window host's exit request. The returned function removes all three.
export function installExitGuard(parts: ExitGuardParts = defaultParts): Unlisten {
  const onClick = (event: MouseEvent) => {
    const link = linkToHoldBack(event, window.location.origin, isRecorderBusy());
    if (link === null) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    const address = link.href;
    // A failed finish leaves the page where it is; its cause shows in the
    // save indicator or the recorder's error.
    void settle(parts.finish().then(() => parts.reload(address)));
  };
  // The platform asks the user to confirm; meanwhile the recording is
  // stopped, so that what was said is saved whichever way the user answers.
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    if (!isRecorderBusy()) return;
    event.preventDefault();
    event.returnValue = "";
    void settle(stopRecording());
  };
  // Capture phase, on the window: the guard sees a click before any handler
  // of the page's own, which may otherwise navigate first.
  window.addEventListener("click", onClick, true);
  window.addEventListener("beforeunload", onBeforeUnload);
  const stopAnswering = hostAvailable() ? answerExitRequests(parts.finish) : () => {};
  return () => {
    window.removeEventListener("click", onClick, true);
    window.removeEventListener("beforeunload", onBeforeUnload);
    stopAnswering();
  };
}
