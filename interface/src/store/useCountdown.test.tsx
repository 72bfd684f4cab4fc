// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ExamTimeContext } from "./examTime";
import { useCountdown } from "./useCountdown";

let examTime: number;
let root: HTMLElement;
const now = vi.fn(() => examTime);

function Clock(props: { endTime: number | null | undefined; onZero: () => void }) {
  const remaining = useCountdown(props.endTime, props.onZero);
  return <output>{remaining}</output>;
}

function show(endTime: number | null | undefined, onZero: () => void) {
  act(() => {
    render(
      <ExamTimeContext.Provider value={now}>
        <Clock endTime={endTime} onZero={onZero} />
      </ExamTimeContext.Provider>,
      root,
    );
  });
}

const shown = () => Number(root.querySelector("output")?.textContent);

function elapse(ms: number) {
  act(() => {
    examTime += ms;
    vi.advanceTimersByTime(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  examTime = 5_000_000;
  now.mockClear();
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.useRealTimers();
});

describe("useCountdown", () => {
  it("shows the seconds left and calls the onZero passed last, once", () => {
    const first = vi.fn();
    const second = vi.fn();
    const end = examTime + 2000;
    show(end, first);
    expect(shown()).toBe(2);
    elapse(1000);
    expect(shown()).toBe(1);
    show(end, second);
    elapse(1000);
    expect(shown()).toBe(0);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledTimes(1);
    elapse(3000);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it("fires at once for an end time already past", () => {
    const onZero = vi.fn();
    show(examTime - 1, onZero);
    expect(shown()).toBe(0);
    expect(onZero).toHaveBeenCalledTimes(1);
  });

  it("restarts with a new end time", () => {
    const onZero = vi.fn();
    const end = examTime + 1000;
    show(end, onZero);
    elapse(1000);
    expect(onZero).toHaveBeenCalledTimes(1);
    show(end + 60_000, onZero);
    expect(shown()).toBe(60);
    elapse(60_000);
    expect(onZero).toHaveBeenCalledTimes(2);
  });

  it("recomputes when the page becomes visible again", () => {
    show(examTime + 600_000, () => {});
    act(() => {
      examTime += 120_000;
      document.dispatchEvent(new Event("visibilitychange"));
    });
    expect(shown()).toBe(480);
  });

  it("computes nothing without an end time, and keeps its value when paused", () => {
    const onZero = vi.fn();
    show(null, onZero);
    elapse(5000);
    expect(shown()).toBe(0);
    expect(now).not.toHaveBeenCalled();

    show(examTime + 90_000, onZero);
    elapse(30_000);
    show(undefined, onZero);
    elapse(120_000);
    expect(shown()).toBe(60);
    expect(onZero).not.toHaveBeenCalled();
  });

  it("stops its timers when the screen closes", () => {
    const onZero = vi.fn();
    show(examTime + 1000, onZero);
    act(() => render(null, root));
    expect(vi.getTimerCount()).toBe(0);
    const calls = now.mock.calls.length;
    elapse(5000);
    act(() => {
      document.dispatchEvent(new Event("visibilitychange"));
    });
    expect(now).toHaveBeenCalledTimes(calls);
    expect(onZero).not.toHaveBeenCalled();
  });
});
