// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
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

beforeEach(async () => {
  vi.resetModules();
  sent = [];
  vi.stubGlobal("fetch", (url: string, init: RequestInit) =>
    new Promise<Response>((resolve, reject) => {
      init.signal?.addEventListener("abort", () => reject(new DOMException("aborted", "AbortError")));
      sent.push({
        operation: url.replace("/api/", ""),
        args: JSON.parse(String(init.body)),
        answer: (status, body) => resolve(new Response(JSON.stringify(body), { status })),
      });
    }),
  );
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
  vi.unstubAllGlobals();
});

it("shows the defaults, then the store's state, then every newer version it publishes", async () => {
  expect([shown.contrast, shown.textSize]).toEqual(["bw", "regular"]);
  expect(waiting("exam.watch").map((call) => call.args)).toEqual([{ after: 0 }]);

  waiting("exam.state")[0].answer(200, { value: { version: 1, state: state("wb", "large") } });
  await settle();
  expect([shown.contrast, shown.textSize]).toEqual(["wb", "large"]);

  waiting("exam.watch")[0].answer(200, { value: { version: 4, state: state("yb", "large") } });
  await settle();
  expect(shown.contrast).toBe("yb");
  expect(waiting("exam.watch")[1].args).toEqual({ after: 4 });

  // A long-poll that ran out of time answers with the version it already had.
  waiting("exam.watch")[1].answer(200, { value: { version: 4, state: state("bw") } });
  await settle();
  expect(shown.contrast).toBe("yb");
  expect(waiting("exam.watch")[2].args).toEqual({ after: 4 });
});

it("shows a choice at once, keeps it over an older publication, and drops it when the engine refuses it", async () => {
  waiting("exam.state")[0].answer(200, { value: { version: 1, state: state("bw") } });
  await settle();

  act(() => shown.setContrast("yb"));
  expect(shown.contrast).toBe("yb");
  await settle();
  const [save] = waiting("exam.setContrast");
  expect(save.args).toEqual({ contrast: "yb" });

  // The long-poll answers with what the store held before the choice.
  waiting("exam.watch")[0].answer(200, { value: { version: 1, state: state("bw") } });
  await settle();
  expect(shown.contrast).toBe("yb");
  save.answer(200, { value: { version: 2, state: state("yb") } });
  await settle();
  expect(shown.contrast).toBe("yb");
  // The long-poll catching up with the same version changes nothing.
  waiting("exam.watch")[1].answer(200, { value: { version: 2, state: state("yb") } });
  await settle();
  expect(shown.contrast).toBe("yb");

  act(() => shown.setTextSize("xlarge"));
  await settle();
  expect(shown.textSize).toBe("xlarge");
  waiting("exam.setTextSize")[0].answer(500, { error: { kind: "Error", message: "refused" } });
  await settle();
  expect(shown.textSize).toBe("regular");
});

it("abandons its long-poll when the last screen stops showing the store", async () => {
  const watch = waiting("exam.watch")[0];
  act(() => render(null, root));
  await settle();
  watch.answer(200, { value: { version: 9, state: state("wb") } });
  await settle();
  expect(waiting("exam.watch")).toHaveLength(1);
});

it("does not spin when the engine answers a watch at once with nothing newer", async () => {
  waiting("exam.state")[0].answer(200, { value: { version: 2, state: state("wb") } });
  await settle();
  // A server holding too many waiting polls answers each at once.
  for (let round = 0; round < 20; round++) {
    for (const call of waiting("exam.watch")) call.answer(200, { value: { version: 2, state: state("wb") } });
    await settle();
  }
  expect(shown.contrast).toBe("wb");
  expect(waiting("exam.watch").length).toBeLessThanOrEqual(3);
});
