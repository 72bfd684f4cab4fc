// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SaveState } from "../store/saveState";
import type { RecorderState } from "./recorder/recorder";
import { FakeLink, isLinkRequest } from "../store/testing/fakeLink";
import { notSavedReconnecting, recordingNotSaved, saveIndicator } from "./saveIndicator";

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

  it.each<[string, SaveState, RecorderState]>([
    ["nothing queued", { pending: 0 }, idle],
    ["a failure standing", { pending: 0, error: failure }, idle],
    ["the recorder failed", { pending: 0 }, recorderFailed],
  ])("an engine out of reach outranks %s", (_, save, recorder) => {
    expect(saveIndicator(save, recorder, true)).toEqual({ text: notSavedReconnecting, alert: true });
  });
});

// fetch is the boundary to the engine process: the page's live link brings
// the save state, and the test pushes each piece of it.
describe("SaveStatus", () => {
  let root: HTMLElement;
  let link: FakeLink;
  let calls: string[];
  let stopLink: () => void;
  const flush = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
  const until = async (done: () => boolean) => {
    for (let i = 0; i < 200 && !done(); i++) await act(() => new Promise<void>((resolve) => setTimeout(resolve, 10)));
    expect(done()).toBe(true);
  };

  beforeEach(async () => {
    vi.resetModules();
    link = new FakeLink();
    calls = [];
    vi.stubGlobal("fetch", (url: string) => {
      calls.push(url.replace("/api/", ""));
      if (isLinkRequest(url)) return Promise.resolve(link.answer());
      return Promise.resolve(new Response(JSON.stringify({ error: { kind: "Error", message: "unknown" } }), { status: 404 }));
    });
    const { startLiveLink } = await import("../store/liveLink");
    stopLink = startLiveLink({ identity: () => ({ owner: "tab", page: "p" }), onLockNotHeld: () => {} });
    root = document.createElement("div");
    document.body.append(root);
  });

  afterEach(() => {
    act(() => render(null, root));
    stopLink();
    root.remove();
    vi.unstubAllGlobals();
  });

  async function mount(count = 1) {
    const { SaveStatus } = await import("./SaveStatus");
    act(() => render(<>{Array.from({ length: count }, (_, i) => <SaveStatus key={i} />)}</>, root));
    await flush();
  }

  const shown = () => ({
    status: root.querySelector('[role="status"]')?.textContent ?? null,
    alert: root.querySelector('[role="alert"]')?.textContent ?? null,
  });

  async function change(save: SaveState) {
    link.push({ run: "r1", save });
    await flush();
  }

  it("follows the engine from saved to saving to a failure and back", async () => {
    await mount();
    await change({ pending: 0 });
    expect(shown()).toEqual({ status: "Saved locally", alert: null });

    await change({ pending: 1 });
    expect(shown()).toEqual({ status: "Saving…", alert: null });

    await change({ pending: 0, error: failure });
    expect(shown()).toEqual({ status: null, alert: failure });
    expect(root.querySelector(".save-error")).not.toBeNull();

    await change({ pending: 0 });
    expect(shown()).toEqual({ status: "Saved locally", alert: null });
  });

  it("says nothing before the engine has answered", async () => {
    const { SaveStatus } = await import("./SaveStatus");
    act(() => render(<SaveStatus />, root));
    expect(shown()).toEqual({ status: "", alert: null });
  });

  it("indicators share the one link and ask nothing of their own", async () => {
    await mount(2);
    await change({ pending: 0 });
    expect(root.querySelectorAll('[role="status"]')).toHaveLength(2);
    expect(calls).toEqual(["link"]);
  });

  it("never says saved while the link is down, and follows the link again once it is back", async () => {
    await mount();
    await change({ pending: 0 });
    link.break();
    await until(() => shown().alert === "Not saved — reconnecting…");
    expect(shown().status).toBeNull();
    // The link is opened again; its first piece brings the state as it stands.
    await until(() => link.opened === 2);
    await change({ pending: 0 });
    expect(shown()).toEqual({ status: "Saved locally", alert: null });
  });
});
