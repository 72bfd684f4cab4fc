import { describe, expect, it } from "vitest";
import { locateOffset } from "./locateOffset";

describe("locateOffset", () => {
  it.each([
    [75, { index: 2, offset: 5 }],
    [-3, { index: 0, offset: 0 }],
    [120, { index: 3, offset: 0 }],
    [0, { index: 0, offset: 0 }],
    [29.5, { index: 0, offset: 29.5 }],
    // A boundary belongs to the next recording.
    [30, { index: 1, offset: 0 }],
    [119, { index: 2, offset: 49 }],
  ])("elapsed %s in [30, 40, 50] is %o", (elapsed, location) => {
    expect(locateOffset([30, 40, 50], elapsed)).toEqual(location);
  });

  it("skips recordings of no length and places anything in an empty list past its end", () => {
    expect(locateOffset([0, 10], 0)).toEqual({ index: 1, offset: 0 });
    expect(locateOffset([], 5)).toEqual({ index: 0, offset: 0 });
  });
});
