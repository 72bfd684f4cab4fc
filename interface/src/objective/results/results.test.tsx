// @vitest-environment happy-dom
import { render, type ComponentChild } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExamStoreState } from "../examStore";
import type { ExamReport, PartScore, QuestionResult } from "../report";
import { AnswerReview } from "./AnswerReview";
import { PartScores } from "./PartScores";

// The screen's state and its full-screen switch are the boundaries here: the
// engine answers them in the end-to-end tests.
const boundary = vi.hoisted(() => ({
  state: undefined as unknown,
  exits: 0,
}));
vi.mock("../useExamState", () => ({ useExamState: () => boundary.state }));
vi.mock("../../shell/fullscreen", () => ({
  exitFullscreen: () => {
    boundary.exits += 1;
    return Promise.resolve();
  },
}));

let root: HTMLElement;

function show(node: ComponentChild) {
  act(() => render(node, root));
}

const text = (selector: string) => [...root.querySelectorAll(selector)].map((element) => element.textContent);

function row(n: number, fields: Partial<QuestionResult> = {}): QuestionResult {
  return { n, part: 1, groupType: "gap", given: "x", expected: "x", correct: true, lenient: false, blank: false, ...fields };
}

function report(questions: QuestionResult[], parts: PartScore[] = [{ part: 1, correct: 0, total: questions.length }]): ExamReport {
  const raw = questions.filter((question) => question.correct).length;
  return { raw, total: questions.length, band: 5, questions, parts };
}

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.unstubAllGlobals();
});

describe("PartScores", () => {
  const part = (n: number, correct = 2, total = 4): PartScore => ({ part: n, correct, total });
  it.each<[string, PartScore[], string, string[]]>([
    ["three Reading passages", [part(1), part(2), part(3)], "By passage", ["Passage 1", "Passage 2", "Passage 3"]],
    ["four Listening parts", [part(1), part(2), part(3), part(4)], "By part", ["Part 1", "Part 2", "Part 3", "Part 4"]],
    ["a single-part practice, even of Reading", [part(1)], "By part", ["Part 1"]],
    ["two parts", [part(1), part(2)], "By part", ["Part 1", "Part 2"]],
  ])("%s", (_, parts, heading, names) => {
    show(<PartScores parts={parts} />);
    expect(text("h2")).toEqual([heading]);
    expect(text(".part-score-name")).toEqual(names);
  });

  it("fills each bar to the part's share and gives the figures beside it", () => {
    show(<PartScores parts={[part(1, 9, 13), part(2, 0, 10), part(3, 13, 13)]} />);
    expect([...root.querySelectorAll<HTMLElement>(".part-score-fill")].map((bar) => bar.style.width)).toEqual([
      `${(9 / 13) * 100}%`,
      "0%",
      "100%",
    ]);
    expect(text(".part-score-figures")).toEqual(["9/13", "0/10", "13/13"]);
  });
});

describe("AnswerReview", () => {
  it.each<[string, QuestionResult, string, boolean]>([
    ["a right answer", row(1, { given: "Monday", expected: "Monday" }), "You: Monday", false],
    ["an answer accepted after normalising", row(2, { given: "monday", lenient: true }), "You: monday (accepted)", false],
    ["a blank answer", row(3, { given: "", blank: true, correct: false }), "You: blank", true],
    ["a wrong answer is never marked accepted", row(4, { given: "b", correct: false, lenient: true }), "You: b", false],
    ["only spaces are an answer, not blank", row(5, { given: "  ", correct: false }), "You:   ", false],
  ])("%s", (_, question, given, italicBlank) => {
    show(<AnswerReview report={report([question])} places={[]} />);
    expect(text(".review-given")).toEqual([given]);
    expect(text(".review-given em")).toEqual(italicBlank ? ["blank"] : []);
    expect(text(".review-expected")).toEqual(["Answer: " + question.expected]);
    const mark = root.querySelector(".review-mark")!;
    expect([mark.textContent, mark.getAttribute("aria-label")]).toEqual(
      question.correct ? ["✓", "correct"] : ["✕", "incorrect"],
    );
  });

  it("shows each row's part and prompt in a line under its number, in the order of the report", () => {
    const place = (prompt: string | null) => ({ part: 0, group: 0, type: "gap", typeName: "Completion", prompt });
    const questions = [row(1), row(2, { part: 2, correct: false }), row(3, { part: 3 })];
    const parts = [1, 2, 3].map((part) => ({ part, correct: 1, total: 1 }));
    show(<AnswerReview report={report(questions, parts)} places={[place("Bees ___"), place("Which TWO?"), place(null)]} />);
    expect(text(".review-context")).toEqual([
      "Passage 1 · Bees ___",
      "Passage 2 · Which TWO?",
      "Passage 3 · Complete the blank in the original question below.",
    ]);
    // The filter keeps each row's own prompt.
    act(() => [...root.querySelectorAll<HTMLButtonElement>(".review-filters button")][1].click());
    expect(text(".review-context")).toEqual(["Passage 2 · Which TWO?"]);
    show(<AnswerReview report={report([row(7, { part: 4, correct: false })])} places={[place("Where?")]} />);
    expect(text(".review-context")).toEqual(["Part 4 · Where?"]);
  });

  const filterButton = (name: RegExp) =>
    [...root.querySelectorAll<HTMLButtonElement>(".review-filters button")].find((button) => name.test(button.textContent ?? ""))!;

  it.each<[string, QuestionResult[], string, number[] | "empty"]>([
    ["some wrong", [row(1), row(2, { correct: false }), row(3, { correct: false, blank: true, given: "" })], "Incorrect (2)", [2, 3]],
    ["all right", [row(1), row(2)], "Incorrect (0)", "empty"],
  ])("the Incorrect filter, %s", (_, questions, label, shown) => {
    show(<AnswerReview report={report(questions)} places={[]} />);
    expect(text(".review-filters button")).toEqual([`All ${questions.length}`, label]);
    expect(filterButton(/^All/).getAttribute("aria-pressed")).toBe("true");
    expect(text(".review-number")).toEqual(questions.map((question) => String(question.n)));

    act(() => filterButton(/^Incorrect/).click());
    expect(filterButton(/^Incorrect/).getAttribute("aria-pressed")).toBe("true");
    expect(filterButton(/^All/).getAttribute("aria-pressed")).toBe("false");
    if (shown === "empty") {
      expect(root.querySelector(".review-list")).toBeNull();
      expect(text(".review-empty")).toEqual(["Nothing to show — every answer was correct."]);
    } else {
      expect(text(".review-number")).toEqual(shown.map(String));
    }
    act(() => filterButton(/^All/).click());
    expect(text(".review-number")).toHaveLength(questions.length);
  });
});

