import { describe, expect, it } from "vitest";
import { reachedSpokenMoment } from "./spokenMoments";

describe("reachedSpokenMoment", () => {
  const cases: [string, number | null, number, boolean][] = [
    ["the start, whatever is left", null, 3600, true],
    ["the start inside the final minute", null, 42, true],
    ["an ordinary second", 905, 904, false],
    ["ten minutes left", 601, 600, true],
    ["the second after ten minutes", 600, 599, false],
    ["five minutes left", 301, 300, true],
    ["one minute left", 61, 60, true],
    ["a second inside the final minute", 45, 44, false],
    ["thirty seconds", 31, 30, true],
    ["ten seconds", 11, 10, true],
    ["the end", 1, 0, true],
    ["the end seen again", 0, 0, false],
    ["a jump over a moment still speaks it", 35, 25, true],
    ["the same second again", 30, 30, false],
    ["time given back (a resumed pause) is no moment", 20, 40, false],
  ];

  it.each(cases)("%s", (_name, previous, current, spoken) => {
    expect(reachedSpokenMoment(previous, current)).toBe(spoken);
  });

  it("speaks four times in the final minute, second by second", () => {
    let previous: number | null = 61;
    let spoken = 0;
    for (let second = 60; second >= 0; second--) {
      if (reachedSpokenMoment(previous, second)) spoken++;
      previous = second;
    }
    expect(spoken).toBe(4);
  });
});
