import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Countdown, remainingSeconds, type VisibilitySource } from "./countdown";

// The exam time is a plain number the tests move by hand, independent of the
// fake timers, so a jump of the clock between two ticks can be shown.
class FakeVisibility implements VisibilitySource {
  listeners = new Set<() => void>();
  addEventListener(_type: "visibilitychange", listener: () => void) {
    this.listeners.add(listener);
  }
  removeEventListener(_type: "visibilitychange", listener: () => void) {
    this.listeners.delete(listener);
  }
  change() {
    for (const listener of [...this.listeners]) listener();
  }
}

let examTime: number;
let visibility: FakeVisibility;
let shown: number[];
let onZero: ReturnType<typeof vi.fn<() => void>>;

function countdown(): Countdown {
  return new Countdown({ now: () => examTime, onRemaining: (s) => shown.push(s), onZero, visibility });
}

// Advances the exam time together with the timers, as a real clock would.
function elapse(ms: number) {
  examTime += ms;
  vi.advanceTimersByTime(ms);
}

beforeEach(() => {
  vi.useFakeTimers();
  examTime = 1_000_000;
  visibility = new FakeVisibility();
  shown = [];
  onZero = vi.fn<() => void>();
});

afterEach(() => vi.useRealTimers());

describe("remainingSeconds", () => {
  it.each([
    [5000, 0, 5],
    [5000, 1, 5],
    [5000, 4001, 1],
    [5000, 5000, 0],
    [5000, 9000, 0],
  ])("end %s at %s leaves %s", (end, now, seconds) => {
    expect(remainingSeconds(end, now)).toBe(seconds);
  });
});

describe("Countdown", () => {
  it("counts down every 250 ms and fires exactly once at zero", () => {
    const c = countdown();
    c.setEndTime(examTime + 1000);
    expect(shown).toEqual([1]);
    elapse(750);
    expect(c.remainingSeconds).toBe(1);
    expect(onZero).not.toHaveBeenCalled();
    elapse(250);
    expect(c.remainingSeconds).toBe(0);
    expect(onZero).toHaveBeenCalledTimes(1);
    elapse(5000);
    visibility.change();
    expect(onZero).toHaveBeenCalledTimes(1);
  });

  it("fires at once for an end time already past", () => {
    const c = countdown();
    c.setEndTime(examTime - 60_000);
    expect(c.remainingSeconds).toBe(0);
    expect(onZero).toHaveBeenCalledTimes(1);
  });

  it("recomputes when the page is shown again, without waiting for a tick", () => {
    const c = countdown();
    c.setEndTime(examTime + 600_000);
    // The clock moved ten minutes while the timers were held back.
    examTime += 599_000;
    visibility.change();
    expect(c.remainingSeconds).toBe(1);
    examTime += 1000;
    visibility.change();
    expect(onZero).toHaveBeenCalledTimes(1);
  });

  it("restarts with a new end time and can fire once more for it", () => {
    const c = countdown();
    c.setEndTime(examTime);
    expect(onZero).toHaveBeenCalledTimes(1);
    c.setEndTime(examTime + 2000);
    expect(c.remainingSeconds).toBe(2);
    elapse(2000);
    expect(onZero).toHaveBeenCalledTimes(2);
    expect(vi.getTimerCount()).toBe(1);
  });

  it("does not fire again when the same end time comes back", () => {
    const c = countdown();
    const end = examTime;
    c.setEndTime(end);
    c.setEndTime(null);
    c.setEndTime(end);
    c.setEndTime(end);
    expect(onZero).toHaveBeenCalledTimes(1);
  });

  it("computes nothing without an end time and keeps the last value when one is taken away", () => {
    const now = vi.fn(() => examTime);
    const c = new Countdown({ now, onRemaining: (s) => shown.push(s), onZero, visibility });
    c.setEndTime(undefined);
    elapse(1000);
    expect(now).not.toHaveBeenCalled();
    expect(c.remainingSeconds).toBe(0);
    expect(vi.getTimerCount()).toBe(0);

    c.setEndTime(examTime + 30_000);
    elapse(10_000);
    c.setEndTime(null);
    const calls = now.mock.calls.length;
    elapse(60_000);
    visibility.change();
    expect(now).toHaveBeenCalledTimes(calls);
    expect(c.remainingSeconds).toBe(20);
    expect(onZero).not.toHaveBeenCalled();
  });

  it("leaves no timer and no listener behind when stopped", () => {
    const c = countdown();
    c.setEndTime(examTime + 5000);
    c.stop();
    expect(vi.getTimerCount()).toBe(0);
    expect(visibility.listeners.size).toBe(0);
    elapse(10_000);
    expect(onZero).not.toHaveBeenCalled();
  });
});
