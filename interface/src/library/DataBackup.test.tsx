// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const calls = vi.hoisted(() => ({ restore: vi.fn<() => Promise<string | null>>() }));
// The engine and the window are out of reach here: the restore's answer is given by hand.
vi.mock("./dataBackup", () => ({
  readDataFolder: () => Promise.resolve("/home/user/.local/share/tavrin"),
  backUpData: () => Promise.resolve(true),
  restoreFromBackup: calls.restore,
  readLastRestore: () => Promise.resolve(null),
  undoLastRestore: () => Promise.reject(new Error("no restore to undo")),
}));
vi.mock("../shell/host", () => ({ hostAvailable: () => true }));

import { DataBackup } from "./DataBackup";

let root: HTMLElement;
const assign = vi.fn();

beforeEach(() => {
  root = document.createElement("div");
  document.body.append(root);
  calls.restore.mockReset();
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
const confirmation = () => root.querySelector('[aria-label="Confirm the restore"]');

describe("the help dialog's restore", () => {
  it("asks first, naming where the current data goes, and Cancel sends nothing", async () => {
    await act(async () => render(<DataBackup />, root));
    await press("Restore from backup…");
    expect(calls.restore).not.toHaveBeenCalled();
    expect(confirmation()?.textContent).toContain("Restoring replaces all your current data with the backup.");
    expect(confirmation()?.textContent).toContain("replaced-");
    expect(button("Restore from backup…")?.disabled).toBe(true);
    await press("Cancel");
    expect(confirmation()).toBeNull();
    expect(calls.restore).not.toHaveBeenCalled();
  });

  it("once confirmed, shows the folder the engine kept the replaced data in before the library starts again", async () => {
    calls.restore.mockResolvedValue("/home/user/.local/share/tavrin/replaced-2026-12-31-180000");
    await act(async () => render(<DataBackup />, root));
    await press("Restore from backup…");
    await press("Choose the backup…");
    expect(calls.restore).toHaveBeenCalledTimes(1);
    expect(root.querySelector('[role="status"]')?.textContent).toBe(
      "Backup restored. Your previous data is kept in /home/user/.local/share/tavrin/replaced-2026-12-31-180000.",
    );
    expect(assign).not.toHaveBeenCalled();
    await press("Open the restored library");
    expect(assign).toHaveBeenCalledWith("/");
  });

  it("starts the library again when the dialog closes after a restore, and not when nothing was restored", async () => {
    calls.restore.mockResolvedValueOnce(null).mockResolvedValueOnce("/data/replaced-2026-12-31-180000");
    await act(async () => render(<DataBackup />, root));
    await press("Restore from backup…");
    await press("Choose the backup…");
    expect(confirmation()).toBeNull();
    expect(root.querySelector('[role="status"]')).toBeNull();
    await act(async () => render(null, root));
    expect(assign).not.toHaveBeenCalled();

    await act(async () => render(<DataBackup />, root));
    await press("Restore from backup…");
    await press("Choose the backup…");
    await act(async () => render(null, root));
    expect(assign).toHaveBeenCalledWith("/");
  });
});