describe("ResultsScreen", () => {
  let replaced: string[];

  function state(fields: Partial<ExamStoreState>): ExamStoreState {
    return {
      hydrated: true,
      phase: "finished",
      session: null,
      report: null,
      reportDisplay: null,
      endedBy: "manual",
      contrast: "bw",
      textSize: "regular",
      splitRatio: 0.5,
      targetBand: null,
      ...fields,
    };
  }

  async function mount(shown: ExamStoreState | undefined) {
    boundary.state = shown;
    const { ResultsScreen } = await import("./ResultsScreen");
    show(<ResultsScreen />);
  }

  beforeEach(() => {
    boundary.exits = 0;
    replaced = [];
    vi.stubGlobal("location", { replace: (path: string) => replaced.push(path), assign: () => {} });
  });

  const display = { formattedBand: "9.0", fullLength: false, questions: [], target: null, timeSpent: null };
  const finished = () => state({ report: report([row(1)]), reportDisplay: display });

  it("waits for the store, then sends the candidate home when there is no result", async () => {
    await mount(undefined);
    await mount(state({ hydrated: false, phase: "idle" }));
    expect(replaced).toEqual([]);
    expect(root.innerHTML).toBe("");
    await mount(state({ phase: "idle" }));
    expect(replaced).toEqual(["/"]);
  });

  it("leaves full screen on entry and again whenever the report changes", async () => {
    await mount(finished());
    expect(boundary.exits).toBe(1);
    expect(text("h1")).toEqual(["Results"]);
    await mount({ ...boundary.state as ExamStoreState, contrast: "yb" });
    expect(boundary.exits).toBe(1);
    await mount(finished());
    expect(boundary.exits).toBe(2);
  });

  it("adds the target under the band card when one is set", async () => {
    await mount(finished());
    expect(root.querySelector(".score-target")).toBeNull();
    await mount(state({ report: report([row(1)]), reportDisplay: { ...display, target: { formattedBand: "7.0", remaining: "0.5 to go" } } }));
    expect(text(".score-card:first-child dd")).toEqual(["9.0", "Target 7.0 · 0.5 to go"]);
  });

  it("shows the time per part and the longest questions the engine counted", async () => {
    await mount(finished());
    expect(root.querySelector(".time-spent")).toBeNull();
    const timeSpent = {
      parts: [{ part: 1, time: "03:46" }, { part: 2, time: "01:10" }, { part: 3, time: "00:00" }],
      longest: [{ n: 14, time: "3:10" }, { n: 2, time: "0:05" }],
    };
    const parts = [1, 2, 3].map((part) => ({ part, correct: 0, total: 1 }));
    await mount(state({ report: report([row(1)], parts), reportDisplay: { ...display, timeSpent } }));
    expect(text(".time-spent h2")).toEqual(["Time per part", "Longest questions"]);
    expect(text(".time-spent li")).toEqual([
      "Passage 1 · 03:46",
      "Passage 2 · 01:10",
      "Passage 3 · 00:00",
      "Question 14 · 3:10",
      "Question 2 · 0:05",
    ]);
  });

  it("hands a section of a mock to the mock coordinator, showing no score", async () => {
    const mock = finished();
    mock.session = { mockRunId: "run-1" } as ExamStoreState["session"];
    await mount(mock);
    expect(text("h1")).toEqual(["Full Mock Test"]);
    expect(root.querySelector(".score-cards")).toBeNull();
    expect([boundary.exits, replaced]).toEqual([0, []]);
  });
});
