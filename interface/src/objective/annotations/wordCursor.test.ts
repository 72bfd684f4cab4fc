import { describe, expect, it } from "vitest";
import { firstVisibleWord, markStops, moveCursor, nextMark, selectedWords, wordStepOf, type WordCursor, type WordStep } from "./wordCursor";

// A prompt of five words numbered from its base.
const words = { first: 500, count: 5 };
const right: WordStep = { step: 1, extend: false };
const left: WordStep = { step: -1, extend: false };
const shiftRight: WordStep = { step: 1, extend: true };
const shiftLeft: WordStep = { step: -1, extend: true };

function pressAll(start: WordCursor, keys: readonly WordStep[]): WordCursor {
  return keys.reduce((cursor, key) => moveCursor(cursor, key, words), start);
}

describe("the keyboard's word cursor", () => {
  const atSecond: WordCursor = { caret: 501, anchor: null };
  it.each<[string, WordCursor, WordStep[], WordCursor, [number, number] | null]>([
    ["an arrow moves the caret", atSecond, [right, right], { caret: 503, anchor: null }, null],
    ["the caret stops at the last word", atSecond, [right, right, right, right, right], { caret: 504, anchor: null }, null],
    ["and at the first", atSecond, [left, left, left], { caret: 500, anchor: null }, null],
    ["the first Shift press selects the caret's own word", atSecond, [shiftRight], { caret: 501, anchor: 501 }, [501, 501]],
    ["the first Shift+Left also selects it", atSecond, [shiftLeft], { caret: 501, anchor: 501 }, [501, 501]],
    ["each Shift press after adds a word", atSecond, [shiftRight, shiftRight, shiftRight], { caret: 503, anchor: 501 }, [501, 503]],
    ["going back shrinks the selection", atSecond, [shiftRight, shiftRight, shiftRight, shiftLeft], { caret: 502, anchor: 501 }, [501, 502]],
    ["past the anchor it grows the other way", atSecond, [shiftRight, shiftRight, shiftLeft, shiftLeft], { caret: 500, anchor: 501 }, [500, 501]],
    ["a selection stops at the text's end", atSecond, [shiftRight, shiftRight, shiftRight, shiftRight, shiftRight], { caret: 504, anchor: 501 }, [501, 504]],
    ["a plain arrow drops the selection and moves on", atSecond, [shiftRight, shiftRight, right], { caret: 503, anchor: null }, null],
  ])("%s", (_name, start, keys, end, selected) => {
    const cursor = pressAll(start, keys);
    expect(cursor).toEqual(end);
    const span = selectedWords(cursor);
    expect(span === null ? null : [span.start, span.end]).toEqual(selected);
  });

  it.each([
    ["ArrowRight", {}, { step: 1, extend: false }],
    ["ArrowLeft", { shiftKey: true }, { step: -1, extend: true }],
    ["ArrowRight", { altKey: true }, null],
    ["ArrowLeft", { ctrlKey: true, shiftKey: true }, null],
    ["ArrowRight", { metaKey: true }, null],
    ["ArrowDown", {}, null],
    ["Enter", {}, null],
  ])("%s with %j steps %j", (key, modifiers, step) => {
    expect(wordStepOf({ key, shiftKey: false, altKey: false, ctrlKey: false, metaKey: false, ...modifiers })).toEqual(step);
  });
});

describe("marks as Tab stops", () => {
  const marks = [
    { start: 503, end: 504 },
    { start: 12, end: 14 },
    { start: 501, end: 501 },
    // A note beginning where a highlight begins is one stop.
    { start: 501, end: 503 },
    // Another text's mark.
    { start: 505, end: 506 },
  ];

  it("stops at the first word of every mark in this text, once each, in reading order", () => {
    expect(markStops(marks, words)).toEqual([501, 503]);
    expect(markStops([], words)).toEqual([]);
  });

  it.each([
    [500, true, 501],
    [501, true, 503],
    [503, true, null],
    [504, false, 503],
    [503, false, 501],
    [501, false, null],
  ])("from word %i, %s for forwards, goes to %s", (caret, forwards, expected) => {
    expect(nextMark([501, 503], caret, forwards)).toBe(expected);
  });
});

describe("the first word in view", () => {
  // Three lines of words, 20 px apart.
  const tops = [0, 0, 0, 20, 20, 40, 40, 40];
  const topOf = (i: number) => tops[i];

  it.each([
    ["the text's top in view", -5, 0],
    ["scrolled to the second line", 20, 3],
    ["half way through the second line", 10, 3],
    ["the last line", 35, 5],
    ["the whole text above the view", 100, 7],
  ])("%s", (_name, visibleTop, expected) => {
    expect(firstVisibleWord(tops.length, topOf, visibleTop)).toBe(expected);
  });

  it("reads only a few words of a long text", () => {
    let reads = 0;
    const many = (i: number) => {
      reads++;
      return Math.floor(i / 10) * 20;
    };
    expect(firstVisibleWord(10_000, many, 10_000)).toBe(5_000);
    expect(reads).toBeLessThanOrEqual(15);
  });
});
