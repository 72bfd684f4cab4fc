// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { FakeLink, isLinkRequest } from "../store/testing/fakeLink";
import type { PreferenceControls } from "./preferences";

// fetch is the boundary to the engine process, which a unit test cannot reach.
interface Sent {
  operation: string;
  args: Record<string, unknown>;
  answer: (status: number, body: unknown) => void;
}

let sent: Sent[];
let shown: PreferenceControls;
let root: HTMLElement;
const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
const waiting = (operation: string) => sent.filter((call) => call.operation === operation);
const state = (contrast: string, textSize = "regular") => ({ contrast, textSize, splitRatio: 0.5 });

let link: FakeLink;
let stopLink: () => void;
const publish = (version: number, contrast: string, textSize = "regular", run = "r1") =>
  link.push({ run, exam: { version, state: state(contrast, textSize) } });

beforeEach(async () => {
  vi.resetModules();
  sent = [];
  link = new FakeLink();
  vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
    if (isLinkRequest(url)) return Promise.resolve(link.answer());
    return new Promise<Response>((resolve) => {
      sent.push({
        operation: url.replace("/api/", "").split("?")[0],
        args: JSON.parse(String(init.body)),
        answer: (status, body) => resolve(new Response(JSON.stringify(body), { status })),
      });
    });
  });
  const { startLiveLink } = await import("../store/liveLink");
  stopLink = startLiveLink({ identity: () => ({ owner: "tab", page: "p" }), onLockNotHeld: () => {} });
  const { useExamPreferences } = await import("./useExamPreferences");
  function Probe() {
    shown = useExamPreferences();
    return null;
  }
  root = document.createElement("div");
  act(() => render(<Probe />, root));
  await settle();
});

afterEach(() => {
  act(() => render(null, root));
  stopLink();
  vi.unstubAllGlobals();
});

it("shows the defaults, then the store's state, then every newer version it publishes", async () => {
  expect([shown.contrast, shown.textSize]).toEqual(["bw", "regular"]);
  // The link brings the state: the page reads nothing of its own.
  expect(sent).toEqual([]);

  publish(1, "wb", "large");
  await settle();
  expect([shown.contrast, shown.textSize]).toEqual(["wb", "large"]);

  publish(4, "yb", "large");
  await settle();
  expect(shown.contrast).toBe("yb");

  // An older or the same version changes nothing.
  publish(4, "bw");
  publish(3, "bw");
  await settle();
  expect(shown.contrast).toBe("yb");
});

it("shows a choice at once, keeps it over an older publication, and drops it when the engine refuses it", async () => {
  publish(1, "bw");
  await settle();

  act(() => shown.setContrast("yb"));
  expect(shown.contrast).toBe("yb");
  await settle();
  const [save] = waiting("exam.setContrast");
  expect(save.args).toEqual({ contrast: "yb" });

  // The link brings what the store held before the choice.
  publish(1, "bw");
  await settle();
  expect(shown.contrast).toBe("yb");
  save.answer(200, { value: { version: 2, state: state("yb") } });
  await settle();
  expect(shown.contrast).toBe("yb");
  // The link catching up with the same version changes nothing.
  publish(2, "yb");
  await settle();
  expect(shown.contrast).toBe("yb");

  act(() => shown.setTextSize("xlarge"));
  await settle();
  expect(shown.textSize).toBe("xlarge");
  waiting("exam.setTextSize")[0].answer(500, { error: { kind: "Error", message: "refused" } });
  await settle();
  expect(shown.textSize).toBe("regular");
});

it("counts versions afresh when the engine starts a new run", async () => {
  publish(9, "wb");
  await settle();
  expect(shown.contrast).toBe("wb");
  // A restarted engine publishes from its first version again.
  publish(1, "yb", "regular", "r2");
  await settle();
  expect(shown.contrast).toBe("yb");
});
