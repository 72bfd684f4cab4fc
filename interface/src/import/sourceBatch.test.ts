import { describe, expect, it, vi } from "vitest";
import type { JsonSourceOutcome } from "./singleSectionOperations";
import { imageWarning, largestSourceFile, runSourceBatch, type BatchOperations } from "./sourceBatch";
import type { SectionChoice } from "./testPackage";

// A file of that name and size whose bytes must never be read.
function file(name: string, size = 10): File {
  return { name, size, type: "" } as File;
}

// Stand-ins for the engine: JSON files named "<kind>-<section>.json" are
// applied as that kind, a paper choosing its section; "bad.json" fails.
function engine() {
  let refs = 0;
  const calls: string[] = [];
  const operations: BatchOperations = {
    readBundle: vi.fn(async (zip: File) => {
      calls.push("bundle " + zip.name);
      return { package: "from " + zip.name, media: [{ ref: "asset:" + zip.name, type: "image/png", size: 1 }] };
    }),
    storeMedia: vi.fn(async (medium: File) => {
      calls.push("store " + medium.name);
      return "asset:" + ++refs;
    }),
    extract: vi.fn(async (source: File) => {
      calls.push("extract " + source.name);
      return { text: "text of " + source.name, warnings: ["warning of " + source.name] };
    }),
    applyJson: vi.fn(async (pkg: string, text: string, section: SectionChoice): Promise<JsonSourceOutcome> => {
      if (text === "text of bad.json") throw new Error("JSON does not match metadata, questions, or answer-key format.");
      const [kind, named] = text.replace("text of ", "").replace(".json", "").split("-");
      const after = kind === "paper" ? (named as SectionChoice) : section;
      return { kind: kind as JsonSourceOutcome["kind"], package: `${pkg} + ${kind} in ${after}`, section: after };
    }),
  };
  return { operations, calls };
}

const start = { packageText: "P", section: "reading" as SectionChoice };

describe("runSourceBatch", () => {
  it("applies a Listening paper and then its key, choosing Listening at once", async () => {
    const { operations } = engine();
    const chosen: SectionChoice[] = [];
    const result = await runSourceBatch(
      [file("paper-listening.json"), file("key-x.json")],
      start,
      operations,
      (section) => chosen.push(section),
    );
    expect(chosen).toEqual(["listening"]);
    expect(operations.applyJson).toHaveBeenLastCalledWith("P + paper in listening", "text of key-x.json", "listening");
    expect(result).toEqual({
      packageText: "P + paper in listening + key in listening",
      extractedText: null,
      warnings: ["warning of paper-listening.json", "warning of key-x.json"],
      media: [],
      bundleMedia: "unchanged",
    });
  });

  it("numbers the batch's media from 1, joins its texts and warns once about images", async () => {
    const { operations } = engine();
    const result = await runSourceBatch(
      [file("a.TXT"), file("one.MP3"), file("chart.jpeg"), file("b.pdf")],
      start,
      operations,
      () => {},
    );
    expect(result.media).toEqual([
      { name: "one.MP3", ref: "asset:1", kind: "audio", part: 1 },
      { name: "chart.jpeg", ref: "asset:2", kind: "image", part: 2 },
    ]);
    expect(result.extractedText).toBe("text of a.TXT\n\ntext of b.pdf");
    expect(result.warnings).toEqual(["warning of a.TXT", "warning of b.pdf", imageWarning]);
    // Each batch numbers its own media.
    const next = await runSourceBatch([file("later.wav")], start, operations, () => {});
    expect(next.media).toEqual([{ name: "later.wav", ref: "asset:3", kind: "audio", part: 1 }]);
    expect(next.warnings).toEqual([]);
  });

  it.each([
    [["t.zip", "package-x.json"], "bundle"],
    [["package-x.json", "t.zip"], "bundle"],
    [["package-x.json"], null],
    [["paper-reading.json"], "unchanged"],
  ])("after %j the bundle media are %s", async (names, expected) => {
    const { operations } = engine();
    const result = await runSourceBatch(names.map((name) => file(name)), start, operations, () => {});
    const bundle = [{ ref: "asset:t.zip", type: "image/png", size: 1 }];
    expect(result.bundleMedia).toEqual(expected === "bundle" ? bundle : expected);
  });

  it("refuses a file over 300 MB before reading any file after the ones before it", async () => {
    const { operations, calls } = engine();
    const batch = [file("first.txt"), file("huge.pdf", largestSourceFile + 1), file("later.txt")];
    await expect(runSourceBatch(batch, start, operations, () => {})).rejects.toThrow(
      "huge.pdf is larger than 300 MB. Split it before import.",
    );
    expect(calls).toEqual(["extract first.txt"]);
    const exactly = await runSourceBatch([file("edge.txt", largestSourceFile)], start, operations, () => {});
    expect(exactly.extractedText).toBe("text of edge.txt");
  });

  it("keeps a section chosen before a later file failed", async () => {
    const { operations } = engine();
    const chosen: SectionChoice[] = [];
    await expect(
      runSourceBatch([file("paper-listening.json"), file("bad.json")], start, operations, (s) => chosen.push(s)),
    ).rejects.toThrow("JSON does not match");
    expect(chosen).toEqual(["listening"]);
  });
});
