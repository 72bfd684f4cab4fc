// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { QuestionPaper } from "../paper";
import { preflightAudio } from "./preflightAudio";

// What each file does in the element: becomes playable with a duration, fails,
// or never answers. Whether a real browser reports a length for a file is the
// browser's business; these are the answers the check has to handle.
type Behaviour = { playableWith: number } | "error" | "silent";
const files: Record<string, Behaviour> = {
  "/measured.wav": { playableWith: 3.5 },
  "/unsized.webm": { playableWith: Infinity },
  "/unknown.ogg": { playableWith: NaN },
  "/empty.wav": { playableWith: 0 },
  "/broken.mp3": "error",
  "/stalled.wav": "silent",
};

class FakeAudio {
  duration = NaN;
  preload = "";
  oncanplaythrough: (() => void) | null = null;
  onerror: (() => void) | null = null;
  set src(url: string) {
    const behaviour = files[url];
    if (behaviour === "silent") return;
    queueMicrotask(() => {
      if (behaviour === "error") return this.onerror?.();
      this.duration = behaviour.playableWith;
      this.oncanplaythrough?.();
    });
  }
  removeAttribute() {}
  load() {}
}

const listening = (...urls: string[]) =>
  ({ type: "listening", parts: [], audio: urls.map((url, index) => ({ part: index + 1, url })) }) as unknown as QuestionPaper;

describe("preflightAudio", () => {
  beforeEach(() => vi.stubGlobal("Audio", FakeAudio));
  afterEach(() => vi.unstubAllGlobals());

  it("answers the paper with each recording's measured length", async () => {
    const checked = await preflightAudio(listening("/measured.wav", "/measured.wav"));
    expect(checked.audio?.map((entry) => entry.duration)).toEqual([3.5, 3.5]);
  });

  it.each([
    [[], "Attach a recording before starting Listening."],
    [["/measured.wav", "/unsized.webm"], "Invalid audio duration"],
    [["/unknown.ogg"], "Invalid audio duration"],
    [["/empty.wav"], "Invalid audio duration"],
    [["/measured.wav", "/broken.mp3"], "Cannot play Part 2. Check the attached audio format."],
    [["/measured.wav", "/measured.wav", "/stalled.wav"], "Audio preflight timed out: Part 3"],
  ])("refuses %j with %s", async (urls, failure) => {
    await expect(preflightAudio(listening(...urls), { playableWithinMs: 20 })).rejects.toThrow(failure);
  });
});
