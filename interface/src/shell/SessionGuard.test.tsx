// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeLink, isLinkRequest } from "../store/testing/fakeLink";

// fetch is the boundary to the engine process, which a unit test cannot reach.
// Each operation answers at once, from the table of the case at hand.
type Answer = { status: number; body: unknown };
let answers: Record<string, Answer>;
let called: string[];
let lastArgs: Record<string, Record<string, unknown>>;
let root: HTMLElement;
// The page's live link, which every stub answers alike; it is not counted in `called`.
let link: FakeLink;
let linkArgs: Record<string, unknown>[];
const operationOf = (url: string) => url.replace("/api/", "").split("?")[0];
function linkAnswer(init: RequestInit): Response {
  linkArgs.push(JSON.parse(String(init.body)));
  return link.answer();
}

const ok = (value: unknown = null): Answer => ({ status: 200, body: { value } });
const failed = (kind: string, message: string, status = 400): Answer => ({ status, body: { error: { kind, message } } });
const examState = { version: 1, state: { hydrated: true, contrast: "bw", textSize: "regular", splitRatio: 0.5 } };
const settle = () => act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
const advice =
  "Close the other simulator window, then reload this page. Do not clear site data: it contains your saved work.";

function startingAnswers(): Record<string, Answer> {
  return {
    "instance.acquire": ok({ leaseMilliseconds: 75000 }),
    "instance.release": ok(),
    hydrateExamStore: ok(examState),
    hydrateWorkSession: ok({ session: null }),
    sweepUnreferencedAssets: ok(0),
  };
}

async function mountGuard() {
  const { SessionGuard } = await import("./SessionGuard");
  act(() =>
    render(
      <SessionGuard>
        <p>the screen</p>
      </SessionGuard>,
      root,
    ),
  );
}

beforeEach(() => {
  vi.resetModules();
  called = [];
  lastArgs = {};
  answers = startingAnswers();
  link = new FakeLink();
  linkArgs = [];
  sessionStorage.clear();
  vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
    if (isLinkRequest(url)) return linkAnswer(init);
    const operation = operationOf(url);
    called.push(operation);
    lastArgs[operation] = JSON.parse(String(init.body));
    const answer = answers[operation] ?? failed("Error", "Unknown operation: " + operation, 404);
    return new Response(JSON.stringify(answer.body), { status: answer.status });
  });
  root = document.createElement("div");
  document.body.append(root);
});

afterEach(() => {
  act(() => render(null, root));
  root.remove();
  vi.unstubAllGlobals();
});

