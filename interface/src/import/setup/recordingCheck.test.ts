// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { checkRecordings, type MediaElement, type RecordingState } from "./recordingCheck";

vi.mock("../../shell/engine", () => ({ callEngine: () => Promise.reject(new Error("nothing is stored")) }));

// An element that answers only when the test makes it.
class FakeElement {
  preload = "";
  src = "";
  loads = 0;
  oncanplay: (() => void) | null = null;
  oncanplaythrough: (() => void) | null = null;
  onerror: (() => void) | null = null;
  removeAttribute(name: string) {
    if (name === "src") this.src = "";
  }
  load() {
    this.loads++;
  }
}

let elements: FakeElement[];
let reports: [string, RecordingState][];
const report = (address: string, state: RecordingState) => reports.push([address, state]);
const make = () => {
  const element = new FakeElement();
  elements.push(element);
  return element as unknown as MediaElement;
};
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));
const elementFor = (address: string) => elements.find((element) => element.src === address)!;

beforeEach(() => {
  elements = [];
  reports = [];
});

describe("the recordings check", () => {
  it("loads each address once, whole, and reports its first outcome", async () => {
    checkRecordings(["/a.m4a", "/b.m4a", "/a.m4a", "/c.m4a"], report, make);
    await settled();
    expect(elements.map((element) => [element.src, element.preload])).toEqual([
      ["/a.m4a", "auto"],
      ["/b.m4a", "auto"],
      ["/c.m4a", "auto"],
    ]);
    const [a, b, c] = ["/a.m4a", "/b.m4a", "/c.m4a"].map(elementFor);
    a.oncanplay?.();
    a.onerror?.();
    b.onerror?.();
    c.oncanplaythrough?.();
    expect(reports).toEqual([
      ["/a.m4a", "ok"],
      ["/b.m4a", "failed"],
      ["/c.m4a", "ok"],
    ]);
    // An element that has answered lets go of its file.
    expect(elements.map((element) => [element.src, element.loads])).toEqual([
      ["", 1],
      ["", 1],
      ["", 1],
    ]);
  });

  it("hears nothing once stopped, and stops every element still loading", async () => {
    const stop = checkRecordings(["/early.m4a", "/late.m4a"], report, make);
    await settled();
    elementFor("/early.m4a").oncanplay?.();
    const late = elementFor("/late.m4a");
    const lateError = late.onerror;
    stop();
    lateError?.();
    expect(reports).toEqual([["/early.m4a", "ok"]]);
    expect(late.src).toBe("");
    expect(late.loads).toBe(1);
  });

  it("starts no element for a check stopped before it began", async () => {
    const stop = checkRecordings(["/a.m4a"], report, make);
    stop();
    await settled();
    expect(elements).toEqual([]);
    expect(reports).toEqual([]);
  });

  it("fails a stored file at once: nothing is loaded through the local store", async () => {
    checkRecordings(["asset:part1", "recording:x"], report, make);
    await settled();
    expect(reports).toEqual([
      ["asset:part1", "failed"],
      ["recording:x", "failed"],
    ]);
    expect(elements).toEqual([]);
  });
});
