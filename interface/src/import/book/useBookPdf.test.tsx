// @vitest-environment happy-dom
import { render } from "preact";
import { useLayoutEffect } from "preact/hooks";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as panel from "./bookPdfState";
import type { BuilderQuestion } from "./bookPdfState";
import { useBookPdf, type BookPdf } from "./useBookPdf";

// The engine's range edits, each held until the test releases it. The
// answer is the range rule's for the questions the call was sent with.
type Held = { questions: BuilderQuestion[]; edge: "first" | "last"; value: number; release: () => void };
const engine = vi.hoisted(() => ({ held: [] as Held[] }));

function ruleAnswer(questions: BuilderQuestion[], edge: "first" | "last", value: number): BuilderQuestion[] {
  const first = edge === "first" ? value : questions[0].n;
  const last = edge === "last" ? value : questions[questions.length - 1].n;
  return Array.from({ length: last - first + 1 }, (_, i) => {
    const n = first + i;
    return questions.find((question) => question.n === n) ?? { n, prompt: "", options: "" };
  });
}

vi.mock("./bookPdfOperations", () => ({
  editQuestionRange: (questions: BuilderQuestion[], edge: "first" | "last", value: number) =>
    new Promise((resolve) =>
      engine.held.push({ questions, edge, value, release: () => resolve(ruleAnswer(questions, edge, value)) }),
    ),
  bookPdfReadiness: () => new Promise(() => {}),
  closeBookPdf: () => Promise.resolve(),
}));

let root: HTMLElement;
let mode: BookPdf;

function Harness({ onRender }: { onRender: (shown: BookPdf) => void }) {
  const shown = useBookPdf();
  useLayoutEffect(() => onRender(shown));
  return null;
}

const group = () => mode.state.listening[0].groups[0];
const numbers = () => group().questions.map((question) => question.n);

// Lets the engine answer, oldest call first, until no call is out; a page
// that keeps asking forever fails here rather than hanging.
async function answerAll(): Promise<void> {
  for (let turn = 0; turn < 10 && engine.held.length > 0; turn++) {
    await act(async () => {
      engine.held.shift()!.release();
      for (let tick = 0; tick < 4; tick++) await Promise.resolve();
    });
  }
  expect(engine.held).toEqual([]);
}

beforeEach(async () => {
  engine.held = [];
  root = document.createElement("div");
  document.body.append(root);
  await act(() => render(<Harness onRender={(shown) => (mode = shown)} />, root));
  const questions = [5, 6, 7, 8, 9, 10].map((n) => ({ n, prompt: `Question ${n}`, options: "" }));
  await act(() => mode.update(panel.editPart, "listening", 0, (part) => ({ ...part, groups: [{ ...panel.newBuilderGroup(), questions }] })));
});

afterEach(async () => {
  await act(() => render(null, root));
  root.remove();
});

describe("useBookPdf range edits", () => {
  it("keeps a prompt typed while the engine answers, and applies the range to it", async () => {
    const id = group().id;
    await act(() => void mode.editQuestionRange("listening", 0, id, "last", 12));
    await act(() =>
      mode.update(panel.editPart, "listening", 0, (part) =>
        panel.editGroup(part, id, { questions: panel.editQuestion(group(), 7, { prompt: "Name of the hotel" }).questions }),
      ),
    );
    await answerAll();
    expect(numbers()).toEqual([5, 6, 7, 8, 9, 10, 11, 12]);
    expect(group().questions[2].prompt).toBe("Name of the hotel");
  });

  it("gives the range both edits ask for when First and Last are committed before either answer", async () => {
    const id = group().id;
    await act(() => {
      void mode.editQuestionRange("listening", 0, id, "first", 6);
      void mode.editQuestionRange("listening", 0, id, "last", 9);
    });
    await answerAll();
    expect(numbers()).toEqual([6, 7, 8, 9]);
    expect(group().questions.map((question) => question.prompt)).toEqual(["Question 6", "Question 7", "Question 8", "Question 9"]);
  });
});