describe("SessionGuard", () => {
  it("shows the loading view, then the screen once the lock is held and both stores are loaded, then sweeps", async () => {
    const hydrated: (() => void)[] = [];
    vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
      if (isLinkRequest(url)) return Promise.resolve(linkAnswer(init));
      const operation = operationOf(url);
      called.push(operation);
      const respond = () => new Response(JSON.stringify(answers[operation].body), { status: 200 });
      // The two stores answer only when the test lets them.
      if (operation.startsWith("hydrate")) return new Promise((resolve) => hydrated.push(() => resolve(respond())));
      return Promise.resolve(respond());
    });
    await mountGuard();
    expect(root.querySelector('[role="status"]')?.textContent).toBe("Opening local exam data…");
    await settle();
    // The engine client sends one call at a time; the sweep waits for both stores.
    expect(called).toEqual(["instance.acquire", "hydrateExamStore"]);
    hydrated[0]();
    await settle();
    expect(called).toEqual(["instance.acquire", "hydrateExamStore", "hydrateWorkSession"]);
    hydrated[1]();
    await settle();
    // The screen does not wait for the sweep: it follows the first paint.
    expect(root.textContent).toBe("the screen");
    await vi.waitFor(() =>
      expect(called).toEqual(["instance.acquire", "hydrateExamStore", "hydrateWorkSession", "sweepUnreferencedAssets"]),
    );
  });

  it("keeps the screen when the sweep after its first paint fails", async () => {
    answers.sweepUnreferencedAssets = failed("SQLITE_IOERR", "disk I/O error");
    await mountGuard();
    await settle();
    await settle();
    await vi.waitFor(() => expect(called).toContain("sweepUnreferencedAssets"));
    await settle();
    expect(root.textContent).toBe("the screen");
    expect(root.querySelector('[role="alert"]')).toBeNull();
  });

  it.each([
    {
      why: "another window holds the lock",
      answer: ["instance.acquire", failed("Error", "Already open in another window", 409)],
      text: "Already open in another window",
      reached: ["instance.acquire"],
    },
    {
      why: "the engine has no lock to give",
      answer: ["instance.acquire", failed("Error", "Unknown operation: instance.acquire", 404)],
      text: "This browser does not support safe local session locking. Use current Chrome, Safari, or the macOS App.",
      reached: ["instance.acquire"],
    },
    {
      why: "a stored session fails validation",
      answer: ["hydrateExamStore", failed("Error", "Stored exam data is invalid. test.parts: Invalid input")],
      text: "Error: Stored exam data is invalid. test.parts: Invalid input",
      reached: ["instance.acquire", "hydrateExamStore", "hydrateWorkSession"],
    },
    {
      why: "the database cannot be read",
      answer: ["hydrateWorkSession", failed("SQLITE_CANTOPEN", "unable to open database file")],
      text: "SQLITE_CANTOPEN: unable to open database file",
      reached: ["instance.acquire", "hydrateExamStore", "hydrateWorkSession"],
    },
  ])("stops with the failure's text when $why, and never shows the screen", async ({ answer, text, reached }) => {
    answers[answer[0] as string] = answer[1] as Answer;
    await mountGuard();
    await settle();
    await settle();
    const alert = root.querySelector('[role="alert"]');
    expect(alert?.textContent).toBe(text);
    expect(alert?.nextElementSibling?.textContent).toBe(advice);
    expect(root.querySelector("h1")?.textContent).toBe("Borvan Simulator");
    expect(root.textContent).not.toContain("the screen");
    expect(called.filter((operation) => operation !== "instance.release")).toEqual(reached);
  });

  it("lets the lock go when it is removed, and the tab's next page asks under the same owner", async () => {
    await mountGuard();
    await settle();
    await settle();
    expect(root.textContent).toBe("the screen");
    act(() => render(null, root));
    await settle();
    expect(called.at(-1)).toBe("instance.release");
    const { owner, page } = lastArgs["instance.acquire"];
    expect(lastArgs["instance.release"]).toEqual({ owner, page });
    // The next page of this tab asks under the same owner, as a new page.
    await mountGuard();
    await settle();
    expect(lastArgs["instance.acquire"].owner).toBe(owner);
    expect(lastArgs["instance.acquire"].page).not.toBe(page);
  });

  it("sets no state after it has been removed mid start-up, and releases the lock it then receives", async () => {
    let grant = () => {};
    vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
      if (isLinkRequest(url)) return Promise.resolve(linkAnswer(init));
      const operation = operationOf(url);
      called.push(operation);
      const respond = () => new Response(JSON.stringify(answers[operation].body), { status: 200 });
      if (operation === "instance.acquire") return new Promise((resolve) => (grant = () => resolve(respond())));
      return Promise.resolve(respond());
    });
    await mountGuard();
    await settle();
    act(() => render(null, root));
    grant();
    await settle();
    await settle();
    expect(called).toEqual(["instance.acquire", "instance.release"]);
    expect(root.innerHTML).toBe("");
  });

  it("hands the tab's id back and lets go when the page is left while its request is on the way", async () => {
    let grant = () => {};
    vi.stubGlobal("fetch", (url: string, init: RequestInit) => {
      if (isLinkRequest(url)) return Promise.resolve(linkAnswer(init));
      const operation = operationOf(url);
      called.push(operation);
      lastArgs[operation] = JSON.parse(String(init.body));
      const respond = () => new Response(JSON.stringify(answers[operation].body), { status: 200 });
      if (operation === "instance.acquire") return new Promise((resolve) => (grant = () => resolve(respond())));
      return Promise.resolve(respond());
    });
    await mountGuard();
    await settle();
    const { owner, page } = lastArgs["instance.acquire"];
    window.dispatchEvent(new Event("pagehide"));
    grant();
    await settle();
    expect(lastArgs["instance.release"]).toEqual({ owner, page });
    expect(sessionStorage.getItem("tavrin.instance.owner")).toBe(owner);
  });

  it("asks as the same tab in the window, whose page can die without handing its id back", async () => {
    vi.stubGlobal("webkit", { messageHandlers: { tavrin: { postMessage: async () => null } } });
    await mountGuard();
    await settle();
    expect(lastArgs["instance.acquire"].owner).toBe("window");
    expect(sessionStorage.getItem("tavrin.instance.owner")).toBeNull();
  });

  it("shows the refusal if another tab took the lock after this one's lease lapsed", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    try {
      await mountGuard();
      await settle();
      await settle();
      expect(root.textContent).toBe("the screen");
      answers["instance.acquire"] = failed("Error", "Already open in another window", 409);
      vi.advanceTimersByTime(5000);
      await settle();
      await settle();
      expect(root.querySelector('[role="alert"]')?.textContent).toBe("Already open in another window");
    } finally {
      vi.useRealTimers();
    }
  });

  it("opens the live link as the page that holds the lock", async () => {
    await mountGuard();
    await settle();
    await settle();
    const { owner, page } = lastArgs["instance.acquire"];
    expect(linkArgs).toEqual([{ owner, page }]);
  });

  it("takes its state again from a restarted engine before a call that did not reach it is sent again", async () => {
    await mountGuard();
    await settle();
    await settle();
    link.push({ run: "r1", lock: true });
    await settle();
    const { callEngine } = await import("./engine");
    const { unansweredCalls } = await import("./engine");

    // The engine goes away: the link breaks and the call fails on its way.
    let engineUp = false;
    const sentAnswers: string[] = [];
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      if (!engineUp) throw new TypeError("Failed to fetch");
      if (isLinkRequest(url)) return linkAnswer(init);
      const operation = operationOf(url);
      called.push(operation);
      if (operation === "exam.answer") sentAnswers.push(url);
      const answer = answers[operation] ?? ok({ version: 1, state: {} });
      return new Response(JSON.stringify(answer.body), { status: answer.status, headers: { "Tavrin-Run": "r2" } });
    });
    link.break();
    const typed = callEngine("exam.answer", { n: 1, value: "A" });
    const until = async (done: () => boolean) => {
      for (let i = 0; i < 300 && !done(); i++) await act(() => new Promise<void>((resolve) => setTimeout(resolve, 10)));
      expect(done()).toBe(true);
    };
    await until(() => unansweredCalls() === 1);
    called = [];

    // A new engine: its link names a new run and holds no lock for anyone.
    engineUp = true;
    await until(() => link.opened === 2);
    link.push({ run: "r2", lock: false });
    await expect(typed).resolves.toEqual({ version: 1, state: {} });
    expect(called).toEqual(["instance.acquire", "hydrateExamStore", "hydrateWorkSession", "exam.answer"]);
    expect(sentAnswers).toEqual(["/api/exam.answer?engineRun=r2"]);
    expect(unansweredCalls()).toBe(0);
  });
});
