import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeHost, settle, type FakeHost } from "./testing/fakeHost";

let host: FakeHost;
let exitAnswer: typeof import("./exitAnswer");

beforeEach(async () => {
  vi.resetModules();
  host = installFakeHost();
  exitAnswer = await import("./exitAnswer");
});

afterEach(() => vi.unstubAllGlobals());

it("confirms the exit only after the preparation has succeeded", async () => {
  let finishPreparation = () => {};
  exitAnswer.answerExitRequests(() => new Promise<void>((resolve) => (finishPreparation = resolve)));
  await host.answerAll();
  host.emit("app-exit-requested");
  await settle();
  expect(host.names()).toEqual(["listen"]);

  finishPreparation();
  await settle();
  expect(host.names()).toEqual(["listen", "confirm_exit"]);
});

it("leaves the window open when the preparation fails", async () => {
  exitAnswer.answerExitRequests(() => Promise.reject(new Error("disk full")));
  await host.answerAll();
  host.emit("app-exit-requested");
  await settle();
  expect(host.names()).toEqual(["listen"]);
});

it("drops a subscription that completes after the answer was removed", async () => {
  const remove = exitAnswer.answerExitRequests();
  remove();
  await host.answerAll();
  host.emit("app-exit-requested");
  await settle();
  expect(host.names()).toEqual(["listen", "unlisten"]);
});
