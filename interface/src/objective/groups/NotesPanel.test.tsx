// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExamNote } from "../session";
import { NotesPanel } from "./NotesPanel";
import { InSession, sessionWith } from "./testing/sessionFixture";

const calls = vi.hoisted(() => [] as unknown[][]);

vi.mock("../examStore", () => ({
  examActions: {
    editNote: (id: string, text: string) => {
      calls.push(["editNote", id, text]);
      return Promise.resolve();
    },
    dropNote: (id: string) => {
      calls.push(["dropNote", id]);
      return Promise.resolve();
    },
  },
}));

const onClose = vi.fn();
const onSelect = vi.fn();
let root: HTMLElement;

const note = (id: string, start: number, text = ""): ExamNote => ({ id, start, end: start, text });
// Stored order is by start; the passage note of part 2 sits among them.
const notes = [note("general", -1, "remember"), note("early", 3), { ...note("other-part", 5), part: 2 }, note("late", 100_000_000)];

function show(openId: string, shown = notes) {
  act(() =>
    render(
      <InSession session={sessionWith([], { notes: shown })}>
        <NotesPanel openId={openId} onClose={onClose} onSelect={onSelect} />
      </InSession>,
      root,
    ),
  );
}

const button = (name: string) => [...root.querySelectorAll("button")].find((each) => each.textContent === name);
const press = (name: string) => act(() => button(name)!.click());
const footer = () => [...root.querySelectorAll(".notes-panel-foot button")].map((each) => each.textContent);

beforeEach(() => {
  calls.length = 0;
  onClose.mockClear();
  onSelect.mockClear();
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

describe("NotesPanel", () => {
  it("numbers every note of every part in note order, marks the open one and opens another", () => {
    show("early");
    const numbers = [...root.querySelectorAll<HTMLButtonElement>(".note-number")];
    expect(numbers.map((each) => [each.textContent, each.getAttribute("aria-pressed")])).toEqual([
      ["1", "false"],
      ["2", "true"],
      ["3", "false"],
      ["4", "false"],
    ]);
    act(() => numbers[0].click());
    expect(onSelect).toHaveBeenCalledWith("general");
  });

  it("shows no numbers for a single note, focuses its text and saves each edit", () => {
    show("general", [notes[0]]);
    expect(root.querySelector(".note-number")).toBeNull();
    const text = root.querySelector("textarea")!;
    expect(document.activeElement).toBe(text);
    expect([text.value, text.placeholder]).toEqual(["remember", "Write your notes here. They save automatically."]);
    text.value = "remember the date";
    act(() => {
      text.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(calls).toEqual([["editNote", "general", "remember the date"]]);
  });

  it("asks before deleting, and the question belongs to its note", () => {
    show("early");
    press("Delete");
    expect(footer()).toEqual(["Confirm deleting", "Cancel"]);
    show("late");
    expect(footer()).toEqual(["Delete"]);
    show("early");
    expect(footer()).toEqual(["Confirm deleting", "Cancel"]);
    press("Cancel");
    expect(footer()).toEqual(["Delete"]);
    expect(calls).toEqual([]);
    press("Delete");
    press("Confirm deleting");
    expect(calls).toEqual([["dropNote", "early"]]);
  });

  it("closes itself when its note is gone, and on its close button", () => {
    show("early");
    act(() => root.querySelector<HTMLButtonElement>('[aria-label="Hide notes"]')!.click());
    expect(onClose).toHaveBeenCalledTimes(1);
    show("early", notes.filter((each) => each.id !== "early"));
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(root.querySelector(".notes-panel")).toBeNull();
  });
});
