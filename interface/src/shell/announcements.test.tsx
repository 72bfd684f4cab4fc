// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CountdownAnnouncement } from "./CountdownAnnouncement";
import { SettledAnnouncement, settleMs } from "./SettledAnnouncement";

let root: HTMLElement;

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.useRealTimers();
});

const region = (live: "polite" | "assertive") => root.querySelector(`[aria-live="${live}"]`)!.textContent;

describe("CountdownAnnouncement", () => {
  const show = (remaining: number | null, urgent = false) =>
    act(() => render(<CountdownAnnouncement text={`left ${remaining}`} remaining={remaining} urgent={urgent} />, root));

  it("says the start, then only the spoken moments, the final minute assertively", () => {
    show(605);
    expect(region("polite")).toBe("left 605");
    show(604);
    show(601);
    expect(region("polite")).toBe("left 605");
    show(600);
    expect(region("polite")).toBe("left 600");
    show(61);
    show(60, true);
    expect([region("polite"), region("assertive")]).toEqual(["", "left 60"]);
    show(59, true);
    expect(region("assertive")).toBe("left 60");
    show(0, true);
    expect(region("assertive")).toBe("left 0");
  });

  it("says a new clock as it starts", () => {
    const stage = (clock: string, remaining: number) =>
      act(() => render(<CountdownAnnouncement text={`${clock} ${remaining}`} remaining={remaining} urgent={false} clock={clock} />, root));
    stage("preparation", 45);
    stage("speaking", 120);
    expect(region("polite")).toBe("speaking 120");
    stage("speaking", 119);
    expect(region("polite")).toBe("speaking 120");
  });

  it("says the time again when a stopped clock runs again", () => {
    show(500);
    show(null);
    expect(region("polite")).toBe("left 500");
    show(499);
    expect(region("polite")).toBe("left 499");
  });
});

describe("SettledAnnouncement", () => {
  const show = (text: string) => act(() => render(<SettledAnnouncement text={text} />, root));

  it("reads a text only once it has held, and never a flicker that came back", () => {
    vi.useFakeTimers();
    show("Saved locally");
    show("Saving…");
    act(() => void vi.advanceTimersByTime(settleMs / 2));
    show("Saved locally");
    act(() => void vi.advanceTimersByTime(settleMs * 2));
    expect(region("polite")).toBe("Saved locally");
    show("Words: 1");
    show("Words: 2");
    act(() => void vi.advanceTimersByTime(settleMs - 1));
    expect(region("polite")).toBe("Saved locally");
    act(() => void vi.advanceTimersByTime(1));
    expect(region("polite")).toBe("Words: 2");
  });

  it("never reads a passing text, however long it shows", () => {
    vi.useFakeTimers();
    show("Saved locally");
    act(() => render(<SettledAnnouncement text="Saving…" passing />, root));
    act(() => void vi.advanceTimersByTime(settleMs * 5));
    expect(region("polite")).toBe("Saved locally");
  });
});
