import { describe, expect, it } from "vitest";
import { formatClock, formatDuration } from "./clockFormat";

describe("formatClock", () => {
  it.each([
    [0, "00:00"],
    [65, "01:05"],
    [-5, "00:00"],
    [599, "09:59"],
    [3599, "59:59"],
    [7200, "120:00"],
    [61.9, "01:01"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});

describe("formatDuration", () => {
  it.each([
    [3600, "1 hour"],
    [7200, "2 hours"],
    [5400, "1h 30m"],
    [2400, "40 minutes"],
    [60, "1 minutes"],
    [20, "0 minutes"],
    [30, "1 minutes"],
    // 59.5 minutes round to an hour before the hour test.
    [3570, "1 hour"],
    [3569, "59 minutes"],
    [3660, "1h 1m"],
    [10800, "3 hours"],
  ])("%s seconds read %s", (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});
