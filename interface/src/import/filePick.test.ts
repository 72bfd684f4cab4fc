import { describe, expect, it, vi } from "vitest";
import { pickedName, readPick, type PickOperations } from "./filePick";
import { largestSourceFile } from "./sourceBatch";
import type { AddedFile, Assignment } from "./wholeTestOperations";

function file(name: string, size = 10, webkitRelativePath = ""): File {
  return { name, size, type: "", webkitRelativePath } as File;
}

// Stand-ins for the engine: "*.mp3" is staged as a medium, "shared*" is a
// complete package with details, "bad*" fails; everything else is text.
// Answers come back in the reverse order of the calls, as concurrent reads
// may finish.
function engine() {
  const discarded: string[][] = [];
  const added: string[] = [];
  const operations: PickOperations = {
    add: vi.fn(async (_picked: File, name: string): Promise<AddedFile> => {
      added.push(name);
      await new Promise((resolve) => setTimeout(resolve, 100 - added.length * 10));
      if (name.includes("bad")) throw new Error(name + ": cannot be read");
      const section: Assignment = name.startsWith("shared") ? "shared" : "reading";
      const media = name.endsWith(".mp3");
      const answer: AddedFile = {
        file: {
          name,
          section,
          classification: { section, confidence: 0.95, reason: "File name" },
          manuallyAssigned: false,
          kind: media ? "media" : "text",
          ...(media ? { ref: "asset:" + name, type: "audio/mpeg", part: 1 } : { text: "" }),
        },
      };
      if (section === "shared") answer.details = { book: name, test: 2, title: "T", module: "Academic" };
      return answer;
    }),
    discard: vi.fn(async (refs: string[]) => {
      discarded.push(refs);
    }),
  };
  return { operations, discarded, added };
}

describe("readPick", () => {
  it("keeps the order of the pick whatever order the answers come in", async () => {
    const { operations } = engine();
    const pick = await readPick([file("a.txt"), file("b.mp3"), file("c.txt")], operations);
    expect(pick.files.map((one) => one.name)).toEqual(["a.txt", "b.mp3", "c.txt"]);
    expect(pick.details).toBeNull();
  });

  it("names the files of a folder pick by their paths inside it", async () => {
    const { operations, added } = engine();
    await readPick([file("x.txt", 10, "Test 1/Reading/x.txt"), file("y.txt")], operations);
    expect(added).toEqual(["Test 1/Reading/x.txt", "y.txt"]);
    expect(pickedName(file("z.txt", 1, "F/z.txt"))).toBe("F/z.txt");
  });

  it("takes the details of the first complete package file", async () => {
    const { operations } = engine();
    const pick = await readPick([file("a.txt"), file("shared-1.json"), file("shared-2.json")], operations);
    expect(pick.details?.book).toBe("shared-1.json");
  });

  it("fails as a whole at the first failing file and drops what the others staged", async () => {
    const { operations, discarded } = engine();
    await expect(
      readPick([file("a.mp3"), file("bad-1.txt"), file("b.mp3"), file("bad-2.txt")], operations),
    ).rejects.toThrow("bad-1.txt: cannot be read");
    expect(discarded).toEqual([["asset:a.mp3", "asset:b.mp3"]]);
  });

  it("refuses a file over 300 MB before any file is sent", async () => {
    const { operations, added } = engine();
    await expect(
      readPick([file("a.txt"), file("Folder/huge.mp3", largestSourceFile + 1, "Folder/huge.mp3")], operations),
    ).rejects.toThrow("Folder/huge.mp3 exceeds 300 MB.");
    expect(added).toEqual([]);
    await expect(readPick([file("edge.mp3", largestSourceFile)], operations)).resolves.toBeTruthy();
  });
});
