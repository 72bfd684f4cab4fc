// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { WorkSession } from "../productive/workSession";
import { HistoryScreen } from "./HistoryScreen";
import type { HistoryRow, MistakeItem, TypeErrorRate } from "./historyTypes";
import { MistakesScreen } from "./MistakesScreen";
import { mistake, readingEntry } from "./testing/entries";

// The engine is the boundary: each operation answers what the test stored
// for it, or fails with its message.
const engine = vi.hoisted(() => ({
  answers: {} as Record<string, unknown>,
  failures: {} as Record<string, string>,
  calls: [] as [string, unknown][],
  examState: undefined as unknown,
}));
vi.mock("../objective/useExamState", () => ({ useExamState: () => engine.examState }));

vi.mock("../shell/engine", () => ({
  callEngine: (operation: string, args: unknown) => {
    engine.calls.push([operation, args]);
    if (operation in engine.failures) {
      const failure = new Error(engine.failures[operation]);
      failure.name = "Error";
      return Promise.reject(failure);
    }
    const answer = engine.answers[operation];
    return Promise.resolve(typeof answer === "function" ? answer(args) : answer);
  },
  fetchEngineBlob: () => Promise.resolve(new Blob(["wav"], { type: "audio/wav" })),
}));

let root: HTMLElement;

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const texts = (selector: string) => [...root.querySelectorAll(selector)].map((element) => element.textContent);
const button = (name: string, index = 0) => [...root.querySelectorAll("button")].filter((each) => each.textContent === name)[index];

function row(id: string, section: HistoryRow["section"], result: string, fields: Partial<HistoryRow> = {}): HistoryRow {
  return { id, section, date: Date.UTC(2025, 2, 14, 9, 30), book: "Imported", test: 1, libraryId: "legacy", result, fullMock: false, ...fields };
}

const writing: WorkSession = {
  id: "writing-1",
  kind: "writing",
  mode: "practice",
  startedAt: 0,
  lastSeen: 0,
  endsAt: 3_600_000,
  finished: true,
  untimed: false,
  paper: { title: "Writing", durationSeconds: 3600, tasks: [{ prompt: "Describe the chart.\nUse data.", minWords: 150 }, { prompt: "Discuss.", minWords: 250 }] },
  essays: ["The chart shows\ntwo lines.", ""],
};

const speaking: WorkSession = {
  id: "speaking-1",
  kind: "speaking",
  mode: "practice",
  startedAt: 0,
  lastSeen: 0,
  endsAt: 0,
  finished: true,
  untimed: false,
  paper: { title: "Speaking", part1: ["Where do you live?"], cueCard: "Describe a journey.", part3: [] },
  notes: "",
  recordings: [{ id: "r1", question: "Where do you live?", part: 1, asset: "recording:r1", startedAt: 0, duration: 2.5 }],
};

