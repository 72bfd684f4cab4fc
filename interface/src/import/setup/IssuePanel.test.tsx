// @vitest-environment happy-dom
import { render } from "preact";
import { expect, it } from "vitest";
import { IssuePanel } from "./IssuePanel";

function shown(issues: Parameters<typeof IssuePanel>[0]["issues"]): string[] {
  const root = document.createElement("div");
  render(<IssuePanel title="Questions file" issues={issues} />, root);
  return [...root.querySelectorAll("h2, h3, li")].map((element) => element.textContent ?? "");
}

it("lists the errors before the warnings, each under its count", () => {
  expect(
    shown([
      { level: "warning", message: "Question numbers jump from 10 to 12." },
      { level: "error", message: "Question 3 is declared 2 times." },
      { level: "warning", message: "Questions start at 2 rather than 1." },
    ]),
  ).toEqual([
    "Questions file",
    "Must fix (1)",
    "• Question 3 is declared 2 times.",
    "Worth checking (2)",
    "• Question numbers jump from 10 to 12.",
    "• Questions start at 2 rather than 1.",
  ]);
});

it("leaves out an empty kind, and shows nothing for no findings", () => {
  expect(shown([{ level: "warning", message: "W." }])).toEqual(["Questions file", "Worth checking (1)", "• W."]);
  expect(shown([])).toEqual([]);
});
