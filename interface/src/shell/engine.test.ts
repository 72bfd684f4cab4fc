import { afterEach, beforeEach, expect, it, vi } from "vitest";

// fetch is the boundary to the engine process, which a unit test cannot reach.
interface Sent {
  operation: string;
  headers: Record<string, string>;
  answer: (status: number, body: unknown) => void;
}

let sent: Sent[];
let engine: typeof import("./engine");
const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

beforeEach(async () => {
  vi.resetModules();
  sent = [];
  vi.stubGlobal("fetch", (url: string, init: RequestInit) =>
    new Promise<Response>((resolve) => {
      sent.push({
        operation: url.replace("/api/", ""),
        headers: init.headers as Record<string, string>,
        answer: (status, body) => resolve(new Response(JSON.stringify(body), { status })),
      });
    }),
  );
  const kept = new Map<string, string>();
  vi.stubGlobal("sessionStorage", { getItem: (key: string) => kept.get(key) ?? null, setItem: kept.set.bind(kept) });
  engine = await import("./engine");
});

afterEach(() => vi.unstubAllGlobals());

it("sends one call at a time, in call order, past a failed call", async () => {
  const results: string[] = [];
  const first = engine.callEngine("first").then((value) => results.push("first " + value));
  const second = engine.callEngine("second").catch((error) => results.push(String(error)));
  const third = engine.callEngine("third").then((value) => results.push("third " + value));
  await settle();
  expect(sent.map((call) => call.operation)).toEqual(["first"]);

  sent[0].answer(200, { value: 1 });
  await settle();
  expect(sent.map((call) => call.operation)).toEqual(["first", "second"]);

  sent[1].answer(500, { error: { kind: "Error", message: "broken" } });
  await settle();
  sent[2].answer(200, { value: 3 });
  await Promise.all([first, second, third]);
  expect(results).toEqual(["first 1", "Error: broken", "third 3"]);
});

it.each([
  [{ error: { kind: "Error", message: "Missing local file: a.mp3" } }, 400, "Error: Missing local file: a.mp3"],
  [{ error: { kind: "SQLiteError", message: "database is locked" } }, 500, "SQLiteError: database is locked"],
  ["not an engine answer", 502, 'Error: The engine could not run "listLibrary" (status 502).'],
])("gives a failure the text form kind: message (%j)", async (body, status, text) => {
  const call = engine.callEngine("listLibrary");
  await settle();
  sent[0].answer(status, body);
  await expect(call).rejects.toSatisfy((error) => String(error) === text);
});

it("sends the kept token, and no Authorization header without one", async () => {
  engine.callEngine("a");
  await settle();
  sent[0].answer(200, { value: null });
  sessionStorage.setItem("tavrin.token", "abc");
  engine.callEngine("b");
  await settle();
  await settle();
  expect(sent[0].headers.Authorization).toBeUndefined();
  expect(sent[1].headers.Authorization).toBe("Bearer abc");
});
