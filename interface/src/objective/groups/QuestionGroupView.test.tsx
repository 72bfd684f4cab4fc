// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { QuestionGroup } from "../paper";
import type { ExamSession } from "../session";
import { QuestionGroupView } from "./QuestionGroupView";
import { InSession, sessionWith } from "./testing/sessionFixture";

const calls = vi.hoisted(() => ({ answer: [] as unknown[][], toggleFlag: [] as number[], refuseAnswers: false }));

vi.mock("../examStore", () => ({
  examActions: {
    // The engine's state is not shown back here: the session stays as the
    // test renders it, as if every answer were still on its way.
    answer: (n: number, value: unknown) => {
      calls.answer.push([n, value]);
      return calls.refuseAnswers ? Promise.reject(new Error("refused")) : Promise.resolve();
    },
    toggleFlag: (n: number) => {
      calls.toggleFlag.push(n);
      return Promise.resolve();
    },
  },
}));

let root: HTMLElement;

function show(group: QuestionGroup, changes: Partial<ExamSession> = {}) {
  act(() =>
    render(
      <InSession session={sessionWith([group], changes)}>
        <QuestionGroupView group={group} />
      </InSession>,
      root,
    ),
  );
}

const field = (n: number) => root.querySelector<HTMLInputElement | HTMLSelectElement>(`[aria-label="Answer for question ${n}"]`)!;
const fields = (n: number) => root.querySelectorAll<HTMLInputElement>(`input[aria-label="Answer for question ${n}"]`);

