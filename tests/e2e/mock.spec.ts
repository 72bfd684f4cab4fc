import type { Page } from "@playwright/test";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { storeAsset, toneWav } from "./audioFiles";
import { engineValue, expect, openStarted, startServe, test, type RunningServe, type ServedApp } from "./fixtures";

// A full mock of the demonstration package, its recordings replaced by short
// tones, with the test clock standing in for the hours a mock takes. Every
// test starts its own server.
type Package = { id: string; sections: { listening: { paper: { audio: { part: number; url: string }[] } } } };

async function startMock(page: Page, app: ServedApp, withAudioHarness: (page: Page) => Promise<void>): Promise<void> {
  await openStarted(page, app);
  await withAudioHarness(page);
  const test = await page.evaluate(async () => (await (await fetch("/demo/metadata.json")).json()) as Package);
  for (const entry of test.sections.listening.paper.audio) entry.url = await storeAsset(page, toneWav(2), "audio/wav");
  expect(await page.evaluate((test) => window.audioHarness.startFullMock(test), test)).toEqual({});
  await page.goto(app.origin + "/mock");
}

// Watches every page for a score or a band: none may show before the end.
async function watchForScores(page: Page): Promise<void> {
  await page.addInitScript(() => {
    new MutationObserver(() => {
      if (document.querySelector(".score-cards, .results-scaling") !== null) sessionStorage.setItem("tavrin.e2e.score-seen", "1");
    }).observe(document, { subtree: true, childList: true });
  });
}

async function submitFromTheScreen(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Options" }).click();
  await page.getByRole("menuitem", { name: "Submit test" }).click();
  await page.getByRole("button", { name: "Submit now" }).click();
}

// The test screen's header names the section and the part on screen.
const section = (page: Page, type: "LISTENING" | "READING") =>
  expect(page.getByRole("banner").getByText(new RegExp(`^${type} · Part \\d$`))).toBeVisible();

async function runStage(app: ServedApp): Promise<string> {
  const run = await engineValue<{ stage: string } | null>(app, "getRecord", { key: "mock.run" });
  return run?.stage ?? "none";
}

async function historySections(app: ServedApp): Promise<string[]> {
  const entries = await engineValue<{ section: string }[]>(app, "listRecords", { prefix: "history:" });
  return entries.map((entry) => entry.section).sort();
}

test.describe("the full mock", () => {
  test("Listening submitted early, Reading running out, Writing submitted; no score until History", async ({
    page,
    withAudioHarness,
  }) => {
    test.setTimeout(240_000);
    const serve = await startServe(undefined, ["--test-clock"]);
    try {
      await watchForScores(page);
      await startMock(page, serve.app, withAudioHarness);
      await expect(page).toHaveURL(/\/test$/);
      await section(page, "LISTENING");
      expect(await runStage(serve.app)).toBe("listening");

      await submitFromTheScreen(page);
      await expect(page).toHaveURL(/\/test$/);
      await expect.poll(() => runStage(serve.app)).toBe("reading");
      await section(page, "READING");

      await engineValue(serve.app, "test.advanceClock", { ms: 3_600_000 });
      await expect(page).toHaveURL(/\/writing$/, { timeout: 45_000 });
      await page.getByRole("textbox", { name: "Task 1 answer" }).fill("The chart compares five ways of travelling.");
      await page.getByRole("button", { name: "Submit Writing" }).click();
      await page.getByRole("button", { name: "Save and submit" }).click();
      await expect(page).toHaveURL(/\/history\?fullMock$/);
      expect(await runStage(serve.app)).toBe("complete");
      expect(await historySections(serve.app)).toEqual(["listening", "reading", "writing"]);
      expect(await page.evaluate(() => sessionStorage.getItem("tavrin.e2e.score-seen"))).toBeNull();

      // History heads itself with the whole mock, and marks its sections.
      const notice = page.getByRole("region", { name: "Full mock result" });
      await expect(notice).toContainText(
        /^Full mock complete — Listening \d\.\d · Reading \d\.\d · Writing 7 \/ 0 words/,
      );
      await expect(page.locator("tbody tr td:nth-child(3)")).toHaveText([
        "Writing · Full mock",
        "Reading · Full mock",
        "Listening · Full mock",
      ]);
      await notice.getByRole("button", { name: "Review Reading" }).click();
      await expect(page.getByRole("heading", { name: "Reading review" })).toBeFocused();
      // Opened from the navigation bar, the history is the plain list.
      await page.getByRole("navigation", { name: "Screens" }).getByRole("link", { name: "History" }).click();
      await expect(page.getByRole("heading", { name: "Exam history", level: 1 })).toBeVisible();
      await expect(page.getByRole("region", { name: "Full mock result" })).toHaveCount(0);
      await expect(page.locator("tbody tr td:nth-child(3)").first()).toHaveText("Writing · Full mock");
    } finally {
      await serve.stop();
    }
  });

  test("closed during Reading and reopened after Reading's and Writing's time: both end by time and History opens", async ({
    page,
    withAudioHarness,
  }) => {
    test.setTimeout(240_000);
    const data = await mkdtemp(join(tmpdir(), "tavrin-mock-"));
    let serve: RunningServe = await startServe(data, ["--test-clock"]);
    try {
      await startMock(page, serve.app, withAudioHarness);
      await section(page, "LISTENING");
      await submitFromTheScreen(page);
      await expect.poll(() => runStage(serve.app)).toBe("reading");
      await section(page, "READING");
      await serve.kill();

      // Two hours later by the exam clock.
      serve = await startServe(data, ["--test-clock"]);
      await engineValue(serve.app, "test.advanceClock", { ms: 7_200_000 });
      await openStarted(page, serve.app);
      await page.goto(serve.app.origin + "/mock");
      await expect(page).toHaveURL(/\/history\?fullMock$/, { timeout: 45_000 });
      expect(await runStage(serve.app)).toBe("complete");
      expect(await historySections(serve.app)).toEqual(["listening", "reading", "writing"]);
    } finally {
      await serve.stop();
      await rm(data, { recursive: true, force: true });
    }
  });
});
