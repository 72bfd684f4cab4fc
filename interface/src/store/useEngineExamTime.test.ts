import { afterEach, describe, expect, it, vi } from "vitest";
import { anchoredExamTime } from "./useEngineExamTime";

let wall = 0;
let monotonic = 0;

function clocks(wallMs: number, monotonicMs: number) {
  wall = wallMs;
  monotonic = monotonicMs;
  vi.spyOn(Date, "now").mockImplementation(() => wall);
  vi.spyOn(performance, "now").mockImplementation(() => monotonic - performance.timeOrigin);
}

afterEach(() => {
  vi.restoreAllMocks();
});

describe("anchoredExamTime", () => {
  it("runs on from the engine's reading at the page's monotonic rate, even when the wall clock is set back", () => {
    clocks(1_000_000, 1_000_000);
    // The engine stands an hour ahead: a session restored after the wall
    // clock had been set back.
    const now = anchoredExamTime(1_000_000 + 3_600_000, 999_950, 1_000_050);
    expect(now()).toBe(4_600_000);
    monotonic += 2_000;
    wall -= 60_000;
    expect(now()).toBe(4_602_000);
  });

  it("never lags the wall clock set forward and never goes back", () => {
    clocks(1_000_000, 1_000_000);
    const now = anchoredExamTime(1_000_000, 1_000_000, 1_000_000);
    wall += 600_000;
    expect(now()).toBe(1_600_000);
    wall -= 600_000;
    monotonic += 1_000;
    expect(now()).toBe(1_600_000);
  });

  it("follows a later anchor ahead, never back", () => {
    clocks(1_000_000, 1_000_000);
    const now = anchoredExamTime(1_000_000, 1_000_000, 1_000_000);
    monotonic += 1_000;
    // The engine's clock was moved five minutes ahead.
    now.reanchor(1_301_000, 1_001_000, 1_001_000);
    expect(now()).toBe(1_301_000);
    monotonic += 1_000;
    expect(now()).toBe(1_302_000);
    // A reading a little behind (the call's own delay) takes nothing back.
    now.reanchor(1_301_500, 1_002_000, 1_002_000);
    expect(now()).toBe(1_302_000);
  });
});
