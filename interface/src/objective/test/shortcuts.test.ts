// @vitest-environment happy-dom
import { afterEach, describe, expect, it } from "vitest";
import { arriveAt } from "./navigationArrival";
import { examShortcutFor } from "./shortcuts";

afterEach(() => {
  document.body.innerHTML = "";
});

function pressOn(html: string, init: KeyboardEventInit): ReturnType<typeof examShortcutFor> {
  document.body.innerHTML = html;
  const target = document.getElementById("target")!;
  let seen: ReturnType<typeof examShortcutFor> = null;
  target.addEventListener("keydown", (event) => (seen = examShortcutFor(event as KeyboardEvent)));
  target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...init }));
  return seen;
}

describe("examShortcutFor", () => {
  const button = '<button id="target">Go</button>';
  const cases: [string, string, KeyboardEventInit, string | null][] = [
    ["Alt+F on a button flags", button, { code: "KeyF", key: "f", altKey: true }, "flag"],
    ["Option+F on a Mac types ƒ and still flags", button, { code: "KeyF", key: "ƒ", altKey: true }, "flag"],
    ["Alt+N steps forward", button, { code: "KeyN", key: "n", altKey: true }, "next"],
    ["Alt+P steps back", button, { code: "KeyP", key: "p", altKey: true }, "previous"],
    ["F without Alt is nothing", button, { code: "KeyF", key: "f" }, null],
    ["Ctrl+Alt+F is left to the system", button, { code: "KeyF", key: "f", altKey: true, ctrlKey: true }, null],
    ["a layout whose F key sits elsewhere goes by the physical key", button, { code: "KeyY", key: "f", altKey: true }, null],
    ["Alt+F in a gap's text field types", '<input id="target" type="text">', { code: "KeyF", altKey: true }, null],
    ["Alt+N in a field of another text type", '<input id="target" type="search">', { code: "KeyN", altKey: true }, null],
    ["Alt+F in a text area", '<textarea id="target"></textarea>', { code: "KeyF", altKey: true }, null],
    ["Alt+P on a drop-down list", '<select id="target"><option>A</option></select>', { code: "KeyP", altKey: true }, null],
    [
      "Alt+F inside an editable element",
      '<div contenteditable="true"><span id="target" tabindex="0">x</span></div>',
      { code: "KeyF", altKey: true },
      null,
    ],
    ["Alt+F on a radio button flags", '<input id="target" type="radio">', { code: "KeyF", altKey: true }, "flag"],
    ["Alt+N on a check box steps", '<input id="target" type="checkbox">', { code: "KeyN", altKey: true }, "next"],
    ["Alt+N inside an open dialog does not move the questions behind it", '<dialog open><button id="target">Keep working</button></dialog>', { code: "KeyN", altKey: true }, null],
    ["Alt+F over an enlarged image does not flag behind it", '<div role="dialog" aria-modal="true"><button id="target">Close image</button></div>', { code: "KeyF", altKey: true }, null],
  ];

  it.each(cases)("%s", (_name, html, init, expected) => {
    expect(pressOn(html, init)).toBe(expected);
  });
});

describe("a field the keyboard was brought to by going to a question", () => {
  const alt = (code: string) => new KeyboardEvent("keydown", { bubbles: true, code, altKey: true });

  function arrivedField(html: string): HTMLElement {
    document.body.innerHTML = html;
    const field = document.getElementById("target")!;
    arriveAt(field);
    return field;
  }

  const pressAltN = (field: HTMLElement) => {
    let seen: ReturnType<typeof examShortcutFor> = null;
    const listen = (event: Event) => (seen = examShortcutFor(event as KeyboardEvent));
    field.addEventListener("keydown", listen);
    field.dispatchEvent(alt("KeyN"));
    field.removeEventListener("keydown", listen);
    return seen;
  };

  it.each([
    ["a gap's text field, until text is typed", '<input id="target" type="text">', null],
    ["a drop-down, where choosing is answering, also after a choice", '<select id="target"><option>A</option></select>', "next"],
  ])("lets the shortcuts through in %s", (_name, html, afterChange) => {
    const field = arrivedField(html);
    expect(document.activeElement).toBe(field);
    expect(pressAltN(field)).toBe("next");
    field.dispatchEvent(new Event("input", { bubbles: true }));
    expect(pressAltN(field)).toBe(afterChange);
  });

  it("keeps them the field's once the keyboard has left it and come back", () => {
    const field = arrivedField('<input id="target" type="text"><button id="other">x</button>');
    document.getElementById("other")!.focus();
    field.focus();
    let seen: ReturnType<typeof examShortcutFor> = "flag";
    field.addEventListener("keydown", (event) => (seen = examShortcutFor(event as KeyboardEvent)));
    field.dispatchEvent(alt("KeyF"));
    expect(seen).toBeNull();
  });
});
