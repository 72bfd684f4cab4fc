import { beforeEach, describe, expect, it, vi } from "vitest";
import { readAnswersText, readQuestionsText } from "./readDocuments";

// The engine is the boundary: each operation answers what the test sets.
const engine = vi.hoisted(() => ({
  calls: [] as string[],
  answers: {} as Record<string, unknown>,
}));

vi.mock("../../shell/engine", () => ({
  callEngine: (operation: string) => {
    engine.calls.push(operation);
    return Promise.resolve(engine.answers[operation]);
  },
}));

const paper = { formatVersion: 1, type: "reading" };
const parsed = { ok: true, value: { raw: true } };
const jsonFailure = { ok: false, issues: [{ level: "error", message: "Not valid JSON — parse error" }] };
const schemaFailure = { ok: false, issues: [{ level: "error", message: "parts: Invalid input" }] };
const jump = { level: "warning", message: "Question numbers jump from 10 to 12." };
const duplicate = { level: "error", message: "Question 3 is declared 2 times." };

beforeEach(() => {
  engine.calls = [];
  engine.answers = {};
});

describe("reading a questions file", () => {
  it.each([
    ["text that is not JSON", { parseJsonText: jsonFailure }, null, jsonFailure.issues, ["parseJsonText"]],
    [
      "JSON that is no paper",
      { parseJsonText: parsed, validatePaper: schemaFailure },
      null,
      schemaFailure.issues,
      ["parseJsonText", "validatePaper"],
    ],
    [
      "a paper with only warnings",
      { parseJsonText: parsed, validatePaper: { ok: true, value: paper }, lintPaper: [jump] },
      paper,
      [jump],
      ["parseJsonText", "validatePaper", "lintPaper"],
    ],
    [
      "a paper with a lint error",
      { parseJsonText: parsed, validatePaper: { ok: true, value: paper }, lintPaper: [duplicate, jump] },
      null,
      [duplicate, jump],
      ["parseJsonText", "validatePaper", "lintPaper"],
    ],
  ])("%s", async (_, answers, value, issues, calls) => {
    engine.answers = answers;
    expect(await readQuestionsText("text")).toEqual({ value, issues });
    expect(engine.calls).toEqual(calls);
  });
});

describe("reading an answers file", () => {
  it("checks the key's schema and nothing more", async () => {
    const key = { formatVersion: 1, answers: { "1": "A" } };
    engine.answers = { parseJsonText: parsed, validateKey: { ok: true, value: key } };
    expect(await readAnswersText("text")).toEqual({ value: key, issues: [] });
    expect(engine.calls).toEqual(["parseJsonText", "validateKey"]);
  });

  it("keeps the schema findings of a broken key", async () => {
    const blank = { ok: false, issues: [{ level: "error", message: "answers.5: Answer must not be blank" }] };
    engine.answers = { parseJsonText: parsed, validateKey: blank };
    expect(await readAnswersText("text")).toEqual({ value: null, issues: blank.issues });
  });
});
