// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

// The recorder is another issue's; here it is only busy or not.
const recorder = vi.hoisted(() => ({ busy: false, stops: 0 }));
vi.mock("../productive/recorderControl", () => ({
  isRecorderBusy: () => recorder.busy,
  stopRecording: async () => {
    recorder.stops++;
  },
}));

import { installExitGuard, linkToHoldBack } from "./exitGuard";

const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function link(href: string, target = ""): HTMLAnchorElement {
  const anchor = document.createElement("a");
  anchor.href = href;
  if (target !== "") anchor.target = target;
  anchor.innerHTML = "<span>Library</span>";
  document.body.append(anchor);
  return anchor;
}

// A click as the page would see it; `cancelled` when a handler before the
// guard's turn already cancelled it.
function clickEvent(cancelled: boolean): MouseEvent {
  const event = new MouseEvent("click", { bubbles: true, cancelable: true });
  if (cancelled) event.preventDefault();
  return event;
}

beforeEach(() => {
  recorder.busy = false;
  recorder.stops = 0;
  document.body.innerHTML = "";
});

describe("linkToHoldBack", () => {
  it.each([
    { why: "a same-origin link while recording", busy: true, href: "/", target: "", cancelled: false, held: true },
    { why: "a link while nothing records", busy: false, href: "/", target: "", cancelled: false, held: false },
    { why: "a link to a new window", busy: true, href: "/history", target: "_blank", cancelled: false, held: false },
    { why: "a link to another origin", busy: true, href: "https://elsewhere.invalid/", target: "", cancelled: false, held: false },
    { why: "a click already cancelled", busy: true, href: "/", target: "", cancelled: true, held: false },
    { why: "a link into the interface in the same frame", busy: true, href: "/mistakes", target: "_self", cancelled: false, held: true },
  ])("$why: held back = $held", ({ busy, href, target, cancelled, held }) => {
    const anchor = link(href, target);
    const event = clickEvent(cancelled);
    // The click lands on the link's inner text, as a person's does.
    Object.defineProperty(event, "target", { value: anchor.firstElementChild });
    expect(linkToHoldBack(event, window.location.origin, busy)).toBe(held ? anchor : null);
  });

  it("ignores clicks outside links", () => {
    const button = document.createElement("button");
    document.body.append(button);
    const event = clickEvent(false);
    Object.defineProperty(event, "target", { value: button });
    expect(linkToHoldBack(event, window.location.origin, true)).toBeNull();
  });
});

describe("installExitGuard", () => {
  let remove = () => {};
  afterEach(() => remove());

  it("cancels a held-back click before the page's handlers, finishes, then loads the link afresh", async () => {
    let finished = () => {};
    const reloads: string[] = [];
    remove = installExitGuard({ finish: () => new Promise<void>((resolve) => (finished = resolve)), reload: (a) => reloads.push(a) });
    recorder.busy = true;
    const anchor = link("/history");
    const pageHandler = vi.fn();
    anchor.addEventListener("click", pageHandler);
    const event = clickEvent(false);
    anchor.firstElementChild!.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(pageHandler).not.toHaveBeenCalled();
    await settle();
    expect(reloads).toEqual([]);
    finished();
    await settle();
    expect(reloads).toEqual([anchor.href]);
  });

  it("stays put when finishing fails, and lets clicks through when nothing records", async () => {
    const reloads: string[] = [];
    remove = installExitGuard({ finish: () => Promise.reject(new Error("disk full")), reload: (a) => reloads.push(a) });
    recorder.busy = true;
    const anchor = link("/history");
    anchor.click();
    await settle();
    expect(reloads).toEqual([]);

    recorder.busy = false;
    const event = clickEvent(false);
    anchor.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
  });

  it("asks before the page is left while recording, and starts stopping the recording", () => {
    remove = installExitGuard({ finish: async () => {}, reload: () => {} });
    const idle = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(idle);
    expect([idle.defaultPrevented, recorder.stops]).toEqual([false, 0]);

    recorder.busy = true;
    const leaving = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(leaving);
    expect([leaving.defaultPrevented, recorder.stops]).toEqual([true, 1]);
  });

  it("removes every guard with the function it returns", async () => {
    const reloads: string[] = [];
    installExitGuard({ finish: async () => {}, reload: (a) => reloads.push(a) })();
    recorder.busy = true;
    const event = clickEvent(false);
    link("/history").dispatchEvent(event);
    await settle();
    expect([event.defaultPrevented, reloads]).toEqual([false, []]);
  });
});
