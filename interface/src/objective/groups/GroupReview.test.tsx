// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { QuestionGroup } from "../paper";
import { GroupReview } from "./GroupReview";

let root: HTMLElement;

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

function lines(group: QuestionGroup): string[] {
  act(() => render(<GroupReview group={group} />, root));
  return [...root.querySelectorAll("p, li, .body-flow-step, th, td")].map((each) => each.textContent ?? "");
}

describe("GroupReview", () => {
  it.each<[string, QuestionGroup, string[]]>([
    [
      "tf-ng shows its body and the muted choices",
      { type: "tf-ng", instructions: "Questions 4–5", body: { kind: "text", lines: ["Line with {{4}} gap"] }, questions: [{ n: 4, prompt: "Ships were slow." }] },
      ["Line with 4 ______ gap", "4. Ships were slow.", "TRUE / FALSE / NOT GIVEN"],
    ],
    [
      "yn-ng",
      { type: "yn-ng", questions: [{ n: 1, prompt: "Agree?" }] },
      ["1. Agree?", "YES / NO / NOT GIVEN"],
    ],
    [
      "gap: an ordered list bulleted, the limit, a question without prompt",
      { type: "gap", limit: "ONE WORD ONLY", body: { kind: "list", ordered: true, items: ["{{7}} first"] }, questions: [{ n: 7 }] },
      ["7 ______ first", "Write ONE WORD ONLY.", "7."],
    ],
    [
      "matching lists key, full stop and text",
      { type: "matching", options: [{ key: "i", text: "Cost" }, { key: "ii", text: "Speed" }], questions: [{ n: 2, prompt: "Para B" }] },
      ["Options", "i. Cost", "ii. Speed", "2. Para B"],
    ],
    [
      "mcq-multi: the range, its prompt and lettered options",
      { type: "mcq-multi", prompt: "Which TWO?", options: ["x", "y"], pick: 2, range: [10, 11] },
      ["10–11. Which TWO?", "A. x", "B. y"],
    ],
  ])("%s", (_name, group, expected) => {
    expect(lines(group)).toEqual(expected);
  });

  it("letters options past P through the alphabet and keeps notes unbulleted", () => {
    const options = Array.from({ length: 18 }, (_, i) => `option ${i + 1}`);
    const shown = lines({
      type: "mcq",
      body: { kind: "notes", items: [{ text: "indented", indent: 2 }] },
      questions: [{ n: 1, prompt: "Pick", options }],
    });
    expect(shown[0]).toBe("indented");
    expect(shown.at(-1)).toBe("R. option 18");
    expect(root.querySelector<HTMLElement>(".body-notes-item")!.style.paddingLeft).toBe("40px");
  });
});
