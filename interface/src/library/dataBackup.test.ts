// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, settle } from "../shell/testing/fakeHost";
import { backUpData, restoreFromBackup } from "./dataBackup";

afterEach(() => vi.unstubAllGlobals());

describe("backup and restore in the window", () => {
  it.each([
    ["/home/user/tavrin-backup-2026-12-31.sqlite", true],
    [null, false],
  ])("asks the window for a backup; the dialog answered %s", async (answer, written) => {
    const host = installFakeHost();
    const backedUp = backUpData();
    await settle();
    expect(host.commands.map((command) => command.message)).toEqual([{ cmd: "backup_data" }]);
    await host.answerAll(() => answer);
    expect(await backedUp).toBe(written);
  });

  it("restores through the window's open dialog and passes its refusal on", async () => {
    const host = installFakeHost();
    const restored = restoreFromBackup();
    await settle();
    expect(host.commands.map((command) => command.message)).toEqual([{ cmd: "restore_backup" }]);
    await host.answerAll(() => "/home/user/.local/share/tavrin/replaced-2026-12-31-180000");
    expect(await restored).toBe("/home/user/.local/share/tavrin/replaced-2026-12-31-180000");

    const refused = restoreFromBackup();
    await settle();
    host.commands[1].reject(new Error("notes.txt is not a Tavrin backup. Nothing was restored."));
    await expect(refused).rejects.toThrow("notes.txt is not a Tavrin backup. Nothing was restored.");
  });
});
