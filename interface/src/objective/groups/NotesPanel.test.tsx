// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ExamNote } from "../session";
import { NotesPanel } from "./NotesPanel";
import { makeGeneralNote, newNoteId } from "./noteTexts";
import { InSession, sessionWith } from "./testing/sessionFixture";

const calls = vi.hoisted(() => [] as unknown[][]);
// The engine's answer to a new general note, given by the test.
const making = vi.hoisted(() => ({ answer: (_id: string) => {} }));

vi.mock("../examStore", () => ({
  examActions: {
    addNoteRange: (start: number, end: number) => {
      calls.push(["addNoteRange", start, end]);
      return new Promise<string>((resolve) => (making.answer = resolve));
    },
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

const field = () => root.querySelector("textarea")!;
function type(text: string) {
  field().value = text;
  act(() => {
    field().dispatchEvent(new Event("input", { bubbles: true }));
  });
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

  // The session rendered here stays as it was: every save is still on its
  // way to the engine, or answered without the new state shown yet.
  it("shows each note's newest typed text until the engine's state has it, across switches", async () => {
    const drafts = [note("draft-1", 1, "ships"), note("draft-2", 2)];
    show("draft-1", drafts);
    type("ships in port");
    show("draft-2", drafts);
    type("check C");
    show("draft-1", drafts);
    expect(field().value).toBe("ships in port");
    expect(document.activeElement).toBe(field());
    type("ships in port C");
    show("draft-2", drafts);
    expect(field().value).toBe("check C");
    expect(calls).toEqual([
      ["editNote", "draft-1", "ships in port"],
      ["editNote", "draft-2", "check C"],
      ["editNote", "draft-1", "ships in port C"],
    ]);
    // Every save answered and the engine's state caught up: from then on the
    // published text is shown, whatever it says.
    await act(() => Promise.resolve());
    const saved = [note("draft-1", 1, "ships in port C"), note("draft-2", 2, "check C")];
    show("draft-1", saved);
    show("draft-1", drafts);
    expect(field().value).toBe("ships");
  });

  it("takes what is typed into a general note before the engine has made it", async () => {
    const made = makeGeneralNote();
    show(newNoteId, []);
    expect(document.activeElement).toBe(field());
    expect(footer()).toEqual([]);
    type("check paragraph C");
    making.answer("general-2");
    expect(await made).toBe("general-2");
    show("general-2", [note("general-2", -1)]);
    expect(field().value).toBe("check paragraph C");
    expect(calls).toEqual([
      ["addNoteRange", -1, -1],
      ["editNote", "general-2", "check paragraph C"],
    ]);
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
