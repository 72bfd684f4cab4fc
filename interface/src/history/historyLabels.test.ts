import { describe, expect, it } from "vitest";
import {
  errorRateLine,
  fullMockLine,
  mistakeQuestion,
  noteLine,
  orBlank,
  questionHeading,
  scoreLine,
  sectionText,
  targetText,
  taskHeading,
  testName,
  withInitialCapital,
} from "./historyLabels";
import { choiceLabels, filterChoices, noFilter, passesFilter, shownItems, type MistakeFilter } from "./mistakeFilters";
import { reviewLines } from "./reviewLines";
import { mistake, readingEntry } from "./testing/entries";

describe("the texts of the two screens", () => {
  it.each<[string, string, string]>([
    ["a test", testName({ book: "Imported", test: 1 }), "Imported / Test 1"],
    ["a section", withInitialCapital("listening"), "Listening"],
    ["an empty answer", orBlank(""), "(Blank)"],
    ["an answer", orBlank("deck"), "deck"],
    ["a notebook row, the section as stored", mistakeQuestion(mistake({ book: "Book 18", test: 3, section: "listening", n: 21 })), "Book 18 / 3 · listening Q21"],
    ["an error rate, its type by name", errorRateLine({ type: "gap", typeName: "Completion", attempts: 3, wrong: 2, percent: 67 }), "Completion: 67% (2/3)"],
    ["a section", sectionText({ section: "reading", fullMock: false }), "Reading"],
    ["a section of a full mock", sectionText({ section: "listening", fullMock: true }), "Listening · Full mock"],
    [
      "a full mock's result",
      fullMockLine({
        runId: "run",
        listening: { entryId: "l", formattedBand: "7.0" },
        reading: { entryId: "r", formattedBand: "6.5" },
        writing: { entryId: "w", words: [149, 260] },
      }),
      "Full mock complete — Listening 7.0 · Reading 6.5 · Writing 149 / 260 words",
    ],
    ["a target band", targetText(7), "7.0"],
    ["a full test's score", scoreLine({ raw: 31, total: 40 }, { formattedBand: "7.0", fullLength: true }), "31/40 · Estimated Band 7.0"],
    [
      "a short test's score",
      scoreLine({ raw: 12, total: 13 }, { formattedBand: "9.0", fullLength: false }),
      "12/13 · Estimated Band 9.0 (scaled from a short practice test; not a full-test estimate)",
    ],
    ["a right answer", questionHeading({ n: 5, part: 2, correct: true }, "matching-headings"), "✓ Question 5 · Part 2 · matching-headings"],
    ["a wrong answer", questionHeading({ n: 12, part: 1, correct: false }, "gap"), "✕ Question 12 · Part 1 · gap"],
    ["a note of part 2", noteLine({ part: 2, text: "dates" }), "Passage 2: dates"],
    ["a note without part", noteLine({ text: "dates" }), "Passage 1: dates"],
    ["an empty note", noteLine({ part: 3, text: "" }), "Passage 3: (Empty note)"],
    ["a long enough task", taskHeading(2, 260, true), "Task 2 · 260 words · Minimum reached"],
    ["a short task", taskHeading(1, 149, false), "Task 1 · 149 words · Below recommended length"],
  ])("%s", (_name, shown, expected) => {
    expect(shown).toBe(expected);
  });
});

describe("the notebook's filters", () => {
  const items = [
    mistake({ book: "Book 18", test: 2, type: "gap", n: 1 }),
    mistake({ book: "Imported", test: 1, type: "tf-ng", typeName: "True / False / Not Given", n: 2, given: "TRUE" }),
    mistake({ book: "Book 18", test: 1, type: "gap", n: 3 }),
    mistake({ book: "Book 17", test: 2, type: "matching", typeName: "Matching", n: 4 }),
  ];

  it("offers each field's distinct values in the order they first occur, tests as text", () => {
    expect(filterChoices(items, "book")).toEqual(["Book 18", "Imported", "Book 17"]);
    expect(filterChoices(items, "test")).toEqual(["2", "1"]);
    expect(filterChoices(items, "type")).toEqual(["gap", "tf-ng", "matching"]);
    expect(filterChoices([], "book")).toEqual([]);
  });

  it("names a type by its readable words and the other choices as they are", () => {
    expect(choiceLabels(items, "type", filterChoices(items, "type"))).toEqual(["Completion", "True / False / Not Given", "Matching"]);
    expect(choiceLabels(items, "book", filterChoices(items, "book"))).toEqual(["Book 18", "Imported", "Book 17"]);
  });

  it("hides the items whose latest wrong answer was blank, with the filters or without", () => {
    expect(shownItems(items, noFilter, false).map((item) => item.n)).toEqual([1, 2, 3, 4]);
    expect(shownItems(items, noFilter, true).map((item) => item.n)).toEqual([2]);
    expect(shownItems(items, { ...noFilter, type: "gap" }, true)).toEqual([]);
  });

  it.each<[string, MistakeFilter, number[]]>([
    ["All in every filter", noFilter, [1, 2, 3, 4]],
    ["a book", { ...noFilter, book: "Book 18" }, [1, 3]],
    ["a test", { ...noFilter, test: "2" }, [1, 4]],
    ["a type", { ...noFilter, type: "gap" }, [1, 3]],
    ["all three together", { book: "Book 18", test: "1", type: "gap" }, [3]],
    ["a combination nothing matches", { book: "Imported", test: "2", type: null }, []],
  ])("%s", (_name, filter, numbers) => {
    expect(items.filter((item) => passesFilter(item, filter)).map((item) => item.n)).toEqual(numbers);
  });
});

describe("the review's rows", () => {
  it("pairs each report row with its place in the paper, all or only the wrong ones", () => {
    const { entry, review } = readingEntry();
    expect(reviewLines(entry.report, review, false).map(({ row, facts, index }) => [row.n, facts.type, index])).toEqual([
      [1, "true-false-not-given", 0],
      [2, "true-false-not-given", 1],
      [3, "gap", 2],
    ]);
    expect(reviewLines(entry.report, review, true).map(({ row }) => row.n)).toEqual([2, 3]);
  });
});
