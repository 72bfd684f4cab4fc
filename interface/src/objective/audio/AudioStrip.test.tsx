// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { countBlobAddresses } from "../../store/testing/blobAddresses";
import { ExamTimeContext } from "../../store/examTime";
import { sessionWith } from "../groups/testing/sessionFixture";
import type { ExamSession } from "../session";
import { AudioStrip } from "./AudioStrip";
import { decodeFailure } from "./useAudioSequence";

const engine = vi.hoisted(() => ({
  calls: [] as [string, unknown][],
  missing: new Set<string>(),
}));

vi.mock("../../shell/engine", () => ({
  callEngine: (operation: string, args: { ref?: string }) => {
    engine.calls.push([operation, args]);
    if (operation === "assetUrl") return Promise.resolve("/api/getAssetBlob?ref=" + args.ref);
    return Promise.resolve({ version: 0, state: {} });
  },
  fetchEngineBlob: (address: string) => {
    const ref = decodeURIComponent(address.split("ref=")[1]);
    if (engine.missing.has(ref)) {
      const failure = new Error("Missing local file: " + ref);
      return Promise.reject(failure);
    }
    return Promise.resolve(new Blob(["audio"]));
  },
  watchEngine: () => new Promise(() => {}),
}));

let root: HTMLElement;
let made: string[];
let released: string[];

// A practice Listening session with three recordings: two stored, one served.
function session(changes: Partial<ExamSession> = {}): ExamSession {
  const listening = sessionWith([], { audioPart: 1, ...changes });
  listening.test = {
    ...listening.test,
    type: "listening",
    audio: [
      { part: 1, url: "asset:one" },
      { part: 2, url: "asset:two" },
      { part: 3, url: "/served/three.m4a" },
    ],
  };
  return listening;
}

function show(shown: ExamSession | null) {
  act(() =>
    render(
      shown === null ? null : (
        <ExamTimeContext.Provider value={() => 0}>
          <AudioStrip key={shown.id} session={shown} />
        </ExamTimeContext.Provider>
      ),
      root,
    ),
  );
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const player = () => root.querySelector("audio")!;
const fire = (type: string) => act(() => void player().dispatchEvent(new Event(type)));
const alertText = () => root.querySelector('[role="alert"]')?.textContent;
const progressCalls = () => engine.calls.filter(([operation]) => operation === "exam.audioProgress").map(([, args]) => args);

beforeEach(() => {
  ({ made, released } = countBlobAddresses("audio"));
  vi.spyOn(HTMLMediaElement.prototype, "play").mockImplementation(() => Promise.resolve());
  engine.calls = [];
  engine.missing = new Set();
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.restoreAllMocks();
});

describe("the audio strip", () => {
  it("releases every temporary address it made: on each new recording, a chosen one and on leaving", async () => {
    show(session());
    await settle();
    expect(player().getAttribute("src")).toBe("blob:audio-1");
    fire("loadedmetadata");
    fire("ended");
    await settle();
    expect(released).toEqual(["blob:audio-1"]);
    expect(player().getAttribute("src")).toBe("blob:audio-2");
    expect(progressCalls()).toContainEqual({ index: 1, offset: 0 });

    // The candidate starts part 1 again while part 2 is still loading.
    const recording = root.querySelector<HTMLSelectElement>('select[aria-label="Recording"]')!;
    recording.value = "0";
    act(() => void recording.dispatchEvent(new Event("change")));
    await settle();
    expect(progressCalls()).toContainEqual({ index: 0, offset: 0 });

    show(null);
    expect(made).toHaveLength(3);
    expect([...released].sort()).toEqual([...made].sort());
  });

  it("shows why a recording cannot be played, and only then", async () => {
    engine.missing.add("asset:one");
    show(session());
    await settle();
    expect(alertText()).toBe("Error: Missing local file: asset:one");
    expect(root.querySelector('[role="status"]')).toBeNull();

    show(session({ audioIndex: 1, id: "s2" }));
    await settle();
    fire("loadedmetadata");
    fire("error");
    expect(alertText()).toBe(decodeFailure);
    show(null);
    expect([...released].sort()).toEqual([...made].sort());
  });

  it("offers no speed, recording or replay control in a mock, and no player controls", async () => {
    show(session({ mode: "mock" }));
    await settle();
    expect(root.querySelector('select[aria-label="Recording"]')).toBeNull();
    expect(root.textContent).not.toContain("Speed");
    expect(root.textContent).not.toContain("Replay");
    expect(player().hasAttribute("controls")).toBe(false);
    expect(root.querySelector('input[aria-label="Volume"]')).not.toBeNull();
  });

  it("says when a Listening paper has no recordings", () => {
    const silent = session();
    silent.test.audio = [];
    show(silent);
    expect(alertText()).toBe("No audio attached.");
    expect(player()).toBeNull();
  });
});