beforeEach(() => {
  const reading = readingEntry();
  engine.failures = {};
  engine.calls = [];
  engine.examState = { targetBand: null };
  engine.answers = {
    progressSeries: { sections: [{ section: "listening", points: [] }, { section: "reading", points: [] }] },
    loadHistory: {
      entries: [
        row("speaking-1", "speaking", "1 recordings"),
        row("writing-1", "writing", "4 / 0 words", { book: "Book 18", test: 2 }),
        row("entry-1", "reading", "1/3 · Estimated Band 3.5"),
      ],
    },
    historyEntry: ({ id }: { id: string }) =>
      ({
        "entry-1": reading,
        "writing-1": {
          entry: { id, section: "writing", date: 0, work: writing },
          review: { minutes: 12, tasks: [{ words: 4, minimumReached: false }, { words: 0, minimumReached: false }] },
        },
        "speaking-1": { entry: { id, section: "speaking", date: 0, work: speaking }, review: {} },
      })[id],
    aggregateMistakes: [
      mistake({ n: 3, type: "gap", wrong: 2, attempts: 2, given: "", expected: "deck" }),
      mistake({ book: "Book 18", test: 2, section: "listening", n: 21, type: "gap", given: "240", expected: "420" }),
      mistake({ n: 2, type: "true-false-not-given", typeName: "True false not given", given: "TRUE", expected: "FALSE" }),
    ] satisfies MistakeItem[],
    questionTypeErrorRates: [
      { type: "gap", typeName: "Completion", attempts: 3, wrong: 3, percent: 100 },
      { type: "true-false-not-given", typeName: "True false not given", attempts: 4, wrong: 1, percent: 25 },
      { type: "matching", typeName: "Matching", attempts: 2, wrong: 0, percent: 0 },
    ] satisfies TypeErrorRate[],
  };
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

describe("HistoryScreen", () => {
  it("lists every entry as the engine ordered it, and reviews each kind", async () => {
    act(() => render(<HistoryScreen />, root));
    await settle();
    expect(texts("h1")).toEqual(["Exam history"]);
    expect(texts("th")).toEqual(["Test", "Date", "Section", "Result", "Review"]);
    const cells = [...root.querySelectorAll("tbody tr")].map((tr) => [...tr.querySelectorAll("td")].map((td) => td.textContent));
    expect(cells.map(([test, , section, result, review]) => [test, section, result, review])).toEqual([
      ["Imported / Test 1", "Speaking", "1 recordings", "Review"],
      ["Book 18 / Test 2", "Writing", "4 / 0 words", "Review"],
      ["Imported / Test 1", "Reading", "1/3 · Estimated Band 3.5", "Review"],
    ]);
    expect(root.querySelector("tbody time")!.getAttribute("datetime")).toBe("2025-03-14T09:30:00.000Z");
    expect(root.textContent).not.toContain("No submitted exams yet.");

    act(() => button("Review", 2).click());
    await settle();
    expect(engine.calls.at(-1)).toEqual(["historyEntry", { id: "entry-1" }]);
    expect(texts(".entry-review h2")).toEqual(["Reading review"]);
    expect(document.activeElement?.textContent).toBe("Reading review");
    expect(texts(".reviewed-question h3")).toHaveLength(2);

    act(() => button("Review", 1).click());
    await settle();
    expect(texts(".entry-review h2")).toEqual(["Writing review"]);
    expect(texts(".writing-review p, .writing-review h3")).toEqual([
      "Time used: 12 minutes. No Borvan band assigned.",
      "Task 1 · 4 words · Below recommended length",
      "Describe the chart.\nUse data.",
      "The chart shows\ntwo lines.",
      "Task 2 · 0 words · Below recommended length",
      "Discuss.",
      "(Blank)",
    ]);
    expect(texts(".writing-review button")).toEqual(["Export TXT", "Export Markdown"]);

    act(() => button("Review", 0).click());
    await settle();
    expect(texts(".entry-review h2")).toEqual(["Speaking review"]);
    expect(texts(".speaking-review > p, .speaking-review h3")).toEqual([
      "No Borvan band assigned. These are your original recordings.",
      "Preparation notes: None",
      "Where do you live?",
    ]);
    expect(root.querySelectorAll(".speaking-review .recording-item")).toHaveLength(1);

    act(() => button("Close review").click());
    expect(root.querySelector(".entry-review")).toBeNull();
  });

  it("draws the band over time from the engine's series, with the target's line and the same points as a table", async () => {
    const point = (entryId: string, day: number, band: number, fullLength: boolean) => ({
      entryId,
      date: Date.UTC(2025, 2, day, 12),
      band,
      formattedBand: band.toFixed(1),
      raw: 30,
      total: fullLength ? 40 : 13,
      fullLength,
    });
    engine.answers.progressSeries = {
      sections: [
        { section: "listening", points: [point("l1", 12, 7, true)] },
        { section: "reading", points: [point("r1", 10, 6, true), point("r2", 14, 6.5, false)] },
      ],
    };
    engine.examState = { targetBand: 7 };
    act(() => render(<HistoryScreen />, root));
    await settle();
    const chart = root.querySelector("svg[role=img]")!;
    expect(chart.getAttribute("aria-label")).toBe("Band over time");
    expect([...chart.querySelectorAll("title")].map((title) => title.textContent)).toEqual([
      expect.stringMatching(/^Listening · .+ · Band 7\.0$/),
      expect.stringMatching(/^Reading · .+ · Band 6\.0$/),
      expect.stringMatching(/^Reading · .+ · Band 6\.5$/),
    ]);
    expect(chart.querySelectorAll(".band-point.filled")).toHaveLength(2);
    expect(chart.querySelectorAll(".band-point.hollow")).toHaveLength(1);
    expect(chart.querySelectorAll("polyline")).toHaveLength(1);
    expect(texts(".band-target text")).toEqual(["Target 7.0"]);
    const target = [...root.querySelectorAll("label")].find((label) => label.firstChild?.textContent === "Target band")!.querySelector("select")!;
    expect(target.options[target.selectedIndex].text).toBe("7.0");
    expect([...target.options].map((option) => option.text)).toEqual(["None", "4.0", "4.5", "5.0", "5.5", "6.0", "6.5", "7.0", "7.5", "8.0", "8.5", "9.0"]);

    expect(root.querySelector(".band-table")).toBeNull();
    act(() => button("Show as table").click());
    expect(button("Show as table").getAttribute("aria-expanded")).toBe("true");
    const bandRows = [...root.querySelectorAll(".band-table tbody tr")].map((tr) => [...tr.querySelectorAll("td")].map((td) => td.textContent));
    expect(bandRows.map(([section, , band, score, length]) => [section, band, score, length])).toEqual([
      ["Reading", "6.0", "30/40", "Full test"],
      ["Listening", "7.0", "30/40", "Full test"],
      ["Reading", "6.5", "30/13", "Shorter test"],
    ]);

    act(() => {
      target.value = "none";
      target.dispatchEvent(new Event("change"));
    });
    expect(engine.calls.at(-1)).toEqual(["setTargetBand", { band: null }]);
    act(() => {
      target.value = "8.5";
      target.dispatchEvent(new Event("change"));
    });
    expect(engine.calls.at(-1)).toEqual(["setTargetBand", { band: 8.5 }]);
  });

  it("marks a full mock's sections, and heads the screen with its result when the coordinator opened it", async () => {
    const mock = {
      runId: "run-1",
      listening: { entryId: "entry-1", formattedBand: "7.0" },
      reading: { entryId: "entry-1", formattedBand: "6.5" },
      writing: { entryId: "writing-1", words: [149, 260] },
    };
    engine.answers.loadHistory = {
      entries: [row("writing-1", "writing", "149 / 260 words", { fullMock: true }), row("entry-1", "reading", "1/3 · Estimated Band 3.5")],
      fullMock: mock,
    };
    act(() => render(<HistoryScreen />, root));
    await settle();
    expect([...root.querySelectorAll("tbody tr")].map((tr) => tr.querySelectorAll("td")[2].textContent)).toEqual([
      "Writing · Full mock",
      "Reading",
    ]);
    expect(root.querySelector(".full-mock-notice")).toBeNull();
    act(() => render(null, root));

    vi.stubGlobal("location", { pathname: "/history", search: "?fullMock" });
    act(() => render(<HistoryScreen />, root));
    await settle();
    const notice = root.querySelector(".full-mock-notice")!;
    expect(notice.querySelector("p")!.textContent).toBe("Full mock complete — Listening 7.0 · Reading 6.5 · Writing 149 / 260 words");
    const reviews = [...notice.querySelectorAll("button")];
    expect(reviews.map((each) => [each.textContent, each.getAttribute("aria-label")])).toEqual([
      ["Review", "Review Listening"],
      ["Review", "Review Reading"],
      ["Review", "Review Writing"],
    ]);
    act(() => reviews[2].click());
    await settle();
    expect(texts(".entry-review h2")).toEqual(["Writing review"]);
    act(() => render(null, root));
    vi.unstubAllGlobals();
  });

  it("with no history shows the notice above a table of headers alone", async () => {
    engine.answers.loadHistory = { entries: [] };
    act(() => render(<HistoryScreen />, root));
    await settle();
    expect(texts(".notice")).toEqual(["No submitted exams yet. Start a test from Library; completed work will appear here."]);
    expect(root.querySelectorAll("tbody tr")).toHaveLength(0);
  });

  it("shows a failed load as an alert over an empty list", async () => {
    engine.failures.loadHistory = "Stored history is invalid. Your data has been kept; restore a backup before continuing.";
    act(() => render(<HistoryScreen />, root));
    await settle();
    expect(texts("[role=alert]")).toEqual([
      "Error: Stored history is invalid. Your data has been kept; restore a backup before continuing.",
    ]);
    expect(root.querySelectorAll("tbody tr")).toHaveLength(0);
  });

  it("draws a long list a batch at a time, the first screenful at once", async () => {
    const entries = Array.from({ length: 600 }, (_, i) => row(`e${i}`, "reading", `${i}/40 · Estimated Band 5.0`));
    engine.answers.loadHistory = { entries };
    act(() => render(<HistoryScreen />, root));
    await settle();
    expect(root.querySelectorAll("tbody tr")).toHaveLength(30);
    expect(root.querySelector("tbody td")!.getAttribute("elementtiming")).toBe("history-first-row");
    await vi.waitFor(async () => {
      await settle();
      expect(root.querySelectorAll("tbody tr")).toHaveLength(600);
    }, 10_000);
    expect(texts("tbody tr:last-child td")[3]).toBe("599/40 · Estimated Band 5.0");
    expect(root.querySelectorAll("[elementtiming]")).toHaveLength(1);
  });
});

describe("MistakesScreen", () => {
  const tableRows = () => [...root.querySelectorAll("tbody tr")].map((tr) => [...tr.querySelectorAll("td")].map((td) => td.textContent));
  const choose = (label: string, option: string) => {
    const select = [...root.querySelectorAll("label")].find((each) => each.firstChild?.textContent === label)!.querySelector("select")!;
    const value = [...select.options].find((each) => each.text === option)!.value;
    act(() => {
      select.value = value;
      select.dispatchEvent(new Event("change"));
    });
  };

  it("counts from the listed entries, filters in the page, and reviews an attempt", async () => {
    act(() => render(<MistakesScreen />, root));
    await settle();
    expect(engine.calls.map(([operation]) => operation)).toEqual(["loadHistory", "aggregateMistakes", "questionTypeErrorRates"]);
    expect(engine.calls[1][1]).toEqual({ entries: ["speaking-1", "writing-1", "entry-1"] });
    expect(texts(".notice h2, .notice li")).toEqual([
      "Question types with the highest error rate",
      "Completion: 100% (3/3)",
      "True false not given: 25% (1/4)",
      "Matching: 0% (0/2)",
    ]);
    expect(texts("label select").length).toBe(3);
    expect([...root.querySelectorAll("label")].filter((label) => label.querySelector("select") !== null).map((label) => [...label.querySelectorAll("option")].map((option) => option.text))).toEqual([
      ["All", "Imported", "Book 18"],
      ["All", "1", "2"],
      ["All", "Completion", "True false not given"],
    ]);
    expect(tableRows()).toEqual([
      ["Imported / 1 · reading Q3", "Completion", "(Blank)", "deck", "2 / 2", "Review"],
      ["Book 18 / 2 · listening Q21", "Completion", "240", "420", "1 / 1", "Review"],
      ["Imported / 1 · reading Q2", "True false not given", "TRUE", "FALSE", "1 / 1", "Review"],
    ]);

    // Blank answers hide and come back; the filters still apply.
    const hideBlank = [...root.querySelectorAll("label")].find((label) => label.textContent === "Hide blank answers")!.querySelector("input")!;
    expect(hideBlank.checked).toBe(false);
    act(() => hideBlank.click());
    expect(tableRows().map(([question]) => question)).toEqual(["Book 18 / 2 · listening Q21", "Imported / 1 · reading Q2"]);
    act(() => hideBlank.click());
    expect(tableRows()).toHaveLength(3);

    choose("Question type", "Completion");
    expect(tableRows().map(([question]) => question)).toEqual(["Imported / 1 · reading Q3", "Book 18 / 2 · listening Q21"]);
    choose("Test", "1");
    expect(tableRows().map(([question]) => question)).toEqual(["Imported / 1 · reading Q3"]);
    // The choices of one filter never narrow another's.
    expect([...root.querySelectorAll("option")].map((option) => option.text)).toHaveLength(9);
    choose("Book", "Book 18");
    expect(tableRows()).toEqual([]);
    expect(texts(".notice")).toContain("No recorded errors match these filters.");
    choose("Book", "All");
    choose("Test", "All");
    choose("Question type", "All");
    expect(tableRows()).toHaveLength(3);

    act(() => button("Review", 2).click());
    await settle();
    expect(engine.calls.at(-1)).toEqual(["historyEntry", { id: "entry-1" }]);
    expect(texts(".entry-review h2")).toEqual(["Exam review"]);
    expect(root.querySelector(".entry-review .objective-review")).not.toBeNull();
    act(() => button("Close").click());
    expect(root.querySelector(".entry-review")).toBeNull();
  });

  it("shows a failed load as an alert, with nothing counted", async () => {
    engine.failures.loadHistory = "Stored history score is invalid. Your original answers have been kept.";
    act(() => render(<MistakesScreen />, root));
    await settle();
    expect(texts("[role=alert]")).toEqual(["Error: Stored history score is invalid. Your original answers have been kept."]);
    expect(engine.calls.map(([operation]) => operation)).toEqual(["loadHistory"]);
    expect(root.querySelectorAll("tbody tr, .error-rates li")).toHaveLength(0);
  });
});
