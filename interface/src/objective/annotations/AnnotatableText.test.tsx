// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { InSession, sessionWith } from "../groups/testing/sessionFixture";
import type { ExamSession } from "../session";
import { AnnotatableText } from "./AnnotatableText";
import { wordNumberBase } from "./wordNumbers";

const dropped = vi.hoisted(() => [] as number[]);

vi.mock("../examStore", () => ({
  examActions: {
    dropHighlightAt: (word: number) => {
      dropped.push(word);
      return Promise.resolve();
    },
  },
}));

const text = "Ships spent a long time in port.";
const base = wordNumberBase("q-5", text);
const open = vi.fn();
let root: HTMLElement;

function show(changes: Partial<ExamSession>) {
  act(() =>
    render(
      <InSession session={sessionWith([], changes)} open={open}>
        <AnnotatableText text={text} scope="q-5" />
      </InSession>,
      root,
    ),
  );
}

const word = (i: number) => root.querySelector<HTMLElement>(`[data-word="${base + i}"]`)!;

beforeEach(() => {
  dropped.length = 0;
  open.mockClear();
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
});

describe("AnnotatableText", () => {
  it("numbers its words from the text's base and marks those of the active part", () => {
    show({
      activePart: 2,
      highlights: [
        { id: "h1", start: base + 1, end: base + 2, part: 2 },
        { id: "h2", start: base + 4, end: base + 4 },
      ],
      notes: [{ id: "n1", start: base + 2, end: base + 3, text: "", part: 2 }],
    });
    expect(word(0).textContent).toBe("Ships");
    expect(word(6).textContent).toBe("port.");
    expect([1, 2, 3, 4].map((i) => word(i).className)).toEqual(["highlight", "highlight has-note", "has-note", ""]);
    // The blank between two highlighted words is highlighted; the one after is not.
    expect(word(1).nextElementSibling?.className).toBe("highlight");
    expect(word(1).nextElementSibling?.textContent).toBe(" ");
  });

  it("opens the first note over a clicked word before anything else", () => {
    show({
      highlights: [{ id: "h", start: base + 2, end: base + 2 }],
      notes: [
        { id: "first", start: base + 1, end: base + 2, text: "" },
        { id: "second", start: base + 2, end: base + 5, text: "" },
      ],
    });
    act(() => word(2).click());
    expect(open).toHaveBeenCalledWith("first");
    expect(dropped).toEqual([]);
  });

  it("offers a marked word's toolbar to Enter, with the keyboard on it, and gives the keyboard back on Escape", async () => {
    show({ highlights: [{ id: "h", start: base + 3, end: base + 5 }] });
    const text = root.querySelector<HTMLElement>(".annotatable")!;
    await act(() => Promise.resolve());
    expect(text.getAttribute("tabindex")).toBe("0");
    expect(word(3).hasAttribute("tabindex")).toBe(false);
    act(() => text.focus());
    const press = (key: string, init: KeyboardEventInit = {}) =>
      act(() => void (document.activeElement ?? text).dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init })));
    // Tab goes to the highlight's first word rather than out of the text.
    press("Tab");
    expect(word(3).className).toContain("word-caret");
    press("Enter");
    const toolbar = root.querySelector('[role="toolbar"]')!;
    expect(Array.from(toolbar.querySelectorAll("button")).map((button) => button.textContent)).toEqual(["Delete Highlight", "×"]);
    expect(document.activeElement?.textContent).toBe("Delete Highlight");
    press("Escape");
    expect(root.querySelector('[role="toolbar"]')).toBeNull();
    expect(document.activeElement).toBe(text);
    expect(dropped).toEqual([]);
  });

  it("drops a clicked highlight at once and leaves unmarked words alone", () => {
    show({ highlights: [{ id: "h", start: base + 3, end: base + 5 }] });
    act(() => word(0).click());
    act(() => word(4).click());
    expect(dropped).toEqual([base + 4]);
    expect(open).not.toHaveBeenCalled();
    expect(root.querySelector('[role="toolbar"]')).toBeNull();
  });
});
