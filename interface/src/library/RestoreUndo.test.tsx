// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const calls = vi.hoisted(() => ({
  last: vi.fn<() => Promise<{ restoredAt: number; replaced: string } | null>>(),
  undo: vi.fn<() => Promise<string>>(),
}));
// The engine is out of reach here: its answers are given by hand.
vi.mock("./dataBackup", () => ({ readLastRestore: calls.last, undoLastRestore: calls.undo }));

import { RestoreUndo } from "./RestoreUndo";

let root: HTMLElement;
const assign = vi.fn();
const replaced = "/home/user/.local/share/tavrin/replaced-2026-12-31-180000";

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
  calls.last.mockReset();
  calls.undo.mockReset();
  assign.mockReset();
  Object.defineProperty(window, "location", { value: { assign }, configurable: true });
});
afterEach(async () => {
  await act(async () => render(null, root));
  root.remove();
});

const button = (name: string) =>
  Array.from(root.querySelectorAll("button")).find((candidate) => candidate.textContent === name);
const press = async (name: string) => {
  const target = button(name);
  expect(target, name).toBeDefined();
  await act(async () => target!.click());
};
// Rendered, with the engine's answer about the last restore arrived.
const show = async () => {
  await act(async () => render(<RestoreUndo />, root));
  await act(async () => {});
};
const confirmation = () => root.querySelector('[aria-label="Confirm the undo"]');

describe("undoing the last restore", () => {
  it("is offered only while the engine keeps the data a restore replaced", async () => {
    calls.last.mockResolvedValue(null);
    await show();
    expect(button("Undo the last restore")).toBeUndefined();
    expect(root.textContent).toBe("");
  });

  it("asks first, naming where the current data goes, and Cancel sends nothing", async () => {
    calls.last.mockResolvedValue({ restoredAt: Date.UTC(2026, 11, 31, 18), replaced });
    await show();
    expect(root.textContent).toContain(replaced);
    await press("Undo the last restore");
    expect(confirmation()?.textContent).toContain("Undoing the restore puts back the data it replaced.");
    expect(confirmation()?.textContent).toContain("undone-");
    expect(button("Undo the last restore")?.disabled).toBe(true);
    await press("Cancel");
    expect(confirmation()).toBeNull();
    expect(calls.undo).not.toHaveBeenCalled();
  });

  it("once confirmed, shows where the undone data went, then starts the library again", async () => {
    calls.last.mockResolvedValue({ restoredAt: Date.UTC(2026, 11, 31, 18), replaced });
    calls.undo.mockResolvedValue("/data/undone-2027-01-02-100000");
    await show();
    await press("Undo the last restore");
    await press("Undo the restore");
    expect(calls.undo).toHaveBeenCalledTimes(1);
    expect(root.querySelector('[role="status"]')?.textContent).toBe(
      "The restore was undone. The data it had put in place is kept in /data/undone-2027-01-02-100000.",
    );
    expect(assign).not.toHaveBeenCalled();
    await press("Open the library");
    expect(assign).toHaveBeenCalledWith("/");
  });

  it("shows the engine's refusal and keeps the library where it is", async () => {
    calls.last.mockResolvedValue({ restoredAt: Date.UTC(2026, 11, 31, 18), replaced });
    calls.undo.mockRejectedValue(new Error("There is no restore to undo."));
    await show();
    await press("Undo the last restore");
    await press("Undo the restore");
    expect(root.querySelector('[role="alert"]')?.textContent).toContain("There is no restore to undo.");
    await act(async () => render(null, root));
    expect(assign).not.toHaveBeenCalled();
  });
});
