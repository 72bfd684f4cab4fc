import { describe, expect, it } from "vitest";
import type { QuestionPaper } from "../paper";
import type { Response } from "../session";
import { answeredQuestions, questionOrder, stepQuestion, unansweredCount } from "./questionProgress";

// Two parts whose groups are not declared in number order, with an
// mcq-multi range in the middle of the second part.
const paper: QuestionPaper = {
  formatVersion: 1,
  type: "reading",
  title: "Progress",
  durationSeconds: 600,
  parts: [
    {
      part: 1,
      groups: [
        { type: "gap", questions: [{ n: 3 }, { n: 4 }] },
        { type: "tf-ng", questions: [{ n: 1, prompt: "One" }, { n: 2, prompt: "Two" }] },
      ],
    },
    {
      part: 2,
      groups: [
        { type: "mcq-multi", prompt: "Pick two", options: ["a", "b", "c"], pick: 2, range: [5, 6] },
        { type: "mcq", questions: [{ n: 7, prompt: "Seven", options: ["x", "y"] }] },
      ],
    },
  ],
};

describe("questionOrder", () => {
  it("lists every number with its part in ascending order, every number of an mcq-multi range included", () => {
    expect(questionOrder(paper)).toEqual([
      { n: 1, part: 1 },
      { n: 2, part: 1 },
      { n: 3, part: 1 },
      { n: 4, part: 1 },
      { n: 5, part: 2 },
      { n: 6, part: 2 },
      { n: 7, part: 2 },
    ]);
  });
});

describe("answeredQuestions", () => {
  const cases: [string, Record<string, Response>, number[]][] = [
    ["nothing answered", {}, []],
    ["a choice and a typed word", { "1": "TRUE", "3": "tanker" }, [1, 3]],
    ["white space alone, an empty text and an empty list", { "3": " \t\u00a0\u2003", "4": "", "7": [] }, []],
    ["a word with white space around it", { "4": "  deck " }, [4]],
    ["one letter of the two an mcq-multi asks for", { "5": ["A"] }, []],
    ["both letters of the mcq-multi", { "5": ["A", "C"] }, [5, 6]],
    ["letters stored under the range's second number do not count", { "6": ["A", "B"] }, []],
    ["an mcq-multi answer held as text is not a list of letters", { "5": "A, B" }, []],
  ];

  it.each(cases)("%s", (_name, responses, expected) => {
    expect([...answeredQuestions(paper, responses)].sort((a, b) => a - b)).toEqual(expected);
  });

  it("counts the unanswered numbers of the order", () => {
    const order = questionOrder(paper);
    expect(unansweredCount(order, answeredQuestions(paper, { "1": "TRUE", "5": ["A", "B"] }))).toBe(4);
  });
});

describe("stepQuestion", () => {
  const order = questionOrder(paper);
  const cases: [string, number, -1 | 1, { n: number; part: number }][] = [
    ["next within a part", 1, 1, { n: 2, part: 1 }],
    ["next across parts", 4, 1, { n: 5, part: 2 }],
    ["previous from the first question of part 2 reaches the last of part 1", 5, -1, { n: 4, part: 1 }],
    ["next on the last question stays there", 7, 1, { n: 7, part: 2 }],
    ["previous on the first question stays there", 1, -1, { n: 1, part: 1 }],
    ["an unknown current question counts as the first: next", 99, 1, { n: 2, part: 1 }],
    ["an unknown current question counts as the first: previous", 99, -1, { n: 1, part: 1 }],
  ];

  it.each(cases)("%s", (_name, current, step, expected) => {
    expect(stepQuestion(order, current, step)).toEqual(expected);
  });

  it("has nowhere to go in a paper without questions", () => {
    expect(stepQuestion([], 1, 1)).toBeNull();
  });
});
