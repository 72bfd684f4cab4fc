import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHost, settle, type FakeHost } from "./testing/fakeHost";

// The recorded state is module-wide, so every test takes a fresh module.
let host: FakeHost;
let fullscreen: typeof import("./fullscreen");

beforeEach(async () => {
  vi.resetModules();
  host = installFakeHost();
  fullscreen = await import("./fullscreen");
});

afterEach(() => vi.unstubAllGlobals());

describe("full screen through the window host", () => {
  it("follows a change the user made with the system's controls after the next resize", async () => {
    const seen: boolean[] = [];
    fullscreen.watchFullscreen(() => seen.push(fullscreen.fullscreenState().isFullscreen));
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? true : null));
    expect(host.names()).toEqual(["is_fullscreen", "listen"]);
    expect(host.commands[1].message).toEqual({ cmd: "listen", event: "window-resized" });

    host.emit("window-resized");
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? false : null));
    expect(seen).toEqual([true, false]);
    expect(fullscreen.fullscreenState()).toMatchObject({ isFullscreen: false, supported: true });
  });

  it("cancels a resize subscription that is only established after unsubscribing", async () => {
    const observer = vi.fn();
    const unsubscribe = fullscreen.watchFullscreen(observer);
    unsubscribe();
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? true : null));
    expect(host.names()).toEqual(["is_fullscreen", "listen", "unlisten"]);

    host.emit("window-resized");
    await settle();
    expect(host.names()).toHaveLength(3);
    expect(observer).not.toHaveBeenCalled();
  });

  it("keeps listening for resizes while another watcher remains", async () => {
    const first = fullscreen.watchFullscreen(() => {});
    const second = vi.fn();
    fullscreen.watchFullscreen(second);
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? false : null));
    first();
    await host.answerAll();
    expect(host.names()).not.toContain("unlisten");

    second.mockClear();
    host.emit("window-resized");
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? true : null));
    expect(second).toHaveBeenCalledTimes(1);
  });

  it("records a switch and tells every observer, but leaves the state alone when the switch fails", async () => {
    const observers = [vi.fn(), vi.fn()];
    observers.forEach((observer) => fullscreen.watchFullscreen(observer));
    await host.answerAll((message) => (message.cmd === "is_fullscreen" ? false : null));
    observers.forEach((observer) => observer.mockClear());

    const entering = fullscreen.enterFullscreen();
    await host.answerAll();
    await entering;
    expect(host.commands.at(-1)?.message).toEqual({ cmd: "set_fullscreen", on: true });
    expect(fullscreen.fullscreenState().isFullscreen).toBe(true);
    observers.forEach((observer) => expect(observer).toHaveBeenCalledTimes(1));

    const leaving = fullscreen.exitFullscreen();
    await settle();
    host.commands.at(-1)?.reject(new Error("refused"));
    await expect(leaving).resolves.toBeUndefined();
    expect(fullscreen.fullscreenState().isFullscreen).toBe(true);
    observers.forEach((observer) => expect(observer).toHaveBeenCalledTimes(1));
  });
});

describe("full screen without the host", () => {
  it("reports not full screen and supported before the interface is live", async () => {
    vi.unstubAllGlobals();
    vi.stubGlobal("window", undefined);
    vi.stubGlobal("document", undefined);
    expect(fullscreen.fullscreenState()).toMatchObject({ isFullscreen: false, supported: true });
  });
});
