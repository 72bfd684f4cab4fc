// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ObjectiveReview } from "./ObjectiveReview";
import { PassageReplay } from "./PassageReplay";
import { readingEntry } from "./testing/entries";

// Stored recordings resolve through the engine; these tests play none.
vi.mock("../shell/engine", () => ({
  callEngine: () => Promise.resolve("/api/getAssetBlob"),
  fetchEngineBlob: () => Promise.resolve(new Blob(["m4a"], { type: "audio/mp4" })),
}));

let root: HTMLElement;

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const texts = (selector: string) => [...root.querySelectorAll(selector)].map((element) => element.textContent);

describe("ObjectiveReview", () => {
  it("shows the wrong answers first, and every answer once the switch is off", () => {
    const { entry, review } = readingEntry();
    act(() => render(<ObjectiveReview entry={entry} review={review} />, root));
    expect(texts(".objective-review-score")).toEqual([
      "1/3 · Estimated Band 3.5 (scaled from a short practice test; not a full-test estimate)",
    ]);
    const wrongOnly = root.querySelector<HTMLInputElement>("input[type=checkbox]")!;
    expect(wrongOnly.checked).toBe(true);
    expect(wrongOnly.parentElement!.textContent).toBe("Wrong answers only");
    expect(texts(".reviewed-question h3")).toEqual(["✕ Question 2 · Part 1 · True false not given", "✕ Question 3 · Part 1 · Completion"]);
    expect(texts(".reviewed-question p")).toEqual([
      "Theft was rare.",
      "Your answer: TRUE",
      "Correct answer: FALSE",
      "Complete the blank in the original question below.",
      "Your answer: (Blank)",
      "Correct answer: deck",
    ]);
    expect(texts(".reviewed-question strong")).toEqual(["TRUE", "FALSE", "(Blank)", "deck"]);

    act(() => wrongOnly.click());
    expect(wrongOnly.checked).toBe(false);
    expect(texts(".reviewed-question h3")).toEqual([
      "✓ Question 1 · Part 1 · True false not given",
      "✕ Question 2 · Part 1 · True false not given",
      "✕ Question 3 · Part 1 · Completion",
    ]);
    act(() => wrongOnly.click());
    expect(texts(".reviewed-question h3")).toHaveLength(2);
  });

  it("shows where the time went, and nothing of it for an entry without counts", () => {
    const { entry, review } = readingEntry();
    act(() => render(<ObjectiveReview entry={entry} review={review} />, root));
    expect(texts(".time-spent h3")).toEqual(["Time per part", "Longest questions"]);
    expect(texts(".time-spent li")).toEqual(["Part 1 · 02:05", "Question 2 · 1:30", "Question 1 · 0:35"]);
    act(() => render(<ObjectiveReview entry={entry} review={{ ...review, timeSpent: null }} />, root));
    expect(root.querySelector(".time-spent")).toBeNull();
  });

  it("shows the saved notes, the highlight count, an incident and one player per recording", () => {
    const { entry, review } = readingEntry();
    entry.session.incident = "The clock was set back.";
    entry.session.test.audio = [{ part: 1, url: "/demo/part1.m4a" }, { part: 2, url: "/demo/part2.m4a" }];
    act(() => render(<ObjectiveReview entry={entry} review={{ ...review, fullLength: true }} />, root));
    expect(texts(".objective-review-score")).toEqual(["1/3 · Estimated Band 3.5"]);
    expect(texts("[role=alert]")).toEqual(["The clock was set back."]);
    expect(texts(".stored-audio figcaption")).toEqual(["Part 1", "Part 2"]);
    expect(texts(".objective-review-notes h3, .objective-review-notes p")).toEqual([
      "Saved notes",
      "Passage 1: first note",
      "Passage 1: second note",
      "Passage 1: (Empty note)",
    ]);
    expect(root.textContent).toContain("1 highlight range saved with this exam.");
  });

  it("draws the passage and the group of a question only when its section is opened", () => {
    const { entry, review } = readingEntry();
    act(() => render(<ObjectiveReview entry={entry} review={review} />, root));
    const [first] = root.querySelectorAll("details");
    expect(texts("details summary")).toEqual(["View passage and original question", "View passage and original question"]);
    expect(first.querySelector(".passage-replay")).toBeNull();
    act(() => {
      first.open = true;
      first.dispatchEvent(new Event("toggle"));
    });
    expect(first.querySelector(".passage-replay h4")!.textContent).toBe("Thinking Inside the Box");
    expect(first.querySelector(".group-review")!.getAttribute("data-type")).toBe("tf-ng");
  });

  it("shows no section for a question whose part was not found", () => {
    const { entry, review } = readingEntry();
    review.questions[1] = { part: null, group: null, type: "tf-ng", typeName: "True / False / Not Given", prompt: null };
    act(() => render(<ObjectiveReview entry={entry} review={review} />, root));
    const [first] = root.querySelectorAll("details");
    act(() => {
      first.open = true;
      first.dispatchEvent(new Event("toggle"));
    });
    expect(first.querySelector(".passage-replay, .group-review")).toBeNull();
  });
});

describe("PassageReplay", () => {
  it("marks highlighted words, gives noted words their first note as tooltip, and leaves white space plain", () => {
    const { entry } = readingEntry();
    const { session } = entry;
    act(() =>
      render(<PassageReplay passage={session.test.parts[0].passage!} part={1} highlights={session.highlights} notes={session.notes} />, root),
    );
    const paragraphs = root.querySelectorAll("p");
    expect([...paragraphs].map((p) => p.textContent)).toEqual(["A For most of history", "loading was slow."]);
    expect(paragraphs[0].firstElementChild!.outerHTML).toBe("<strong>A</strong>");
    const words = [...root.querySelectorAll("[data-word]")].map((word) => [word.textContent, word.className, word.getAttribute("title")]);
    expect(words).toEqual([
      ["For", "", null],
      ["most", "highlight", null],
      ["of", "highlight has-note", "first note"],
      ["history", "has-note", "first note"],
      ["loading", "has-note", "second note"],
      ["was", "", null],
      ["slow.", "", null],
    ]);
    // Only words carry marks: the blanks between them are bare text.
    expect(root.querySelectorAll("span:not([data-word])")).toHaveLength(0);
  });

  it("shows another part's marks nowhere", () => {
    const { entry } = readingEntry();
    const { session } = entry;
    act(() =>
      render(<PassageReplay passage={session.test.parts[0].passage!} part={2} highlights={session.highlights} notes={session.notes} />, root),
    );
    expect(root.querySelectorAll(".highlight, .has-note, [title]")).toHaveLength(0);
  });
});
