import { describe, expect, it } from "vitest";
import { playbackStart, seekTarget } from "./playbackStart";

const measured = [
  { part: 1, url: "/one.m4a", duration: 200 },
  { part: 2, url: "/two.m4a", duration: 300 },
  { part: 3, url: "/three.m4a", duration: 250 },
];
const unmeasured = measured.map(({ part, url }) => ({ part, url }));
const startedAt = 1_000_000;
// Recording 2 (index 1) was 100 s in when the window closed: 300 s after the start.
const closedAt = startedAt + 300_000;

describe("where a recording starts", () => {
  it.each([
    ["a mock reopened 60 s later resumes recording 2 about 160 s in", "mock", measured, 1, closedAt + 60_000, false,
      { kind: "play", offset: 160 }],
    ["a mock reopened after recording 2 ended moves on", "mock", measured, 1, closedAt + 250_000, false,
      { kind: "switch", index: 2 }],
    ["a mock reopened after all the audio moves past the last", "mock", measured, 1, startedAt + 800_000, false,
      { kind: "switch", index: 3 }],
    ["past the last recording nothing plays", "mock", measured, 3, startedAt + 800_000, false, { kind: "finished" }],
    ["a mock whose recordings were never measured keeps the stored position", "mock", unmeasured, 1,
      closedAt + 60_000, false, { kind: "play", offset: 100 }],
    ["practice resumes where it stopped, whatever the clock", "practice", measured, 1, closedAt + 60_000, false,
      { kind: "play", offset: 100 }],
    ["a recording reached by the previous one ending starts at 0", "mock", measured, 1, closedAt + 60_000, true,
      { kind: "play", offset: 0 }],
  ] as const)("%s", (_, mode, audio, index, now, fromTheBeginning, expected) => {
    const session = { mode, startedAt, audioOffset: 100 } as const;
    expect(playbackStart(audio, index, session, fromTheBeginning, now)).toMatchObject(expected);
  });

  it("before the start a mock begins at the first recording's start", () => {
    const session = { mode: "mock", startedAt, audioOffset: 0 } as const;
    expect(playbackStart(measured, 0, session, false, startedAt - 5_000)).toMatchObject({ kind: "play", offset: 0 });
  });

  it.each([
    [100, 300, 100],
    // A stored position past the end starts just before it, so it ends at once.
    [400, 300, 299.99],
    [-4, 300, 0],
    [50, Number.NaN, 50],
  ])("offset %s in a recording of %s s seeks to %s", (offset, duration, target) => {
    expect(seekTarget(offset, duration)).toBeCloseTo(target, 6);
  });
});
