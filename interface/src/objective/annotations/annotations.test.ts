import { describe, expect, it } from "vitest";
import { expandRanges, rangesAt, rangesOfPart } from "./ranges";
import { passageToolbarAnchor, promptToolbarCorner } from "./toolbarPlacement";
import { tokenizeParagraphs } from "./tokenize";
import { bodyLineScope, fnv1a, wordNumberBase } from "./wordNumbers";

const words = (text: string) =>
  tokenizeParagraphs([{ text }]).paragraphs[0].tokens.map((token) => (token.space ? `[${token.text}]` : `${token.index}:${token.text}`));

describe("tokenizeParagraphs", () => {
  it.each([
    ["plain words", "Goods arrived at", ["0:Goods", "[ ]", "1:arrived", "[ ]", "2:at"]],
    ["punctuation stays with its word", "slow, costly (and) dangerous.", ["0:slow,", "[ ]", "1:costly", "[ ]", "2:(and)", "[ ]", "3:dangerous."]],
    ["white space runs kept whole, ends included", "  a \t\n b ", ["[  ]", "0:a", "[ \t\n ]", "1:b", "[ ]"]],
    ["Unicode spaces separate words", "twenty\u00a0feet\u2003wide", ["0:twenty", "[\u00a0]", "1:feet", "[\u2003]", "2:wide"]],
    ["an empty text has no tokens", "", []],
  ])("%s", (_name, text, expected) => {
    expect(words(text)).toEqual(expected);
  });

  it("numbers on across paragraphs and keeps their labels", () => {
    const result = tokenizeParagraphs([
      { label: "A", text: "one two" },
      { text: "" },
      { label: "B", text: "three" },
    ]);
    expect(result.wordCount).toBe(3);
    expect(result.paragraphs.map((paragraph) => paragraph.label)).toEqual(["A", undefined, "B"]);
    expect(result.paragraphs[2].tokens).toEqual([{ index: 2, text: "three", space: false }]);
  });
});

describe("word number bases", () => {
  // Expected values computed apart from this code: FNV-1a 32 over the first
  // UTF-16 unit of each code point of "scope:text".
  it.each([
    ["q-1", "McLean first became frustrated.", 3530094529, 35300945390000],
    ["multi-10", "Which TWO statements are true?", 1445667274, 14456672840000],
    [bodyLineScope("Ship: an old {{7}} called the Ideal X", 0, 0), "Ship: an old ", 3066906566, 30669065760000],
    ["q-3", "café 😀 naïve", 3231414099, 32314141090000],
    ["q-0", "", 2875896041, 28758960510000],
  ])("%s : %s", (scope, text, hash, base) => {
    expect(fnv1a(scope + ":" + text)).toBe(hash);
    expect(wordNumberBase(scope, text)).toBe(base);
    expect(Number.isSafeInteger(base + 500)).toBe(true);
  });
});

describe("ranges", () => {
  const ranges = [
    { id: "a", start: 3, end: 5 },
    { id: "b", start: 4, end: 4, part: 2 },
    { id: "c", start: 5, end: 8, part: 1 },
  ];

  it("expands every range, ends included", () => {
    expect([...expandRanges(ranges)].sort((x, y) => x - y)).toEqual([3, 4, 5, 6, 7, 8]);
    expect(expandRanges([{ start: -1, end: -1 }]).has(-1)).toBe(true);
    expect(expandRanges([]).size).toBe(0);
  });

  it.each([
    [2, []],
    [3, ["a"]],
    [4, ["a", "b"]],
    [5, ["a", "c"]],
    [8, ["c"]],
    [9, []],
  ])("word %i is covered by %j, in list order", (word, ids) => {
    expect(rangesAt(ranges, word).map((range) => range.id)).toEqual(ids);
  });

  it("takes a range without a part as part 1", () => {
    expect(rangesOfPart(ranges, 1).map((range) => range.id)).toEqual(["a", "c"]);
    expect(rangesOfPart(ranges, 2).map((range) => range.id)).toEqual(["b"]);
  });
});

describe("toolbar placement", () => {
  it("centres the passage toolbar 8 px over the selection, never above 8 px", () => {
    expect(passageToolbarAnchor({ left: 100, top: 200, width: 60 })).toEqual({ centre: 130, bottom: 192 });
    expect(passageToolbarAnchor({ left: 0, top: 10, width: 20 })).toEqual({ centre: 10, bottom: 8 });
  });

  it.each([
    [{ left: 300, top: 200, width: 10 }, 1000, { left: 300, top: 158 }],
    [{ left: 0, top: 20, width: 10 }, 1000, { left: 4, top: 4 }],
    [{ left: 900, top: 100, width: 10 }, 1000, { left: 760, top: 58 }],
    [{ left: 100, top: 100, width: 10 }, 200, { left: 4, top: 58 }],
  ])("keeps the prompt toolbar in the window: %j at width %i", (box, width, corner) => {
    expect(promptToolbarCorner(box, width)).toEqual(corner);
  });
});
