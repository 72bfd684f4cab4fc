// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SubmitDialog } from "./SubmitDialog";

let root: HTMLElement | undefined;

afterEach(() => {
  if (root !== undefined) act(() => render(null, root!));
  root?.remove();
  root = undefined;
});

function show(unanswered: number, onKeepWorking = vi.fn(), onSubmitNow = vi.fn()) {
  root = document.createElement("div");
  document.body.append(root);
  act(() =>
    render(<SubmitDialog unanswered={unanswered} onKeepWorking={onKeepWorking} onSubmitNow={onSubmitNow} />, root!),
  );
  return root.querySelector("dialog")!;
}

const remark = "Your answers will be saved. A full mock continues to the next section; scores are revealed only after Writing.";

describe("SubmitDialog", () => {
  const cases: [number, string][] = [
    [0, "All questions are answered."],
    [1, "You have 1 unanswered question. They will be marked incorrect."],
    [2, "You have 2 unanswered questions. They will be marked incorrect."],
    [12, "You have 12 unanswered questions. They will be marked incorrect."],
  ];

  it.each(cases)("with %i unanswered it reads %j, then the remark", (unanswered, text) => {
    const paragraphs = [...show(unanswered).querySelectorAll(".exam-dialog-body p")].map((p) => p.textContent);
    expect(paragraphs).toEqual([text, remark]);
  });

  it("keeps working on its button and on Escape, and submits only on Submit now", () => {
    const keepWorking = vi.fn();
    const submitNow = vi.fn();
    const dialog = show(3, keepWorking, submitNow);
    const button = (name: string) => [...dialog.querySelectorAll("button")].find((b) => b.textContent === name)!;
    expect(dialog.querySelector("h2")?.textContent).toBe("Submit test");

    act(() => button("Keep working").click());
    act(() => {
      dialog.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true, cancelable: true }));
    });
    expect(keepWorking).toHaveBeenCalledTimes(2);
    expect(submitNow).not.toHaveBeenCalled();

    act(() => button("Submit now").click());
    expect(submitNow).toHaveBeenCalledTimes(1);
  });
});
