// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SaveState } from "../store/saveState";
import type { RecorderState } from "./recorder/recorder";
import { recordingNotSaved, saveIndicator } from "./saveIndicator";

const failure = "Local save failed: SQLITE_IOERR: disk I/O error. Keep this window open and export your work.";
const idle: RecorderState = { recording: false, status: "idle", pending: 0, error: "" };
const recording: RecorderState = { recording: true, status: "recording", pending: 0, error: "" };
const recorderFailed = { ...idle, status: "saving", error: "Recording save failed: …" } as const;

describe("saveIndicator", () => {
  it.each<[string, SaveState, RecorderState, string, boolean]>([
    ["nothing queued", { pending: 0 }, idle, "Saved locally", false],
    ["writes under way", { pending: 2 }, idle, "Saving…", false],
    ["a failure standing", { pending: 0, error: failure }, idle, failure, true],
    ["a failure while later writes run", { pending: 3, error: failure }, idle, failure, true],
    ["an empty error is no failure", { pending: 0, error: "" }, idle, "Saved locally", false],
    ["capturing with every block stored", { pending: 0 }, recording, "Recording", false],
    ["a block not yet stored", { pending: 0 }, { ...recording, pending: 1 }, "Saving…", false],
    ["the recorder storing its last blocks", { pending: 0 }, { ...idle, status: "saving" }, "Saving…", false],
    ["a recording stored", { pending: 0 }, { ...idle, status: "saved" }, "Saved locally", false],
    ["the recorder failed", { pending: 2 }, recorderFailed, recordingNotSaved, true],
    ["the store's failure outranks the recorder's", { pending: 0, error: failure }, recorderFailed, failure, true],
  ])("%s", (_, save, recorder, text, alert) => {
    expect(saveIndicator(save, recorder)).toEqual({ text, alert });
  });
});

// fetch is the boundary to the engine process. `saveState` answers at once;
// each `waitSaveState` waits until the test hands it the next state.
describe("SaveStatus", () => {
  let root: HTMLElement;
  let current: SaveState;
  let waiting: { after: SaveState; answer: (state: SaveState) => void; signal?: AbortSignal }[];
  const flush = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));

  beforeEach(() => {
    vi.resetModules();
    current = { pending: 0 };
    waiting = [];
    vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
      const operation = url.replace("/api/", "");
      const reply = (value: unknown) => new Response(JSON.stringify({ value }), { status: 200 });
      if (operation === "saveState") return Promise.resolve(reply(current));
      if (operation === "waitSaveState")
        return new Promise((resolve, reject) => {
          const { after } = JSON.parse(String(init.body)) as { after: SaveState };
          init.signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
          waiting.push({ after, answer: (state) => resolve(reply(state)), signal: init.signal ?? undefined });
        });
      return Promise.resolve(new Response(JSON.stringify({ error: { kind: "Error", message: "unknown" } }), { status: 404 }));
    });
    root = document.createElement("div");
    document.body.append(root);
  });

  afterEach(() => {
    act(() => render(null, root));
    root.remove();
    vi.unstubAllGlobals();
  });

  async function mount() {
    const { SaveStatus } = await import("./SaveStatus");
    act(() => render(<SaveStatus />, root));
    await flush();
  }

  async function change(state: SaveState) {
    const poll = waiting.shift()!;
    poll.answer(state);
    await flush();
    return poll;
  }

  const shown = () => ({
    status: root.querySelector('[role="status"]')?.textContent ?? null,
    alert: root.querySelector('[role="alert"]')?.textContent ?? null,
  });

  it("follows the engine from saved to saving to a failure and back", async () => {
    await mount();
    expect(shown()).toEqual({ status: "Saved locally", alert: null });
    expect(waiting[0].after).toEqual({ pending: 0 });

    await change({ pending: 1 });
    expect(shown()).toEqual({ status: "Saving…", alert: null });
    // The next poll asks for anything after what is shown.
    expect(waiting[0].after).toEqual({ pending: 1 });

    await change({ pending: 0, error: failure });
    expect(shown()).toEqual({ status: null, alert: failure });
    expect(root.querySelector(".save-error")).not.toBeNull();

    await change({ pending: 0 });
    expect(shown()).toEqual({ status: "Saved locally", alert: null });
  });

  it("shows a failure that stands when it is first shown", async () => {
    current = { pending: 0, error: failure };
    await mount();
    expect(shown()).toEqual({ status: null, alert: failure });
  });

  it("says nothing before the engine has answered", async () => {
    const { SaveStatus } = await import("./SaveStatus");
    act(() => render(<SaveStatus />, root));
    expect(shown()).toEqual({ status: "", alert: null });
  });

  it("two indicators share one poll, and the poll is abandoned when the last goes", async () => {
    const { SaveStatus } = await import("./SaveStatus");
    act(() =>
      render(
        <>
          <SaveStatus />
          <SaveStatus />
        </>,
        root,
      ),
    );
    await flush();
    expect(waiting).toHaveLength(1);
    const poll = waiting[0];
    act(() => render(null, root));
    await flush();
    expect(poll.signal?.aborted).toBe(true);
  });

  it("does not spin when the engine answers a poll at once with nothing new", async () => {
    let polls = 0;
    vi.stubGlobal("fetch", (url: string) => {
      const operation = url.replace("/api/", "");
      if (operation === "waitSaveState") polls++;
      // A server holding too many polls answers each one at once.
      return Promise.resolve(new Response(JSON.stringify({ value: { pending: 0 } }), { status: 200 }));
    });
    await mount();
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 100)));
    expect(shown()).toEqual({ status: "Saved locally", alert: null });
    expect(polls).toBeLessThanOrEqual(3);
  });
});
