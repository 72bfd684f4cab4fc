import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost, settle, type FakeHost } from "./testing/fakeHost";

// In the window: the host's exit request is answered by stopping the
// recording, waiting for the queued writes, and only then confirm_exit.
let host: FakeHost;
let flushes: ((status: number) => void)[];
let exitGuard: typeof import("./exitGuard");

beforeEach(async () => {
  vi.resetModules();
  host = installFakeHost();
  flushes = [];
  vi.stubGlobal("fetch", (url: string) => {
    expect(url).toBe("/api/flushWrites");
    return new Promise<Response>((resolve) =>
      flushes.push((status) =>
        resolve(
          new Response(
            JSON.stringify(status === 200 ? { value: null } : { error: { kind: "SQLITE_FULL", message: "database or disk is full" } }),
            { status },
          ),
        ),
      ),
    );
  });
  exitGuard = await import("./exitGuard");
});

afterEach(() => vi.unstubAllGlobals());

it.each([
  { flush: 200, confirmed: true },
  { flush: 400, confirmed: false },
])("confirms the exit only once the queued writes have landed (flush answers $flush)", async ({ flush, confirmed }) => {
  const remove = exitGuard.installExitGuard();
  await host.answerAll();
  host.emit("app-exit-requested");
  await settle();
  expect([host.names(), flushes.length]).toEqual([["listen"], 1]);
  flushes[0](flush);
  await settle();
  await settle();
  expect(host.names()).toEqual(confirmed ? ["listen", "confirm_exit"] : ["listen"]);
  remove();
});
