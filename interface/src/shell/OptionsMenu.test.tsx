// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { useState } from "preact/hooks";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OptionsMenu } from "./OptionsMenu";
import { PreferencesContext, type Contrast, type TextSize } from "./preferences";

let root: HTMLElement;
let outside: HTMLButtonElement;
let saved: string[];
const onShowInstructions = vi.fn();
const onSubmit = vi.fn();

function Screen() {
  const [contrast, setContrast] = useState<string>("bw");
  const [textSize, setTextSize] = useState<string>("regular");
  const preferences = {
    contrast,
    textSize,
    setContrast: (value: Contrast) => {
      saved.push("contrast " + value);
      setContrast(value);
    },
    setTextSize: (value: TextSize) => {
      saved.push("textSize " + value);
      setTextSize(value);
    },
  };
  return (
    <PreferencesContext.Provider value={preferences}>
      <OptionsMenu onShowInstructions={onShowInstructions} onSubmit={onSubmit} />
    </PreferencesContext.Provider>
  );
}

const optionsButton = () => root.querySelector<HTMLButtonElement>(".options-button")!;
const menu = () => root.querySelector<HTMLElement>('[role="menu"]');
const items = () =>
  Array.from(root.querySelectorAll<HTMLElement>('[role^="menuitem"]')).map((item) => {
    const name = item.getAttribute("aria-label") ?? item.textContent!.replace(/[›✓]/g, "").trim();
    return item.getAttribute("aria-checked") === "true" ? name + " (checked)" : name;
  });
const item = (name: string) =>
  Array.from(root.querySelectorAll<HTMLElement>('[role^="menuitem"]')).find(
    (candidate) => (candidate.getAttribute("aria-label") ?? candidate.textContent!.replace(/[›✓]/g, "").trim()) === name,
  )!;
const press = (element: Element) => act(() => (element as HTMLElement).click());
const mouseDown = (element: Element) =>
  act(() => {
    element.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
  });
const escape = () =>
  act(() => {
    (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
  });

beforeEach(() => {
  saved = [];
  onShowInstructions.mockClear();
  onSubmit.mockClear();
  root = document.createElement("div");
  outside = document.createElement("button");
  document.body.append(root, outside);
  act(() => render(<Screen />, root));
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  outside.remove();
});

describe("OptionsMenu", () => {
  it("is a closed menu button that opens on its main page", () => {
    expect(optionsButton().getAttribute("aria-haspopup")).toBe("menu");
    expect(optionsButton().getAttribute("aria-expanded")).toBe("false");
    expect(optionsButton().textContent).toBe("Options");
    expect(menu()).toBeNull();

    press(optionsButton());
    expect(optionsButton().getAttribute("aria-expanded")).toBe("true");
    expect(items()).toEqual(["Contrast", "Text Size", "Test Instructions", "Submit test"]);
    expect(menu()!.textContent).toContain("Not part of the real exam — added so you can end a practice run early.");
    expect(item("Submit test").getAttribute("aria-describedby")).toBe(root.querySelector(".options-remark")!.id);
  });

  it("shows both choice pages with the current value marked, applies a choice at once and stays open", () => {
    press(optionsButton());
    press(item("Contrast"));
    expect(menu()!.getAttribute("aria-label")).toBe("Contrast");
    expect(items()).toEqual(["Back", "Black on white (checked)", "White on black", "Yellow on black"]);
    expect(item("Black on white").textContent).toContain("✓");

    press(item("Yellow on black"));
    expect(saved).toEqual(["contrast yb"]);
    expect(items()).toEqual(["Back", "Black on white", "White on black", "Yellow on black (checked)"]);
    expect(item("Yellow on black").textContent).toContain("✓");
    expect(item("Black on white").textContent).not.toContain("✓");

    press(item("Back"));
    press(item("Text Size"));
    expect(menu()!.getAttribute("aria-label")).toBe("Text Size");
    expect(items()).toEqual(["Back", "Small (checked)", "Medium", "Large"]);
    press(item("Large"));
    expect(saved).toEqual(["contrast yb", "textSize xlarge"]);
    expect(items()).toEqual(["Back", "Small", "Medium", "Large (checked)"]);
  });

  it.each([
    ["the Options button", () => press(optionsButton())],
    ["a mouse press outside", () => mouseDown(outside)],
    ["Escape", escape],
  ])("closes on %s and reopens on the main page", (_, closeIt) => {
    press(optionsButton());
    press(item("Contrast"));
    closeIt();
    expect(menu()).toBeNull();
    expect(optionsButton().getAttribute("aria-expanded")).toBe("false");
    press(optionsButton());
    expect(items()[0]).toBe("Contrast");
  });

  it("stays open for a mouse press inside the menu", () => {
    press(optionsButton());
    mouseDown(item("Text Size"));
    expect(menu()).not.toBeNull();
  });

  it("closes on an Escape that comes before the next paint", async () => {
    // Outside act(), effects wait for an animation frame; the menu has
    // only been drawn when the key arrives.
    optionsButton().click();
    await Promise.resolve();
    await Promise.resolve();
    expect(menu()).not.toBeNull();
    optionsButton().dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    await act(async () => {});
    expect(menu()).toBeNull();
  });

  it.each([
    ["Test Instructions", onShowInstructions],
    ["Submit test", onSubmit],
  ])("closes for %s, puts the keyboard on the Options button and then calls back", (name, callback) => {
    let focusedWhenCalled: Element | null = null;
    callback.mockImplementation(() => (focusedWhenCalled = document.activeElement));
    press(optionsButton());
    press(item(name));
    expect(callback).toHaveBeenCalledTimes(1);
    expect(menu()).toBeNull();
    expect(focusedWhenCalled).toBe(optionsButton());
  });
});