function type(input: HTMLInputElement, value: string) {
  input.value = value;
  act(() => {
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

function choose(input: HTMLInputElement | HTMLSelectElement, checked?: boolean) {
  if (input instanceof HTMLInputElement && checked !== undefined) input.checked = checked;
  act(() => {
    input.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

function radio(label: string): HTMLInputElement {
  const choice = [...root.querySelectorAll("label.choice")].find((each) => each.textContent === label);
  return choice!.querySelector("input")!;
}

beforeEach(() => {
  calls.answer.length = 0;
  calls.toggleFlag.length = 0;
  calls.refuseAnswers = false;
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

const mcq: QuestionGroup = { type: "mcq", questions: [{ n: 1, prompt: "Why?", options: ["Cost", "Speed", "Safety"] }] };
const tfng: QuestionGroup = {
  type: "tf-ng",
  body: { kind: "text", lines: ["A body the test screen leaves out"] },
  questions: [{ n: 4, prompt: "Ships were slow." }],
};
const ynng: QuestionGroup = { type: "yn-ng", questions: [{ n: 5, prompt: "Is it so?" }] };
const matching: QuestionGroup = {
  type: "matching",
  optionsTitle: "Paragraphs",
  options: [
    { key: "A", text: "Paragraph A" },
    { key: "B", text: "Paragraph B" },
  ],
  examples: [{ prompt: "an example", key: "A" }],
  questions: [{ n: 2, prompt: "a disagreement" }],
};
const multi: QuestionGroup = { type: "mcq-multi", prompt: "Which TWO?", options: ["w", "x", "y", "z"], pick: 2, range: [10, 11] };

describe("answer controls", () => {
  it.each([
    ["mcq stores the letter by position", mcq, "BSpeed", 1, "B"],
    ["tf-ng stores the choice's text", tfng, "NOT GIVEN", 4, "NOT GIVEN"],
    ["yn-ng stores the choice's text", ynng, "NO", 5, "NO"],
  ])("%s", (_name, group, label, n, stored) => {
    show(group);
    choose(radio(label));
    expect(calls.answer).toEqual([[n, stored]]);
  });

  it("offers exactly the judgement choices and shades the stored one", () => {
    show(tfng, { responses: { "4": "FALSE" } });
    expect([...root.querySelectorAll("label.choice")].map((choice) => choice.textContent)).toEqual(["TRUE", "FALSE", "NOT GIVEN"]);
    expect(root.querySelector("label.chosen")?.textContent).toBe("FALSE");
    expect(root.textContent).not.toContain("A body the test screen leaves out");
  });

  it("stores a text answer exactly as typed, blanks and emptiness included", () => {
    const gap: QuestionGroup = { type: "gap", questions: [{ n: 3 }] };
    show(gap);
    type(field(3) as HTMLInputElement, "  the Ideal  X ");
    type(field(3) as HTMLInputElement, "");
    expect(calls.answer).toEqual([
      [3, "  the Ideal  X "],
      [3, ""],
    ]);
  });

  it("lists the keys under — choose —, which removes the answer", () => {
    show(matching, { responses: { "2": "B" } });
    const select = field(2) as HTMLSelectElement;
    expect([...select.options].map((option) => [option.value, option.textContent])).toEqual([
      ["", "— choose —"],
      ["A", "A"],
      ["B", "B"],
    ]);
    expect(select.value).toBe("B");
    select.value = "A";
    choose(select);
    select.value = "";
    choose(select);
    expect(calls.answer).toEqual([
      [2, "A"],
      [2, null],
    ]);
    expect(root.querySelector(".options-box-title")?.textContent).toBe("Paragraphs");
    expect(root.querySelector(".matching-example")?.textContent).toBe("Examplean exampleA");
  });
});

describe("choose-several groups", () => {
  const box = (letter: string) => radio(letter + ["w", "x", "y", "z"]["ABCD".indexOf(letter)]);
  const hint = () => root.querySelector(".pick-hint")?.textContent;

  it("adds letters sorted under the first number and counts down the hint", () => {
    show(multi, { responses: { "10": ["C"] } });
    expect(hint()).toBe("Choose 1 more.");
    choose(box("A"), true);
    expect(calls.answer).toEqual([[10, ["A", "C"]]]);
    expect(root.querySelector("#q-10")).not.toBeNull();
    expect(root.querySelector("#q-11 [aria-label='Flag question 11']")).not.toBeNull();
  });

  it("refuses a letter beyond the pick and leaves its box clear", () => {
    show(multi, { responses: { "10": ["A", "C"] } });
    expect(hint()).toBe("2 of 2 chosen — deselect one to change your answer.");
    choose(box("B"), true);
    expect(box("B").checked).toBe(false);
    expect(calls.answer).toEqual([]);
  });

  it("builds each tick on the letters ticked before the engine shows them, and limits the pick by them", async () => {
    show(multi);
    choose(box("A"), true);
    await act(() => Promise.resolve());
    choose(box("C"), true);
    expect(calls.answer).toEqual([
      [10, ["A"]],
      [10, ["A", "C"]],
    ]);
    expect([box("A").checked, box("C").checked, hint()]).toEqual([true, true, "2 of 2 chosen — deselect one to change your answer."]);
    choose(box("B"), true);
    expect(box("B").checked).toBe(false);
    expect(calls.answer).toHaveLength(2);
    // Every call answered and the engine's state caught up: from then on
    // the published state is shown, whatever it says.
    await act(() => Promise.resolve());
    show(multi, { responses: { "10": ["A", "C"] } });
    show(multi);
    expect(hint()).toBe("Choose 2 more.");
  });

  it("shows the stored letters again when the engine refuses a tick", async () => {
    show(multi, { responses: { "10": ["D"] } });
    calls.refuseAnswers = true;
    choose(box("A"), true);
    await act(() => Promise.resolve());
    expect([box("A").checked, box("D").checked, hint()]).toEqual([false, true, "Choose 1 more."]);
  });

  it("removes the answer when the last letter is unticked", () => {
    show(multi, { responses: { "10": ["D"] } });
    choose(box("D"), false);
    expect(calls.answer).toEqual([[10, null]]);
  });
});

describe("gap groups", () => {
  const notesGap: QuestionGroup = {
    type: "gap",
    limit: "no more than two words",
    body: { kind: "notes", heading: "Voyage", items: [{ text: "Ship: an old {{4}} called X", indent: 1 }] },
    questions: [{ n: 4, prompt: "What was the ship?" }, { n: 5 }],
  };

  it("puts the inline field between its text and shares the response with the block field", () => {
    show(notesGap, { responses: { "4": "tanker" } });
    expect(root.querySelector(".gap-limit")?.textContent).toBe("WRITE NO MORE THAN TWO WORDS FOR EACH ANSWER");
    const item = root.querySelector(".body-notes-item")!;
    expect(item.textContent).toBe("•Ship: an old 4 called X");
    expect([...fields(4)].map((input) => input.value)).toEqual(["tanker", "tanker"]);
    expect(item.querySelector(".text-answer-inline")).toBe(fields(4)[0]);
    // Question 5 has no prompt and no gap of its own here: a flag only.
    expect(fields(5)).toHaveLength(0);
    expect(root.querySelector(".flag-row")?.textContent).toBe("Flag:45");
  });

  it("shows the newest text typed in every field of the question until the engine shows it back", async () => {
    show(notesGap, { responses: { "4": "tan" } });
    type(fields(4)[1], "tanker");
    act(() => {
      fields(4)[1].dispatchEvent(new FocusEvent("blur"));
    });
    await act(() => Promise.resolve());
    // The engine still shows an earlier keystroke's answer.
    show(notesGap, { responses: { "4": "tank" } });
    expect([...fields(4)].map((input) => input.value)).toEqual(["tanker", "tanker"]);
    // Once it has caught up, whatever it publishes next is shown.
    show(notesGap, { responses: { "4": "tanker" } });
    show(notesGap, { responses: { "4": "steamer" } });
    expect([...fields(4)].map((input) => input.value)).toEqual(["steamer", "steamer"]);
  });

  it("lets a gap with no block of its own stand for its question", () => {
    show({ type: "gap", body: { kind: "text", lines: ["By {{6}} and by {{7}}"] }, questions: [{ n: 6, prompt: "How?" }, { n: 7 }] });
    expect(root.querySelector("#q-7 input")).toBe(fields(7)[0]);
    expect(root.querySelectorAll("#q-6")).toHaveLength(1);
    expect(root.querySelector("#q-6")?.classList.contains("question-block")).toBe(true);
  });

  it("gives a prompt-less question a block with a field when there is no body", () => {
    show({ type: "gap", questions: [{ n: 7 }] });
    expect(root.querySelector("#q-7 .text-answer")).not.toBeNull();
    expect(root.querySelector(".flag-row")).toBeNull();
  });
});

describe("FlagToggle", () => {
  it.each([
    [[], "Flag question 1", "Flag question 1 to review later", "false"],
    [[1], "Remove flag from question 1", "Remove flag from question 1", "true"],
  ])("flagged %j reads %s", (flagged, label, tooltip, pressed) => {
    show(mcq, { flagged });
    const flag = root.querySelector<HTMLButtonElement>(".flag-toggle")!;
    expect([flag.getAttribute("aria-label"), flag.title, flag.getAttribute("aria-pressed")]).toEqual([label, tooltip, pressed]);
    act(() => flag.click());
    expect(calls.toggleFlag).toEqual([1]);
  });
});

describe("the group's rubric", () => {
  it.each([
    ["a heading line, then the rest", "Questions 1–3\nChoose the correct letter.\nWrite A–C.", "Questions 1–3"],
    ["one line, all heading", "Question 10", "Question 10"],
  ])("%s: the first line is the group's heading and the text reads as written", (_name, instructions, heading) => {
    show({ ...mcq, instructions });
    const rubric = root.querySelector(".group-instructions")!;
    expect([...rubric.querySelectorAll("h3")].map((element) => element.textContent)).toEqual([heading]);
    // The heading's block ends its line, where the line break stood.
    expect(rubric.textContent).toBe(instructions.replace("\n", ""));
  });
});
