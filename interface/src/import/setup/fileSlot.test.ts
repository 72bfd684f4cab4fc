import { describe, expect, it, vi } from "vitest";
import { slotReader, slotStatus, type FileSlot } from "./fileSlot";
import type { DocumentReading } from "./readDocuments";

vi.mock("../../shell/engine", () => ({ callEngine: () => Promise.reject(new Error("not in these tests")) }));

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

describe("a file slot", () => {
  it.each<[string, FileSlot<string>, string]>([
    ["nothing read", { filename: null, value: null, issues: [] }, "empty"],
    ["a usable document", { filename: "a.json", value: "paper", issues: [{ level: "warning", message: "w" }] }, "ok"],
    ["a blocked document", { filename: "a.json", value: null, issues: [{ level: "error", message: "e" }] }, "error"],
  ])("with %s reads as %s", (_, slot, status) => {
    expect(slotStatus(slot)).toBe(status);
  });

  it("shows only the newest text, however the readings finish", async () => {
    const readings = new Map<string, ReturnType<typeof deferred<DocumentReading<string>>>>();
    const shown: FileSlot<string>[] = [];
    const take = slotReader<string>(
      (text) => {
        const reading = deferred<DocumentReading<string>>();
        readings.set(text, reading);
        return reading.promise;
      },
      (slot) => shown.push(slot),
    );
    const older = take("old", "old.json");
    const newer = take("new", "new.json");
    readings.get("new")!.resolve({ value: null, issues: [{ level: "error", message: "Not valid JSON — x" }] });
    await newer;
    readings.get("old")!.resolve({ value: "old paper", issues: [] });
    await older;
    expect(shown).toEqual([
      { filename: "new.json", value: null, issues: [{ level: "error", message: "Not valid JSON — x" }] },
    ]);
  });

  it("keeps the file name and shows an engine failure as the file's finding", async () => {
    const shown: FileSlot<string>[] = [];
    const failure = new Error("The engine could not run \"lintPaper\" (status 500).");
    await slotReader<string>(() => Promise.reject(failure), (slot) => shown.push(slot))("{}", "pasted JSON");
    expect(shown).toEqual([
      {
        filename: "pasted JSON",
        value: null,
        issues: [{ level: "error", message: 'Error: The engine could not run "lintPaper" (status 500).' }],
      },
    ]);
  });
});
