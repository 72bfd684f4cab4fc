// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ExamDialog } from "./ExamDialog";

let root: HTMLElement;
let opener: HTMLButtonElement;
const onClose = vi.fn();

function show(open: boolean, footer?: preact.ComponentChildren) {
  act(() =>
    render(open ? <ExamDialog title="Submit test" onClose={onClose} body={<p>All questions are answered.</p>} footer={footer} /> : null, root),
  );
}

const dialog = () => root.querySelector("dialog")!;

function click(target: Element, at: { x: number; y: number }) {
  for (const type of ["mousedown", "mouseup", "click"]) {
    target.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: at.x, clientY: at.y }));
  }
}

beforeEach(() => {
  onClose.mockClear();
  opener = document.createElement("button");
  root = document.createElement("div");
  document.body.append(opener, root);
  opener.focus();
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  opener.remove();
});

describe("ExamDialog", () => {
  it("opens as a modal with its title, body, close button and footer", () => {
    show(true, <button type="button">Keep working</button>);
    expect(dialog().open).toBe(true);
    const labelledBy = dialog().getAttribute("aria-labelledby")!;
    expect(document.getElementById(labelledBy)?.textContent).toBe("Submit test");
    expect(dialog().querySelector('[aria-label="Close"]')?.textContent).toBe("×");
    expect(dialog().querySelector(".exam-dialog-body")?.textContent).toBe("All questions are answered.");
    expect(dialog().querySelector(".exam-dialog-footer")?.textContent).toBe("Keep working");
  });

  it("has no footer row without a footer", () => {
    show(true);
    expect(dialog().querySelector(".exam-dialog-footer")).toBeNull();
  });

  it("asks once on Escape and stays open until the screen removes it", () => {
    show(true);
    const key = new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true });
    act(() => {
      dialog().querySelector("button")!.dispatchEvent(key);
    });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(key.defaultPrevented).toBe(true);
    expect(dialog().open).toBe(true);
  });

  it("asks on the close button and on a press of the backdrop, not on a press inside the box", () => {
    show(true);
    vi.spyOn(dialog(), "getBoundingClientRect").mockReturnValue(new DOMRect(100, 100, 400, 300));
    click(dialog().querySelector(".exam-dialog-body")!, { x: 200, y: 200 });
    // The dialog element itself, but inside its box (its padding).
    click(dialog(), { x: 120, y: 120 });
    expect(onClose).not.toHaveBeenCalled();

    click(dialog(), { x: 20, y: 20 });
    expect(onClose).toHaveBeenCalledTimes(1);
    act(() => (dialog().querySelector('[aria-label="Close"]') as HTMLButtonElement).click());
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("gives the focus back to the element that had it, when that still exists", () => {
    show(true);
    (dialog().querySelector('[aria-label="Close"]') as HTMLElement).focus();
    show(false);
    expect(document.activeElement).toBe(opener);

    show(true);
    opener.remove();
    show(false);
    expect(document.activeElement).not.toBe(opener);
  });
});
